// Walks the entries of an UpdateInfo in file order.
#pragma once

#include <cstdint>

#include "engine/info/UpdateInfo.h"

class EntryCursor {
public:
    explicit EntryCursor(const UpdateInfo& info) : info(info), next(0) {}
    // The next entry, or null once every entry has been handed out.
    const FileEntry* Next() { return next < info.entryCount ? info.entries[next++] : nullptr; }

private:
    const UpdateInfo& info;
    std::int32_t next;
};
