// What the fuzz targets share: a scratch folder of their own mapped as
// drive C:, and a loud end for a broken property.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A host folder for the whole run of a fuzz target, in memory when the
// machine has /dev/shm (the targets write files for every input).
class FuzzFolder {
public:
    FuzzFolder();
    ~FuzzFolder();
    FuzzFolder(const FuzzFolder&) = delete;
    FuzzFolder& operator=(const FuzzFolder&) = delete;

    const std::string& Root() const { return root; }
    // By Windows path on C: ("C:\\APP\\X.DAT"); parent folders are made.
    void Write(const std::string& windowsPath, const std::string& bytes);
    std::string Read(const std::string& windowsPath) const;
    // The names in a Windows directory, sorted, blank-separated (not recursive).
    std::string Listing(const std::string& windowsPath) const;

private:
    std::string root;
};

// The process's scratch folder, emptied; the stand-in is reset and C: mapped
// to the folder, so every input starts from the same state.
FuzzFolder& FreshFolder();

// The bytes of an input as a string.
inline std::string Bytes(const std::uint8_t* data, std::size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

// The whole contents of a host file ("" when it cannot be read).
std::string ReadScratchFile(const std::string& hostPath);
void WriteScratchFile(const std::string& hostPath, const std::string& bytes);

// A property the target checks does not hold: print it and abort, which
// libFuzzer reports as a crash with the input that caused it.
[[noreturn]] void Broken(const std::string& what);

// Every handle the input's run opened is closed again.
void ExpectNoOpenHandles(const char* after);
