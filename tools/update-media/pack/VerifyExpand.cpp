#include "tools/update-media/pack/VerifyExpand.h"

#include <atomic>
#include <filesystem>

#include "tools/update-media/base/TempFolderError.h"
#include "tools/update-media/pack/Expand.h"

#ifdef _WIN32
#include <process.h>
#define ZEMA_GETPID _getpid
#else
#include <unistd.h>
#define ZEMA_GETPID ::getpid
#endif

namespace fs = std::filesystem;

// Expands through the same LZ calls as the engine (and update-media expand),
// into a scratch file of the temp folder that only tells the size.
bool ExpandForVerify(const std::string& hostPath, std::uint64_t& size, bool& packed, std::string& message)
{
    static std::atomic<unsigned> counter{0};
    std::error_code error;
    const fs::path temp = fs::temp_directory_path(error);
    if (error)
        throw TempFolderError(error.message());
    const fs::path scratch = temp / ("update-media-verify-" + std::to_string(ZEMA_GETPID()) + "-" + std::to_string(counter++) + ".tmp");
    bool cannotWrite = false;
    if (!ExpandStrict(hostPath, scratch.string(), message, &packed, &cannotWrite)) {
        // Not the set's fault: no room, or no folder, to expand it in.
        if (cannotWrite)
            throw TempFolderError("cannot expand '" + hostPath + "' there: " + message);
        return false;
    }
    size = fs::file_size(scratch, error);
    const bool sized = !error;
    fs::remove(scratch, error);
    if (!sized)
        message = "cannot measure what '" + hostPath + "' expands to";
    return sized;
}
