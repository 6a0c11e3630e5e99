// The engine's resources hold exactly the dialogs the engine and its users
// expect: checked in the resource script as the stand-in reads it, and in the
// compiled resources as windres builds them for the Windows programs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "standin/ui_control.h"

namespace {

// The script comes from the source tree, the compiled file from the build tree. The second may be
// absent, and CompiledResources then skips its tests.
const std::string Script = std::string(ZEMA_SOURCE_DIR) + "/engine/resources/Brevant.rc";
const std::string Compiled = std::string(ZEMA_BINARY_DIR) + "/resources/Brevant.res";

// The two text pointers are borrowed. In the expected tables they point at literals, in a Found at
// the strings of its texts member, which therefore has to outlive the item.
struct Item {
    int id;
    const char* className;
    const char* text; // UTF-8; empty for the icon
    // The number of the icon that the control shows, or 0 for a control with a text.
    int resource;
    std::uint32_t style;
    int x, y, width, height;
};

// Holds what differs between the dialogs. What they have in common, such as position, font and
// language, is checked as constants in ExpectDialog.
struct Dialog {
    int id;
    std::uint32_t style;
    int width, height;
    const char* caption;
    std::vector<Item> items;
};

// Assigning a u8 literal to const char* needs a language level before C++20, where its elements
// are still plain char.
constexpr const char* Placeholder = u8"사이즈: 00000000바이트  변경된 날짜 : 1996/01/01 00:00:00";

const std::vector<Dialog>& Expected()
{
    // The order counts, for dialogs and controls alike: both checks go by index, and a dialog's
    // tab order follows the order of its controls. A control moved in the script has to be moved
    // here too.
    static const std::vector<Dialog> dialogs = {
        {102, 0x90C008C0u, 219, 76, u8"ZEMA 업데이트",
         {
             {1000, "msctls_progress32", "Progress1", 0, 0x50800000u, 7, 55, 205, 14},
             {1002, "static", u8"프로그램의 업데이트", 0, 0x50020000u, 41, 19, 171, 23},
             {-1, "static", "", 101, 0x50000003u, 13, 15, 18, 20},
         }},
        {103, 0x80C000C0u, 232, 117, u8"파일 저장을 확인",
         {
             {6, "button", u8"예", 0, 0x50010001u, 55, 96, 50, 14},
             {7, "button", u8"아니오", 0, 0x50010000u, 124, 96, 50, 14},
             {-1, "static", u8"현재 인스톨되어 있는 파일", 0, 0x50020000u, 5, 30, 195, 8},
             {1004, "static", Placeholder, 0, 0x50020000u, 5, 75, 210, 10},
             {1005, "static", Placeholder, 0, 0x50020000u, 5, 45, 210, 10},
             {-1, "static", u8"에 다음 파일을 저장하시겠습니까？", 0, 0x50020000u, 5, 60, 190, 10},
             {1002, "static", u8"새 파일이 있습니다.", 0, 0x50020000u, 5, 5, 195, 19},
         }},
        {104, 0x80C000C0u, 236, 117, u8"파일 저장을 확인",
         {
             {6, "button", u8"예", 0, 0x50010001u, 60, 96, 50, 14},
             {7, "button", u8"아니오", 0, 0x50010000u, 125, 96, 50, 14},
             {-1, "static", u8"현재 인스톨되어 있는 파일", 0, 0x50020000u, 9, 30, 195, 8},
             {1005, "static", Placeholder, 0, 0x50020000u, 9, 45, 210, 10},
             {-1, "static", u8"을 업데이트 하시겠습니까？", 0, 0x50020000u, 9, 60, 190, 10},
             {1002, "static", u8"새 파일이 있습니다.", 0, 0x50020000u, 9, 5, 192, 19},
         }},
    };
    return dialogs;
}

std::string Lower(std::string text)
{
    // The cast is needed because tolower is undefined for negative values other than EOF, which
    // bytes above 127 can be where char is signed.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// What both checks compare: the dialog as read, in UTF-8.
struct Found {
    int id = 0;
    std::uint32_t style = 0, exStyle = 0;
    int x = 0, y = 0, width = 0, height = 0;
    std::string caption, fontName;
    int fontSize = 0;
    int language = 0;
    std::vector<Item> items;
    // Moving a Found keeps the items valid, because the vector hands over its storage and the
    // strings stay where they are. In a copy the items would still point into the original.
    std::vector<std::string> texts; // owned storage for items' text and class
};

void ExpectDialog(const Found& found, const Dialog& expected)
{
    SCOPED_TRACE("dialog " + std::to_string(expected.id));
    EXPECT_EQ(found.style, expected.style);
    EXPECT_EQ(found.exStyle, 0u);
    EXPECT_EQ(found.x, 0);
    EXPECT_EQ(found.y, 0);
    EXPECT_EQ(found.width, expected.width);
    EXPECT_EQ(found.height, expected.height);
    EXPECT_EQ(found.caption, expected.caption);
    EXPECT_EQ(found.fontSize, 9);
    EXPECT_EQ(found.fontName, u8"굴림");
    EXPECT_EQ(found.language, 0x412);
    // Ends the check on a different count, since the loop indexes both lists with the same i.
    ASSERT_EQ(found.items.size(), expected.items.size());
    for (std::size_t i = 0; i < found.items.size(); ++i) {
        const Item& a = found.items[i];
        const Item& b = expected.items[i];
        SCOPED_TRACE("control " + std::to_string(i));
        // A control without an identity of its own has -1, which can be read as 0xFFFF or as
        // 0xFFFFFFFF depending on the field's width. The low 16 bits are the same for both.
        EXPECT_EQ(a.id & 0xFFFF, b.id & 0xFFFF);
        // Window class names do not depend on case, so "STATIC" and "static" are the same class.
        EXPECT_EQ(Lower(a.className), Lower(b.className));
        EXPECT_EQ(std::string(a.text), b.text);
        EXPECT_EQ(a.resource, b.resource);
        EXPECT_EQ(a.style, b.style);
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
        EXPECT_EQ(a.width, b.width);
        EXPECT_EQ(a.height, b.height);
    }
}

TEST(EngineResources, ScriptHoldsTheThreeDialogs)
{
    const auto dialogs = standin::ReadResourceScript(Script);
    // Stops here on a missing or extra dialog, before Expected() is indexed with d.
    ASSERT_EQ(dialogs.size(), Expected().size());
    for (std::size_t d = 0; d < dialogs.size(); ++d) {
        const auto& read = dialogs[d];
        EXPECT_EQ(read.id, Expected()[d].id);
        Found found;
        found.style = read.style;
        found.exStyle = read.exStyle;
        found.x = read.x;
        found.y = read.y;
        found.width = read.width;
        found.height = read.height;
        found.caption = standin::Utf8(read.caption);
        found.fontName = standin::Utf8(read.fontName);
        found.fontSize = read.fontSize;
        found.language = read.language;
        // Must cover all the strings pushed below, two per control. If the vector grew in between,
        // its strings would move, and c_str() pointers already stored in items would dangle; a
        // short string keeps its characters inside the object itself.
        found.texts.reserve(read.controls.size() * 2);
        for (const auto& control : read.controls) {
            found.texts.push_back(standin::Utf8(control.text));
            found.texts.push_back(control.className);
            // The class was pushed last and the text before it, hence -1 for the class and -2 for
            // the text.
            found.items.push_back({control.id, found.texts[found.texts.size() - 1].c_str(),
                                   found.texts[found.texts.size() - 2].c_str(), control.resource, control.style,
                                   control.x, control.y, control.width, control.height});
        }
        ExpectDialog(found, Expected()[d]);
    }
}

// ---- The compiled resources -------------------------------------------------

struct Resource {
    // Type and name are numbers; one that is stored as text is kept as -1.
    int type = 0;
    int name = 0;
    int language = 0;
    std::vector<std::uint8_t> data;
};

// A little-endian reader over memory it does not own. Every read moves the position on and throws
// if the data ends first. The position is public because resource blocks state their own lengths,
// and the callers jump by them.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}
    std::uint16_t Word()
    {
        Need(2);
        // The low byte comes first: 12 04 gives 0x0412.
        const std::uint16_t value = static_cast<std::uint16_t>(data[at] | data[at + 1] << 8);
        at += 2;
        return value;
    }
    std::uint32_t Dword()
    {
        // The low half is read in a statement of its own. With both calls in one expression their
        // order would not be defined.
        const std::uint32_t low = Word();
        return low | static_cast<std::uint32_t>(Word()) << 16;
    }
    std::int16_t Short() { return static_cast<std::int16_t>(Word()); }
    std::uint8_t Byte()
    {
        Need(1);
        return data[at++];
    }
    // A zero-terminated UTF-16 text, as UTF-8.
    std::string Text()
    {
        std::string out;
        for (;;) {
            std::uint32_t c = Word();
            if (c == 0)
                return out;
            // A character above 0xFFFF comes as two words: D83D DE00 gives 0x10000 + (0x3D << 10)
            // + 0x200 = 0x1F600.
            if (c >= 0xD800 && c < 0xDC00)
                c = 0x10000 + ((c - 0xD800) << 10) + (Word() - 0xDC00);
            if (c < 0x80) {
                out += static_cast<char>(c);
            } else if (c < 0x800) {
                out += static_cast<char>(0xC0 | c >> 6);
                out += static_cast<char>(0x80 | (c & 0x3F));
            } else if (c < 0x10000) {
                // Korean syllables take this branch: U+C608 becomes EC 98 88.
                out += static_cast<char>(0xE0 | c >> 12);
                out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
                out += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                out += static_cast<char>(0xF0 | c >> 18);
                out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
                out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
                out += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
    }
    // A name or ordinal: the ordinal, or -1 with the text in text.
    int NameOrOrdinal(std::string* text = nullptr)
    {
        // There are three forms: 0xFFFF and then a number, a single 0 for nothing at all, or a
        // zero-terminated text. For the first two the caller's string is left untouched.
        const std::uint16_t first = Word();
        if (first == 0xFFFF)
            return Word();
        if (first == 0)
            return 0;
        // The word just read was already the text's first character, so go back and read it again
        // as part of the text.
        at -= 2;
        const std::string name = Text();
        if (text)
            *text = name;
        return -1;
    }
    // Rounds up to a multiple of 4, so 5 becomes 8 and 8 stays. It counts from the start of the
    // data given to the constructor, so that start has to be a boundary of the format itself. It
    // may step past the end; the next read then throws.
    void Align() { at = (at + 3) & ~static_cast<std::size_t>(3); }
    std::size_t at = 0;

private:
    void Need(std::size_t n)
    {
        if (at + n > size)
            throw std::runtime_error("resource data ends early");
    }
    const std::uint8_t* data;
    std::size_t size;
};

std::vector<Resource> ReadRes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<Resource> resources;
    Bytes bytes(file.data(), file.size());
    // 32 bytes is the smallest entry header, one whose type and name are both numbers. A file that
    // could not be opened is empty, so the loop does not run and the result is empty.
    while (bytes.at + 32 <= file.size()) {
        // The header size counts from here, with the two size fields included.
        const std::size_t start = bytes.at;
        const std::uint32_t dataSize = bytes.Dword();
        const std::uint32_t headerSize = bytes.Dword();
        Resource resource;
        resource.type = bytes.NameOrOrdinal();
        resource.name = bytes.NameOrOrdinal();
        bytes.Align();
        bytes.Dword(); // data version
        bytes.Word();  // memory flags
        resource.language = bytes.Word();
        // Jumps over the header fields that are not read, and works for a header of another length
        // too.
        bytes.at = start + headerSize;
        resource.data.assign(file.begin() + static_cast<long>(bytes.at),
                             file.begin() + static_cast<long>(bytes.at + dataSize));
        bytes.at += dataSize;
        // The data size leaves out the padding, but the next entry starts at a multiple of 4.
        bytes.Align();
        // A 32-bit resource file opens with an empty entry of type 0 that marks the format; it is
        // not a resource.
        if (resource.type != 0)
            resources.push_back(resource);
    }
    return resources;
}

Found ReadDialogEx(const Resource& resource)
{
    Found found;
    // The fields have no markers, so those of no interest must still be read in their place. One
    // read too many or too few shifts everything after it.
    Bytes bytes(resource.data.data(), resource.data.size());
    EXPECT_EQ(bytes.Word(), 1);      // version
    EXPECT_EQ(bytes.Word(), 0xFFFF); // DIALOGEX
    bytes.Dword();                   // help id
    found.exStyle = bytes.Dword();
    found.style = bytes.Dword();
    const int count = bytes.Word();
    found.x = bytes.Short();
    found.y = bytes.Short();
    found.width = bytes.Short();
    found.height = bytes.Short();
    EXPECT_EQ(bytes.NameOrOrdinal(), 0); // no menu
    EXPECT_EQ(bytes.NameOrOrdinal(), 0); // the default dialog class
    found.caption = bytes.Text();
    // The font fields are in the template only if the style has DS_SETFONT, 0x40. All three
    // expected styles end in C0, which contains it, so they are read without a test.
    found.fontSize = bytes.Word();
    bytes.Word(); // weight
    bytes.Byte(); // italic
    bytes.Byte(); // character set
    found.fontName = bytes.Text();
    found.language = resource.language;
    // As in the script check: two strings per control, reserved up front so that the pointers into
    // them hold.
    found.texts.reserve(static_cast<std::size_t>(count) * 2);
    for (int i = 0; i < count; ++i) {
        // Each control starts at a multiple of 4 from the template's beginning, while the texts
        // before it can end at any even offset.
        bytes.Align();
        bytes.Dword(); // help id
        bytes.Dword(); // extended style
        Item item{};
        item.style = bytes.Dword();
        item.x = bytes.Short();
        item.y = bytes.Short();
        item.width = bytes.Short();
        item.height = bytes.Short();
        item.id = static_cast<int>(bytes.Dword());
        std::string className;
        // The standard classes are stored as numbers, the progress bar's as a name. Turning the
        // numbers into names lets both checks share one table. A number not listed here leaves the
        // name empty, and the comparison then fails.
        const int classOrdinal = bytes.NameOrOrdinal(&className);
        if (classOrdinal == 0x80)
            className = "button";
        else if (classOrdinal == 0x82)
            className = "static";
        std::string text;
        const int textOrdinal = bytes.NameOrOrdinal(&text);
        // The icon is stored as FFFF 0065 and gives 101 with an empty text. An ordinary text gives
        // -1 and an empty one 0, and both become resource 0.
        item.resource = textOrdinal > 0 ? textOrdinal : 0;
        // The length of the control's creation data, which is skipped to reach the next control.
        const int extra = bytes.Word();
        bytes.at += static_cast<std::size_t>(extra);
        found.texts.push_back(text);
        found.texts.push_back(className);
        item.text = found.texts[found.texts.size() - 2].c_str();
        item.className = found.texts[found.texts.size() - 1].c_str();
        found.items.push_back(item);
    }
    return found;
}

// The strings of a version block: key and value pairs at any depth.
void VersionStrings(Bytes& bytes, std::size_t end, std::vector<std::pair<std::string, std::string>>& out)
{
    // Six bytes are the three words every block starts with; anything shorter at the end cannot be
    // another block.
    while (bytes.at + 6 <= end) {
        const std::size_t start = bytes.at;
        const std::uint16_t length = bytes.Word();
        const std::uint16_t valueLength = bytes.Word();
        const std::uint16_t type = bytes.Word();
        const std::string key = bytes.Text();
        bytes.Align();
        // A text value's length counts 16-bit characters, a binary value's counts bytes. For a
        // text, 12 therefore means 24 bytes. Blocks that merely group others have no value and add
        // no pair.
        if (type == 1 && valueLength > 0) {
            const std::size_t valueStart = bytes.at;
            out.emplace_back(key, bytes.Text());
            // Goes by the stated length, not by where the text's terminating zero was found.
            bytes.at = valueStart + valueLength * 2u;
        } else {
            bytes.at += valueLength;
        }
        bytes.Align();
        // The block's length includes its children, so they are read up to its end. The position
        // is then set to that end whatever they left, and the next block at this depth follows
        // after the padding.
        VersionStrings(bytes, start + length, out); // the children
        bytes.at = start + length;
        bytes.Align();
    }
}

class CompiledResources : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::ifstream probe(Compiled, std::ios::binary);
        // GTEST_SKIP returns from SetUp, and the test's body is then not run.
        if (!probe)
            GTEST_SKIP() << "no windres: " << Compiled << " was not built";
        resources = ReadRes(Compiled);
    }
    std::vector<Resource> resources;
};

