/*
 * Makes a folder with a random number in its name and removes it, contents included, in the
 * destructor. Failure in the system's temp folder raises TempFolderError, failure in a given
 * parent a plain MediaError.
 */
#include "tools/update-media/base/ScratchFolder.h"

#include <filesystem>
#include <random>

#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/base/MediaFiles.h"
#include "tools/update-media/base/TempFolderError.h"

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder(const std::string& parent)
{
    std::error_code error;
    const fs::path base = parent.empty() ? fs::temp_directory_path(error) : HostPath(parent);
    if (error)
        throw TempFolderError(error.message());
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = base / (NamePrefix + std::to_string(random() % 100000000));
        // False without an error means that the folder already exists: another number is tried, up
        // to 100 times.
        if (fs::create_directory(candidate, error)) {
            path = Utf8Of(candidate);
            return;
        }
        if (error)
            break;
    }
    // error is empty here when all attempts met existing folders, so the reason is left out.
    if (parent.empty())
        throw TempFolderError("cannot make a work folder there" + (error ? ": " + error.message() : std::string()));
    throw MediaError("%scannot make a work folder there%s%s", Where(Utf8Of(base)).c_str(), error ? ": " : "",
                     error ? error.message().c_str() : "");
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    fs::remove_all(HostPath(path), ignored);
}
