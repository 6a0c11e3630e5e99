// One update run's knowledge of where things go: the install directory found
// through the registry and the system's temp directory; and the operations
// that apply the info file's entries.
#pragma once

#include <cstdint>

#include "common/Paths.h"
#include "common/Platform.h"
#include "engine/info/UpdateInfo.h"

class Updater {
public:
    // Takes the temp directory; raises Exception "템포러리 디렉토리를 찾을 수
    // 없습니다." when there is none (or it does not fit its buffer).
    explicit Updater(const UpdateInfo& info);

    // True when the install directory was found and exists. Raises nothing.
    bool LocateInstall();
    // The registry part of the lookup. Raises nothing.
    bool ReadInstallDir();

    // Returns once disk n's marker is in directory; raises the stop error
    // when the user aborts.
    void WaitForDisk(HWND owner, const char* directory, int n);
    // Applies every entry in file order, stepping the progress bar.
    void ApplyEntries(HWND owner, HWND progressBar);

    std::int32_t MainOnly;
    const UpdateInfo* info;
    char InstallDir[PathSize];
    char TempDir[PathSize];
};