TEST_F(CompiledResources, DialogsAreKoreanAndExactlyAsTheirTables)
{
    std::size_t seen = 0;
    for (const Resource& resource : resources)
        if (resource.type == 5) {
            // An extra dialog stops the test before the table is indexed past its end; a missing
            // one shows in the count after the loop.
            ASSERT_LT(seen, Expected().size());
            EXPECT_EQ(resource.name, Expected()[seen].id);
            ExpectDialog(ReadDialogEx(resource), Expected()[seen]);
            ++seen;
        }
    EXPECT_EQ(seen, Expected().size());
}

TEST_F(CompiledResources, OneIconGroupOf32And16PixelsIn16Colours)
{
    int groups = 0;
    for (const Resource& resource : resources) {
        if (resource.type != 14)
            continue;
        ++groups;
        EXPECT_EQ(resource.name, 101);
        EXPECT_EQ(resource.language, 0x412);
        // The group is a header of three words, then one 14-byte entry per picture with no padding
        // between them. The reads that are not checked just keep the position right. The 32-pixel
        // picture has to come first.
        Bytes bytes(resource.data.data(), resource.data.size());
        bytes.Word();
        EXPECT_EQ(bytes.Word(), 1);
        ASSERT_EQ(bytes.Word(), 2);
        for (int size : {32, 16}) {
            EXPECT_EQ(bytes.Byte(), size);
            EXPECT_EQ(bytes.Byte(), size);
            EXPECT_EQ(bytes.Byte(), 16); // colours
            bytes.Byte();
            EXPECT_EQ(bytes.Word(), 1); // planes
            EXPECT_EQ(bytes.Word(), 4); // bits per pixel
            bytes.Dword();
            bytes.Word();
        }
    }
    EXPECT_EQ(groups, 1);
}

