#include "engine/install/Updater.h"

#include <cstring>

#include "common/Format.h"
#include "engine/io/Exception.h"
#include "engine/io/FileTests.h"
#include "engine/io/Registry.h"

Updater::Updater(const UpdateInfo& info) : MainOnly(0), info(&info)
{
    InstallDir[0] = '\0';
    // The platform answers 0 when it has no temp path, and the size it needs
    // when the path does not fit: neither leaves a usable path behind.
    const DWORD length = GetTempPathA(PathSize, TempDir);
    if (length == 0 || length >= PathSize) {
        TempDir[0] = '\0';
        throw Exception(Messages::NoTempDirectory);
    }
}

bool Updater::LocateInstall()
{
    if (!ReadInstallDir())
        return false;
    // An empty directory part names no directory (the platform says so too).
    return InstallDir[0] != '\0' && IsDirectory(InstallDir);
}

bool Updater::ReadInstallDir()
{
    // Without a name there is no key to read: the application counts as not
    // set up. So does a name too long for a key path.
    const char* name = info->registryName;
    if (name == nullptr || name[0] == '\0')
        return false;
    char uninstallKey[PathSize];
    char makerKey[PathSize];
    if (!FormatText(uninstallKey, sizeof uninstallKey, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\%s",
                    name) ||
        !FormatText(makerKey, sizeof makerKey, "SOFTWARE\\ZEMA\\%s", name))
        return false;

    // The expansion edition: with an update for the base application (mode 0)
    // a recorded 1 refuses it and a missing value is harmless; any other mode
    // needs the value, whatever it holds.
    if (info->zelvanRegistryName != nullptr) {
        bool refused = false;
        try {
            Registry maker(HKEY_CURRENT_USER);
            maker.Open(makerKey);
            refused = maker.ReadDword(info->zelvanRegistryName) == 1 && info->modeFlag == 0;
        } catch (const Exception&) {
            if (info->modeFlag != 0)
                return false;
        }
        // Once the value has refused the update, a failure to close the key
        // does not turn the refusal into a lookup.
        if (refused) {
            MainOnly = 1;
            return false;
        }
    }

    // The uninstall entry: the text after the first '*' is a file in the
    // install directory.
    char directory[PathSize];
    try {
        Registry uninstall(HKEY_LOCAL_MACHINE);
        uninstall.Open(uninstallKey);
        char text[PathSize];
        uninstall.ReadString("UninstallString", text, sizeof text);
        const char* star = std::strchr(text, '*');
        if (star == nullptr)
            throw Exception(Messages::BadUninstallString);
        char file[PathSize];
        SplitPath(directory, file, star + 1);
    } catch (const Exception&) {
        return false;
    }
    CopyPath(InstallDir, directory);
    return true;
}
