// The directory entries of a name, as the planner counts them, against what
// mcopy writes: every printable ASCII character in every place of a name,
// Korean names, mixed case and long names of many lengths, copied onto
// images and counted in the images' bytes. Needs mtools.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/support/FatRoot.h"
#include "tools/update-media/format/DiskFormat.h"
#include "tools/update-media/format/DiskPlan.h"
#include "tools/update-media/format/FatName.h"
#include "tools/update-media/image/FloppyImage.h"
#include "tools/update-media/manifest/Manifest.h"
#include "tools/update-media/base/MediaText.h"
#include "tools/update-media/image/Mtools.h"
#include "tools/update-media/base/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The name as FAT compares it, to keep names that would meet off one image.
std::string Key(std::string name)
{
    name.erase(name.find_last_not_of(' ') + 1);
    if (name.size() > 1 && name.back() == '.' && name[name.size() - 2] != '.')
        name.pop_back();
    return UpperAscii(name);
}

// Copies the names, in this order, onto one fresh image with one mcopy (as
// the tool runs it) and gives the root's entries, read from the image.
std::vector<FatRootEntry> McopyInOrder(const std::vector<std::string>& names)
{
    ScratchFolder work;
    std::vector<std::string> args = {"mcopy", "-i", work.Path() + "/names.img"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Each in a folder of its own: two names may be one on the image.
        const std::string folder = work.Path() + "/" + std::to_string(i);
        fs::create_directory(folder);
        std::ofstream(fs::u8path(folder + "/" + names[i])) << "x";
        args.push_back(folder + "/" + names[i]);
    }
    args.push_back("::/");
    const std::string image = work.Path() + "/names.img";
    FloppyImage::Make(image, *FindDiskFormat("1.44M"), "NAMES", 1, 1577880000);
    const Mtools::Result result = Mtools(TimeZone::Utc()).Run(args);
    EXPECT_TRUE(result.succeeded) << result.said;
    const std::vector<FatRootEntry> root = FatRoot(ReadAll(image));
    EXPECT_EQ(root.size(), names.size()) << "a name was not copied, or two met: " << result.said;
    return root;
}

// Copies the names, in order, onto fresh images with mcopy (as the tool
// runs it) and gives the root entry each took, read from the images' roots.
// Each image gets names that FAT takes for distinct ones and, with
// ownShortNames, that the planner gives distinct short names, so that no
// name is in another's way.
std::map<std::string, FatRootEntry> AsMcopyWrites(const std::vector<std::string>& names, bool ownShortNames)
{
    const DiskFormat& format = *FindDiskFormat("1.44M");
    std::vector<std::vector<std::string>> batches;
    std::vector<std::map<std::string, int>> keys;
    std::vector<int> room;
    for (const std::string& name : names) {
        const int most = 1 + static_cast<int>((Utf16Length(name) + 12) / 13);
        const std::string shortKey = ownShortNames ? "short:" + FatName::ShortForm(name) : std::string("short");
        std::size_t b = 0;
        while (b < batches.size() && (keys[b].count(Key(name)) != 0 || (ownShortNames && keys[b].count(shortKey) != 0) || room[b] < most))
            ++b;
        if (b == batches.size()) {
            batches.emplace_back();
            keys.emplace_back();
            room.push_back(format.geometry.rootEntries - 1);
        }
        batches[b].push_back(name);
        keys[b][Key(name)] = 1;
        keys[b][shortKey] = 1;
        room[b] -= most;
    }
    std::map<std::string, FatRootEntry> entries;
    for (const std::vector<std::string>& batch : batches) {
        const std::vector<FatRootEntry> root = McopyInOrder(batch);
        for (std::size_t i = 0; i < root.size() && i < batch.size(); ++i)
            entries[batch[i]] = root[i];
    }
    return entries;
}

void ExpectPlannerCountsAsMcopyWrites(const std::vector<std::string>& names)
{
    const std::map<std::string, FatRootEntry> written = AsMcopyWrites(names, false);
    for (const std::string& name : names) {
        const auto it = written.find(name);
        ASSERT_NE(it, written.end()) << name;
        EXPECT_EQ(FatName::Entries(name), 1 + it->second.longNameEntries) << "'" << name << "'";
    }
}

// "ABCDEF~1TXT" as a name: "ABCDEF~1.TXT".
std::string ShortNameOf(const FatRootEntry& entry)
{
    std::string base = entry.shortName.substr(0, 8), extension = entry.shortName.substr(8, 3);
    base.erase(base.find_last_not_of(' ') + 1);
    extension.erase(extension.find_last_not_of(' ') + 1);
    return extension.empty() ? base : base + "." + extension;
}

void ExpectShortFormsAsMcopyWrites(const std::vector<std::string>& names)
{
    const std::map<std::string, FatRootEntry> written = AsMcopyWrites(names, true);
    for (const std::string& name : names) {
        const auto it = written.find(name);
        ASSERT_NE(it, written.end()) << name;
        EXPECT_EQ(FatName::ShortForm(name), ShortNameOf(it->second)) << "'" << name << "'";
        // A made-up short name: long-name entries, and more than the name in capitals.
        EXPECT_EQ(FatName::HasTail(name), it->second.longNameEntries > 0 && ShortNameOf(it->second) != UpperAscii(name))
            << "'" << name << "'";
    }
}

// The characters that mcopy refuses in a name, or reads as a drive or a
// folder: none stands in a name on the medium (the backslash separates its
// folders).
const std::string NotInAName = "\"*/:<>?\\|";

