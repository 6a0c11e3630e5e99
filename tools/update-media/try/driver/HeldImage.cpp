/*
 * Maps a file as an executable image and keeps the mapping and one view of it for the object's
 * lifetime; a constructor that fails leaves nothing open.
 */
#include "HeldImage.h"

#include <stdexcept>

#include "Script.h"

HeldImage::HeldImage(const std::wstring& path) : mapping(nullptr), view(nullptr)
{
    // Opened as the loader opens a program, the handle closed once mapped:
    // the mapping alone keeps the file.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_EXECUTE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot open " + ToUtf8(path) + " to hold it");
    mapping = CreateFileMappingW(file, nullptr, PAGE_EXECUTE_READ | SEC_IMAGE, 0, 0, nullptr);
    // Read before CloseHandle, which may change the thread's last error.
    const DWORD error = GetLastError();
    CloseHandle(file);
    if (mapping == nullptr)
        throw std::runtime_error("cannot map " + ToUtf8(path) + " as a program (error " + std::to_string(error) + ")");
    view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    if (view == nullptr) {
        // A constructor that throws gets no destructor call, so the mapping must be closed here.
        CloseHandle(mapping);
        throw std::runtime_error("cannot map a view of " + ToUtf8(path));
    }
}

HeldImage::~HeldImage()
{
    UnmapViewOfFile(view);
    CloseHandle(mapping);
}
