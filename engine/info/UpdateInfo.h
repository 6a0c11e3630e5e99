// The parsed info file: the application's values and its file entries.
#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/info/FileEntry.h"

class UpdateInfo {
public:
    static constexpr int MaxEntries = 512;

    UpdateInfo();
    ~UpdateInfo();
    UpdateInfo(const UpdateInfo&) = delete;
    UpdateInfo& operator=(const UpdateInfo&) = delete;

    // Reads the info file name in SourceDir. Raises on any error; what was
    // read before the failing line stays until the object is destroyed.
    void Parse(const char* name);

    char* appName;            // heap texts, or null
    char* registryName;
    char* zelvanRegistryName;
    std::int32_t modeFlag;    // 0 for "NORMAL" or absent, 1 otherwise
    FileEntry* entries[MaxEntries];
    std::int32_t entryCount;
};

static_assert(!std::is_copy_constructible_v<UpdateInfo>);
