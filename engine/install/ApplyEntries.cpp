// Applying the info file's entries: each file from its disk into the install
// directory, asking before a file that is not older is replaced.

#include "common/Format.h"
#include "common/Paths.h"
#include "engine/info/EntryCursor.h"
#include "engine/install/Updater.h"
#include "engine/io/Exception.h"
#include "engine/io/FileCat.h"
#include "engine/io/FileCopy.h"
#include "engine/io/FileTests.h"
#include "engine/shell/Boxes.h"
#include "engine/shell/ConfirmDialogs.h"
#include "engine/shell/Globals.h"
#include "engine/shell/TypeAhead.h"

void Updater::WaitForDisk(HWND owner, const char* directory, int n)
{
    char markerName[32];
    FormatText(markerName, sizeof markerName, "disk%d.fix", n);
    char marker[PathSize];
    JoinPath(marker, directory, markerName);
    // Both boxes take their answer only from a key or click made while they
    // are shown: Enter would be OK, Escape Cancel, and Enter to the question
    // stops the update.
    while (!FileExists(marker)) {
        char prompt[64];
        FormatText(prompt, sizeof prompt, "%d 디스크를 삽입하십시오.", n);
        DiscardTypeAhead();
        if (MessageBoxA(owner, prompt, BoxCaption, MB_OKCANCEL | MB_ICONINFORMATION) != IDCANCEL)
            continue;
        DiscardTypeAhead();
        if (MessageBoxA(owner,
                        "업데이트를 중단하시겠습니까？\n지금 중단하면 프로그램이 정상적으로 작동하지 않습니다.\n"
                        "괜찮습니까？",
                        BoxCaption, MB_YESNO | MB_ICONWARNING) == IDYES)
            throw Exception(Messages::UpdateStopped);
    }
}

void Updater::ApplyEntries(HWND owner, HWND progressBar)
{
    SendMessageA(progressBar, PBM_SETRANGE, 0, MAKELPARAM(0, info->entryCount));
    SendMessageA(progressBar, PBM_SETSTEP, 1, 0);

    char sourcePath[PathSize];
    char destinationPath[PathSize];
    EntryCursor cursor(*info);
    while (const FileEntry* entry = cursor.Next()) {
        if (entry->diskCount == 1) {
            entry->GetFilePaths(sourcePath, destinationPath, SourceDir, InstallDir);
            WaitForDisk(owner, SourceDir, entry->disks[0]);
            if (!InstalledIsNotOlder(sourcePath, destinationPath) || ConfirmReplace(sourcePath, destinationPath))
                CopyFileExpanded(sourcePath, destinationPath);
        } else {
            // Every part is gathered into the temp directory before the
            // installed file is compared or touched; the join needs no disk.
            for (int i = 1; i <= entry->diskCount; ++i) {
                WaitForDisk(owner, SourceDir, entry->disks[i - 1]);
                entry->GetPartPaths(i, sourcePath, destinationPath, SourceDir, TempDir);
                CopyFileExpanded(sourcePath, destinationPath);
            }
            char firstPart[PathSize];
            entry->GetJoinedPath(destinationPath, InstallDir);
            entry->GetTempPartPath(1, firstPart, TempDir);
            if (!InstalledIsNotOlder(firstPart, destinationPath) || ConfirmReplaceJoined(destinationPath)) {
                FileCat joined(destinationPath);
                for (int i = 1; i <= entry->diskCount; ++i) {
                    entry->GetTempPartPath(i, sourcePath, TempDir);
                    joined.Append(sourcePath);
                }
                joined.Finish();
            }
        }
        SendMessageA(progressBar, PBM_STEPIT, 0, 0);
    }
}
