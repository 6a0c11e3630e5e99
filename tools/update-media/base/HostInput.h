// A file of the maker's computer that the tool reads but did not make: a
// medium's file, a manifest and the files it names, a release's file, an
// image, the input of pack and expand. It is read only when it is a regular
// file, through a link too; a FIFO, a device, a socket, a folder or a link
// that leads nowhere under a file's name is refused, naming it, and never
// read (a FIFO would block the tool for good, a device never end). The open
// never blocks, and the opened file itself is checked again, so a file
// swapped for another kind between the look and the open is refused too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

class HostInput {
public:
    // path: a UTF-8 host path. Raises MediaError naming it when it is not a
    // regular file or cannot be opened.
    explicit HostInput(const std::string& path);
    ~HostInput();
    HostInput(const HostInput&) = delete;
    HostInput& operator=(const HostInput&) = delete;

    // The file's size when it was opened.
    std::uint64_t Size() const { return size; }
    // Up to count bytes into buffer, fewer only at the end of the file (0
    // there). Raises MediaError naming the file.
    std::size_t Read(char* buffer, std::size_t count);
    // The rest of the file. Raises MediaError naming the file.
    std::string ReadAll();

    // A name under which a later open by name (the LZ calls) reaches this
    // very file, whatever becomes of path meanwhile: on Linux the opened
    // file's entry of /proc/self/fd; elsewhere, where this open keeps others
    // from renaming or deleting the file, path itself.
    std::string SameFile() const;

    const std::string& Path() const { return path; }

private:
    std::string path;
#ifdef _WIN32
    void* handle;
#else
    int fd;
#endif
    std::uint64_t size = 0;
};

static_assert(!std::is_copy_constructible_v<HostInput>);

// Why path is no regular file to read, said after its name ("is a FIFO (a
// named pipe), not a regular file", "does not exist"), as HostInput refuses
// it; empty when it is one. Looks, opens nothing.
std::string NotRegularFile(const std::string& path);
// Whether path leads to a file that is neither a regular file nor a folder
// (a FIFO, a device, a socket), where another open by name could wait for
// good or its reading never end.
bool IsSpecialFile(const std::string& path);
