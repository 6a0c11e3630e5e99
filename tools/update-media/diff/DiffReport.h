// What update-media diff tells the maker while it compares two releases:
// warnings (the update is made, but does not do all that the new release
// would need) and refusals (the update cannot be made), each on a line of
// its own as soon as it is found.
#pragma once

#include <ostream>
#include <string>

class DiffReport {
public:
    explicit DiffReport(std::ostream& out) : out(out) {}
    DiffReport(const DiffReport&) = delete;
    DiffReport& operator=(const DiffReport&) = delete;

    void Warn(const std::string& text);
    void Refuse(const std::string& text);

    int Warnings() const { return warnings; }
    int Refusals() const { return refusals; }

private:
    std::ostream& out;
    int warnings = 0;
    int refusals = 0;
};
