// A file held as a running program holds its own: mapped as a program image.
// While it is held, another program can rename the file but not delete it.
#pragma once

#include <windows.h>

#include <string>

class HeldImage {
public:
    // Raises std::runtime_error when the file cannot be mapped (it must be
    // a program of the driver's own machine).
    explicit HeldImage(const std::wstring& path);
    ~HeldImage();
    HeldImage(const HeldImage&) = delete;
    HeldImage& operator=(const HeldImage&) = delete;

private:
    HANDLE mapping;
    void* view;
};