TEST(FatNames, EveryPrintableAsciiCharacterInEveryPlaceOfAName)
{
    const char* forms[] = {"A%B.TXT", "%AB.TXT", "AB%.TXT", "AB.T%T", "AB%", "a%b.txt", "AB.%", "ABCDEFG%.TXT", "ABCDEFGH%.TXT"};
    std::vector<std::string> names;
    for (char c = 0x20; c <= 0x7E; ++c) {
        if (NotInAName.find(c) != std::string::npos) {
            if (c != '\\') {
                EXPECT_NE(NameProblem(std::string("A") + c + "B.TXT"), "") << c;
            }
            continue;
        }
        for (const std::string form : forms) {
            std::string name = form;
            name.replace(name.find('%'), 1, 1, c);
            names.push_back(name);
        }
    }
    ExpectPlannerCountsAsMcopyWrites(names);
}

TEST(FatNames, CaseKoreanDotsBlanksAndLongNames)
{
    ExpectPlannerCountsAsMcopyWrites({
        // case: each part in one case is a short name (the case flags hold it)
        "README.TXT", "readme.txt", "Readme.txt", "README.txt", "readme.TXT", "README.tXt", "ABCDEFGh.TXT", "disk1.fix",
        "Corvell.exe", "Corvell.fix", "DATA.PA1_", "data.pa_", "ReadMe", "readme",
        // dots and blanks
        ".TXT", "A.B.TXT", "A..B", "AB..", "A.TXT.", "AB.", "A B.TXT", "README.TXT ", "ABCDEFGHIJKLM ", "ABCDEF~1.TXT",
        // lengths: 8.3 and one more on each side, 13 and 26 characters a long-name entry
        "ABCDEFGH.TXT", "ABCDEFGHI.TXT", "ABCDEFGH.TEXT", "ABCDEFGHIJKL", "ABCDEFGHIJKLM", "ABCDEFGHIJKLMN",
        std::string(26, 'A'), std::string(27, 'A'), std::string(254, 'B'), std::string(255, 'C'),
        // Korean (UTF-8 on the maker's computer), and a character outside the BMP
        "\xEA\xB0\x80.TXT",                                                    // 가.TXT
        "\xEA\xB0\x80\xEB\x82\x98\xEB\x8B\xA4\xEB\x9D\xBC\xEB\xA7\x88\xEB\xB0\x94\xEC\x82\xAC\xEC\x95\x84\xEC\x9E\x90.TXT", // 13
        "\xED\x95\x9C\xEA\xB8\x80 \xED\x8C\x8C\xEC\x9D\xBC \xEC\x9D\xB4\xEB\xA6\x84.txt", // 한글 파일 이름.txt
        "\xF0\x9D\x84\x9E.TXT",
    });
}

// The short names that long names get, as the clash check of build takes
// them: every printable ASCII character in a few places, blanks, dots,
// case, tails already there, and lengths at the edges of 8.3. (A basis that
// ends in '~' with no digit, from ABC~.TEXT, is left out: mcopy writes zero
// bytes into its entry, a name that no other name can meet.)
TEST(FatNames, ShortFormsAsMcopyWritesThem)
{
    const char* forms[] = {"A%B.TXT", "%AB.TXT", "AB.T%T", "AB%"};
    std::vector<std::string> names;
    for (char c = 0x20; c <= 0x7E; ++c) {
        if (NotInAName.find(c) != std::string::npos)
            continue;
        for (const std::string form : forms) {
            std::string name = form;
            name.replace(name.find('%'), 1, 1, c);
            names.push_back(name);
        }
    }
    for (const char* name : {"ABCDEFGHIJ.TXT", "ABCDEF~1.TXT", "Readme.txt", "ReadMe.Txt", "ABCDEFGHI.TXT", "ABC.TEXT", "A B.TXT",
                             "A.B.TXT", "a,b", "[x].txt", ".TXT", "A..B", "AB C DEFGHIJ.TXT", "A.TXT.", "ABCDE.TX'", "LONGNAME~3.TXT",
                             "ABCDEF~9X.TXT", "ABC~12.TXT", "..X", "x y", "ABCDEFGHIJKLMNOP", "ab", "ABCDEFGH.TXT ",
                             "ABCDEFGH.T T", "A~B.TXT", "ABCDEFG~.TXT", "ABCDEF~12.TXT", "ABCDEF~0X.TXT", "1234567890.TXT"})
        names.push_back(name);
    ExpectShortFormsAsMcopyWrites(names);
}

// Names of one basis copied one after another: each takes the next tail,
// one digit more at ten, in the base or past its end.
TEST(FatNames, NumericTailsCountUpAsMcopyCountsThem)
{
    const std::vector<std::vector<std::string>> runs = {
        {"ABCDEFGH1.TXT", "ABCDEFGH2.TXT", "ABCDEFGH3.TXT", "ABCDEFGH4.TXT", "ABCDEFGH5.TXT", "ABCDEFGH6.TXT", "ABCDEFGH7.TXT",
         "ABCDEFGH8.TXT", "ABCDEFGH9.TXT", "ABCDEFGH10.TXT", "ABCDEFGH11.TXT"},
        {"A'B.TXT", "A+B.TXT", "A,B.TXT", "A;B.TXT", "A=B.TXT", "A[B.TXT", "A]B.TXT", "A'B.TXTX", "A+B.TXTX", "A,B.TXTX",
         "A;B.TXTX", "A=B.TXTX"},
    };
    for (const std::vector<std::string>& run : runs) {
        const std::vector<FatRootEntry> root = McopyInOrder(run);
        std::string expected = FatName::ShortForm(run[0]);
        for (std::size_t i = 0; i < root.size(); ++i) {
            EXPECT_EQ(ShortNameOf(root[i]), expected) << "'" << run[i] << "'";
            expected = FatName::NextTail(expected);
        }
    }
}

} // namespace
