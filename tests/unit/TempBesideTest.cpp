// The temporary file beside an installed file in deep folders: where the
// folder is too long for GetTempFileNameA (more than 246 bytes), the name is
// one of our own that fits the path limit, down to a folder that leaves room
// for a one-character name. Every path the platform allows installs, on both
// families, by a plain copy, an expansion and a join, with nothing left
// beside the installed file.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/Platform.h"
#include "engine/io/Exception.h"
#include "engine/io/FileCat.h"
#include "engine/io/FileCopy.h"
#include "tests/support/PathOfLength.h"
#include "tests/support/SzddLiteral.h"
#include "tests/support/TestFolder.h"

namespace {

const std::string kNew = "the new file, longer than the old one";
const std::uint64_t kNewTime = Ticks(1998, 3, 7, 9, 5, 2);

// The installed file's path: its folder of folderLength bytes, then name.
std::string Destination(std::size_t folderLength, const std::string& name)
{
    return PathOfLength(folderLength + 1 + name.size(), "C:\\APP", name);
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('\\')); }

// The error a call raises, as its message; empty when nothing.
std::string Raised(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Exception& e) {
        return e.message ? e.message : "";
    }
    return std::string();
}

// The three ways a file is put in place: a plain copy and an expansion from
// the medium in A:, and a join of two parts in C:\TEMP.
struct Way {
    const char* what;
    void (*put)(const std::string& destination);
};

const Way kWays[] = {
    {"a plain copy", [](const std::string& d) { CopyFileExpanded("A:\\NEW.DAT", d.c_str()); }},
    {"an expansion", [](const std::string& d) { CopyFileExpanded("A:\\NEW.DA_", d.c_str()); }},
    {"a join",
     [](const std::string& d) {
         FileCat cat(d.c_str());
         cat.Append("C:\\TEMP\\NEW.DA1");
         cat.Append("C:\\TEMP\\NEW.DA2");
         cat.Finish();
     }},
};

// The medium's files and the parts, all of kNew at kNewTime.
void LayOutNewFiles(TestFolder& folder)
{
    folder.Drive('A');
    folder.Write("A:\\NEW.DAT", kNew);
    folder.Write("A:\\NEW.DA_", PackLiteral(kNew));
    folder.Write("C:\\TEMP\\NEW.DA1", kNew.substr(0, 10));
    folder.Write("C:\\TEMP\\NEW.DA2", kNew.substr(10));
    for (const char* name : {"A:\\NEW.DAT", "A:\\NEW.DA_", "C:\\TEMP\\NEW.DA1"})
        folder.SetWriteTime(name, kNewTime);
}

// An older installed file, read-only, so that a replacement must clear it.
void Install(TestFolder& folder, const std::string& destination)
{
    folder.Write(destination, "old");
    folder.SetWriteTime(destination, Ticks(1997, 5, 1));
    SetFileAttributesA(destination.c_str(), FILE_ATTRIBUTE_READONLY);
}

TEST(TempBeside, EveryPathThePlatformAllowsInstalls)
{
    // Around GetTempFileNameA's limit, and on to the rooms where our own
    // names shrink: 11, 8 and 4 characters, and one.
    const struct Case {
        std::size_t folder;
        const char* name;
    } cases[] = {{245, "GAME.EXE"}, {246, "GAME.EXE"}, {247, "GAME.EXE"},
                 {250, "GAME.EXE"}, {254, "GAME"},     {257, "A"}};
    for (const Case& c : cases) {
        const std::string destination = Destination(c.folder, c.name);
        ASSERT_EQ(c.folder, FolderOf(destination).size());
        ASSERT_LE(destination.size(), 259u);
        for (const bool nt : {true, false}) {
            for (const bool installed : {true, false}) {
                for (const Way& way : kWays) {
                    SCOPED_TRACE(std::to_string(c.folder) + " " + c.name + ", " + way.what +
                                 (installed ? " over the old file" : " of a new file") +
                                 (nt ? " on NT" : " on the 95 family"));
                    TestFolder folder;
                    standin::SetWindowsNT(nt);
                    LayOutNewFiles(folder);
                    folder.MakeDirectory(FolderOf(destination));
                    if (installed)
                        Install(folder, destination);
                    EXPECT_EQ("", Raised([&] { way.put(destination); }));
                    EXPECT_EQ(kNew, folder.Read(destination));
                    EXPECT_EQ(kNewTime, folder.WriteTime(destination));
                    EXPECT_EQ(DWORD(FILE_ATTRIBUTE_NORMAL), GetFileAttributesA(destination.c_str()));
                    EXPECT_EQ(c.name, folder.Listing(FolderOf(destination)));
                    EXPECT_EQ(0, standin::OpenHandles());
                }
            }
        }
    }
}

