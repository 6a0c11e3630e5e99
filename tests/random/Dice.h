// Repeatable choices from a seed: the same seed gives the same choices on
// every machine (the engine's output is fixed by the standard; no library
// distribution is used, as those differ between libraries).
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

class Dice {
public:
    explicit Dice(std::uint64_t seed) : engine(seed) {}

    // A number in [0, n); 0 when n is 0.
    std::uint64_t Below(std::uint64_t n) { return n == 0 ? 0 : engine() % n; }
    // A number in [low, high].
    std::int64_t Between(std::int64_t low, std::int64_t high)
    {
        return low + static_cast<std::int64_t>(Below(static_cast<std::uint64_t>(high - low) + 1));
    }
    bool Chance(int percent) { return static_cast<int>(Below(100)) < percent; }
    template <class T>
    const T& Pick(const std::vector<T>& choices) { return choices[Below(choices.size())]; }
    // One of the choices, each with its weight.
    int Weighted(const std::vector<int>& weights)
    {
        std::uint64_t total = 0;
        for (int weight : weights)
            total += static_cast<std::uint64_t>(weight);
        std::uint64_t roll = Below(total);
        for (std::size_t i = 0; i < weights.size(); ++i) {
            if (roll < static_cast<std::uint64_t>(weights[i]))
                return static_cast<int>(i);
            roll -= static_cast<std::uint64_t>(weights[i]);
        }
        return 0;
    }
    std::uint64_t Raw() { return engine(); }

private:
    std::mt19937_64 engine;
};