TEST_F(CompiledResources, VersionBlock)
{
    // Points into the fixture's resources, which stay unchanged for the whole test.
    const Resource* version = nullptr;
    for (const Resource& resource : resources)
        if (resource.type == 16)
            version = &resource;
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->language, 0x412);
    // The fixed part: 2.0.0.0 for file and product, an application for
    // 32-bit Windows.
    const std::uint8_t* data = version->data.data();
    // Looks for the fixed part's signature 0xFEEF04BD, stored low byte first, instead of working
    // out its offset. If it is absent, the loop stops near the end and the ASSERT below fails.
    std::size_t fixed = 0;
    while (fixed + 4 <= version->data.size() &&
           !(data[fixed] == 0xBD && data[fixed + 1] == 0x04 && data[fixed + 2] == 0xEF && data[fixed + 3] == 0xFE))
        ++fixed;
    ASSERT_LT(fixed + 52, version->data.size());
    // The fixed part is 13 values of 4 bytes, and this reader cannot go beyond them.
    Bytes fields(data + fixed, 52);
    fields.Dword();                            // signature
    fields.Dword();                            // structure version
    // The major number is in the high word and the minor in the low one, so 0x00020000 is 2.0.
    EXPECT_EQ(fields.Dword(), 0x00020000u);    // file version 2.0
    EXPECT_EQ(fields.Dword(), 0u);             // .0.0
    EXPECT_EQ(fields.Dword(), 0x00020000u);    // product version 2.0
    EXPECT_EQ(fields.Dword(), 0u);
    fields.Dword();                            // flags mask
    EXPECT_EQ(fields.Dword(), 0u);             // flags
    EXPECT_EQ(fields.Dword(), 0x4u);           // VOS__WINDOWS32
    EXPECT_EQ(fields.Dword(), 0x1u);           // VFT_APP

    Bytes bytes(version->data.data(), version->data.size());
    std::vector<std::pair<std::string, std::string>> strings;
    // Starts at the outermost block, which spans the whole resource.
    VersionStrings(bytes, version->data.size(), strings);
    // Gives the first value under the key at any depth. The substitute for a missing key equals
    // none of the expected values, so the failure message shows what is wrong.
    auto value = [&](const std::string& key) {
        for (const auto& [k, v] : strings)
            if (k == key)
                return v;
        return std::string("(missing)");
    };
    EXPECT_EQ(value("FileVersion"), "Version 2.0");
    EXPECT_EQ(value("ProductVersion"), "Version 2.0");
    EXPECT_EQ(value("ProductName"), u8"ZEMA 업데이트");
    EXPECT_EQ(value("OriginalFilename"), "Brevant.bin");

    // The translation: Korean in Unicode.
    const std::uint8_t translation[] = {0x12, 0x04, 0xB0, 0x04};
    const auto& all = version->data;
    // The translation is a binary value, which VersionStrings passes over, so its four bytes are
    // searched for in the whole block: 0x0412 and 0x04B0, low bytes first.
    EXPECT_NE(std::search(all.begin(), all.end(), std::begin(translation), std::end(translation)), all.end());
}

} // namespace
