// A fresh host folder for one test, mapped as drives by the stand-in, with
// helpers to write and read files by Windows path.
#pragma once

#include <cstdint>
#include <string>

#include "standin/control.h"

class TestFolder {
public:
    // Resets the stand-in, makes a fresh folder and maps drive C: to
    // <folder>/c (A: and others on demand with Drive).
    TestFolder();
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    // Maps letter to <folder>/<letter> and returns that host folder.
    std::string Drive(char letter);
    const std::string& Root() const { return root; }

    // By Windows path ("C:\\App\\X.DAT"); parent folders are made as needed.
    void Write(const std::string& windowsPath, const std::string& bytes);
    std::string Read(const std::string& windowsPath) const;
    bool Exists(const std::string& windowsPath) const;
    void MakeDirectory(const std::string& windowsPath);
    // Last-write time in 100-ns units since 1601, as FILETIME holds it.
    void SetWriteTime(const std::string& windowsPath, std::uint64_t ticks);
    std::uint64_t WriteTime(const std::string& windowsPath) const;
    // Host names of every file below a Windows directory (recursive).
    std::string Listing(const std::string& windowsPath) const;

private:
    std::string root;
};

// A FILETIME tick count for a UTC calendar time.
std::uint64_t Ticks(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
