// Reads 32-bit numbers and strings from one subkey of a predefined root key.
#pragma once

#include <cstdint>
#include <type_traits>

#include "common/Platform.h"
#include "engine/io/Exception.h"

class Registry {
public:
    // Raised by the destructor when closing the key fails.
    class Except : public TextError<512> { public: Except(); };
    class ExceptOpen : public Except { public: explicit ExceptOpen(const char* subkey); };
    class ExceptRead : public Except { public: explicit ExceptRead(const char* valueName); };

    // Opens nothing; cannot fail.
    explicit Registry(HKEY root);
    // Closes the key when one is held; raises Except when that fails, unless
    // another error is already leaving the scope (then it is dropped).
    ~Registry() noexcept(false);
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // KEY_READ on root\subkey; raises ExceptOpen.
    void Open(const char* subkey);
    // Any value whose data fits in 4 bytes, little-endian; raises ExceptRead.
    std::uint32_t ReadDword(const char* valueName);
    // Into buffer of size bytes, always zero-terminated. The platform is
    // offered one byte less than the buffer, so data that would fill the
    // whole buffer fails the read instead of being cut. Raises ExceptRead.
    void ReadString(const char* valueName, char* buffer, std::uint32_t size);

private:
    HKEY root;
    HKEY key;
    int errorsInFlight;
};

static_assert(!std::is_copy_constructible_v<Registry>);