TEST(TempBeside, NamesAlreadyThereArePassedOver)
{
    // A folder of 257 bytes leaves one character: sixteen names, "0" to
    // "F". One taken by a folder, or fifteen by files, still leave a name
    // for the new file; the 95 family needs a second one, for the old file
    // moved aside. With none to be had the copy fails, and everything is as
    // it was: the installed file, and every name that was there. A folder
    // of 256 bytes leaves two characters: the sixteen names of one are not
    // all there is.
    std::vector<std::string> fifteen, sixteen;
    for (const char* name : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "C", "D", "E"})
        fifteen.push_back(name);
    sixteen = fifteen;
    sixteen.push_back("F");
    const std::vector<std::string> none;
    const struct Case {
        const char* what;
        bool nt;
        std::vector<std::string> files, folders;
        bool installs;
        std::size_t folder = 257;
        const char* name = "G";
    } cases[] = {
        {"a folder on the first name", true, none, {"0"}, true},
        {"a folder on the first name", false, none, {"0"}, true},
        {"fifteen names taken", true, fifteen, none, true},
        {"fifteen names taken: none for the old file", false, fifteen, none, false},
        {"fourteen taken and a folder", false, std::vector<std::string>(fifteen.begin() + 1, fifteen.end()), {"0"},
         false},
        {"every name taken", true, sixteen, none, false},
        {"every name taken", false, sixteen, none, false},
        {"every name of one character taken in a room of two", true, sixteen, none, true, 256, "GG"},
        {"every name of one character taken in a room of two", false, sixteen, none, true, 256, "GG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (c.nt ? " on NT" : " on the 95 family"));
        const std::string destination = Destination(c.folder, c.name);
        ASSERT_EQ(259u, destination.size());
        const std::string directory = FolderOf(destination);
        TestFolder folder;
        standin::SetWindowsNT(c.nt);
        LayOutNewFiles(folder);
        Install(folder, destination);
        for (const std::string& name : c.files)
            folder.Write(directory + "\\" + name, "taken " + name);
        for (const std::string& name : c.folders)
            folder.MakeDirectory(directory + "\\" + name);
        const std::string before = folder.Listing(directory);

        const std::string raised = Raised([&] { CopyFileExpanded("A:\\NEW.DAT", destination.c_str()); });

        EXPECT_EQ(0, standin::OpenHandles());
        EXPECT_EQ(before, folder.Listing(directory));
        for (const std::string& name : c.files)
            EXPECT_EQ("taken " + name, folder.Read(directory + "\\" + name));
        if (c.installs) {
            EXPECT_EQ("", raised);
            EXPECT_EQ(kNew, folder.Read(destination));
        } else {
            EXPECT_EQ(ExceptFileCopy("A:\\NEW.DAT", destination.c_str()).message, raised);
            EXPECT_EQ("old", folder.Read(destination));
            EXPECT_EQ(DWORD(FILE_ATTRIBUTE_READONLY), GetFileAttributesA(destination.c_str()));
        }
    }
}

} // namespace
