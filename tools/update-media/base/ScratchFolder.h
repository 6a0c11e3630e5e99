// A new empty folder for work in progress, removed with everything in it
// when the object goes.
#pragma once

#include <string>

class ScratchFolder {
public:
    // Made in parent (the system's temp folder when empty). Raises MediaError.
    explicit ScratchFolder(const std::string& parent = std::string());
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return path; }

    // Every work folder's name: this and a number.
    static constexpr const char* NamePrefix = "update-media-";

private:
    std::string path;
};
