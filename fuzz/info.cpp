// Fuzz target: whole info files read through File by UpdateInfo::Parse.
//
// Each input is written as the medium's "Corvell.fix" and parsed. Besides
// crashes and leaks, the result is compared with a plain model of the format
// written here on strings (values, entries, the error that ends the parse),
// and every entry's paths are built with three sets of directories, short
// and long: each path either fits its buffer or raises the path error.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/Paths.h"
#include "engine/info/EntryCursor.h"
#include "engine/info/UpdateInfo.h"
#include "engine/io/Exception.h"
#include "engine/shell/Globals.h"
#include "fuzz/FuzzSupport.h"

namespace {

// The longest text a PathSize buffer can hold beside its closing NUL. It bounds both a piece of a
// line in Lines and a whole path in ExpectPaths.
constexpr std::size_t kLongest = PathSize - 1;

struct ModelEntry {
    std::vector<std::int64_t> disks;
    std::string source, dest;
};

// An unset optional stands for a null pointer in UpdateInfo, which Compare keeps apart from a
// value that is set but empty. When error is set, the other fields still hold what was read before
// the failing line.
struct Model {
    std::optional<std::string> appName, registryName, zelvanRegistryName;
    int modeFlag = 0;
    std::vector<ModelEntry> entries;
    std::string error; // empty: the parse succeeds
};

// Only these two count as blanks, so a carriage return inside a line stays part of its field.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string& text)
{
    std::size_t start = 0, end = text.size();
    while (start < end && IsBlank(text[start]))
        ++start;
    while (end > start && IsBlank(text[end - 1]))
        --end;
    return text.substr(start, end - start);
}

// At most three fields; a run of delimiters is one separator.
std::vector<std::string> Split(const std::string& line, char delimiter)
{
    std::vector<std::string> fields;
    std::size_t at = 0;
    // The third field shows a caller that there was too much: "1:A:B" gives three fields, which
    // ModelFileEntry refuses, while "APPNAME=X=Y" simply yields X as its value. Whatever follows
    // the third is dropped.
    while (fields.size() < 3) {
        while (at < line.size() && line[at] == delimiter)
            ++at;
        // Delimiters at the end make no empty field: "APPNAME=" has one field, but "APPNAME= " has
        // two, the second trimmed to nothing.
        if (at == line.size())
            break;
        const std::size_t start = at;
        while (at < line.size() && line[at] != delimiter)
            ++at;
        fields.push_back(Trim(line.substr(start, at - start)));
    }
    return fields;
}

// Letter case is ignored for ASCII only; bytes from 0x80 up must match exactly, so the locale
// cannot change the result for double-byte text. Both texts must end together, so a mere prefix of
// a key does not match.
bool SameKey(const std::string& a, const char* b)
{
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if ((x < 0x80 ? std::tolower(x) : x) != (y < 0x80 ? std::tolower(y) : y))
            return false;
    }
    return i == a.size() && b[i] == '\0';
}

// The lines as the parser gets them: pieces that end after a line feed or
// after 259 bytes, each taken up to its first NUL, line ends stripped.
std::vector<std::string> Lines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = at;
        // An overlong line goes on as a new one: 300 bytes without a line feed become lines of 259
        // and 41 bytes, each parsed by itself.
        while (end < bytes.size() && end - at < kLongest) {
            if (bytes[end++] == '\n')
                break;
        }
        std::string line = bytes.substr(at, end - at);
        // Moved on before the cut at the NUL, so the bytes between a NUL and the end of its piece
        // are lost rather than read as another line.
        at = end;
        line = line.substr(0, line.find('\0'));
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Expects a stem already freed of its extension and trailing blanks. COM1 to COM9 and LPT1 to LPT9
// are devices; COM0 and COM10 are ordinary names.
bool IsDeviceStem(const std::string& stem)
{
    std::string upper;
    for (const char c : stem)
        upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL" || upper == "CLOCK$")
        return true;
    return upper.size() == 4 && (upper.compare(0, 3, "COM") == 0 || upper.compare(0, 3, "LPT") == 0) && upper[3] >= '1' &&
           upper[3] <= '9';
}

// The rule for names, written again on strings: every component, between
// '\\' and '/', is a plain name (not empty, not only dots and blanks, not a
// device, with or without an extension and blanks before it), and no ':'.
bool NameStays(const std::string& name)
{
    if (name.find(':') != std::string::npos)
        return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = name.find_first_of("\\/", start);
        const std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Also refuses a separator at either end or a doubled one, since each leaves an empty
        // component: "\A", "A\" and "A\\B" all fail here, as does "..".
        if (part.find_first_not_of(". ") == std::string::npos)
            return false;
        // The stem ends at the first dot, not the last, so "CON.A.B" is tested as "CON"; "NUL
        // .TXT" becomes "NUL" once its blank is removed.
        std::string stem = part.substr(0, part.find('.'));
        while (!stem.empty() && stem.back() == ' ')
            stem.pop_back();
        if (IsDeviceStem(stem))
            return false;
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
}

// Fills entry from the disk-and-source text; returns the error text or "".
std::string ModelFileEntry(const std::string& diskAndSource, const std::optional<std::string>& dest, ModelEntry& entry)
{
    const std::vector<std::string> parts = Split(diskAndSource, ':');
    if (parts.size() != 2)
        return Messages::BadDiskNumber;
    const std::string& disks = parts[0];
    std::size_t at = 0;
    // A number may have no digits and then counts as 0: "1++2" gives disks 1, 0 and 2. The first
    // character that is neither a digit nor '+' ends the list without an error, so "1x+2" gives
    // disk 1 alone.
    for (;;) {
        std::int64_t value = 0;
        while (at < disks.size() && disks[at] >= '0' && disks[at] <= '9') {
            value = value * 10 + (disks[at++] - '0');
            // Tested after every digit, so value never exceeds 21474836479 and cannot overflow its
            // 64 bits however long the number is.
            if (value > 2147483647)
                return Messages::BadDiskNumber;
        }
        entry.disks.push_back(value);
        // The twentieth number is already an error, even when nothing follows it; an accepted
        // entry has at most 19 disks.
        if (entry.disks.size() == 20)
            return Messages::TooManyDisks;
        if (at == disks.size() || disks[at] != '+')
            break;
        ++at;
    }
    entry.source = parts[1];
    // The order of the checks decides which error is reported: disk numbers first, then the source
    // name, then the destination. With two bad names, the message quotes the source.
    if (!NameStays(entry.source))
        return "'" + entry.source + "' 파일 이름이 부정합니다.";
    // A destination that is present but empty passes, even for several disks. Only a missing one
    // is refused there, because the joined file would have no name of its own.
    if (dest) {
        entry.dest = *dest;
        if (!dest->empty() && !NameStays(*dest))
            return "'" + *dest + "' 파일 이름이 부정합니다.";
    } else if (entry.disks.size() > 1)
        return Messages::BadFileSplit;
    return "";
}

Model ModelParse(const std::string& bytes)
{
    Model model;
    for (const std::string& line : Lines(bytes)) {
        // Only a ';' in the very first column marks a remark. With a blank before it, the line is
        // read as an entry and ends the parse with an error.
        if (line.empty() || line[0] == ';')
            continue;
        const std::vector<std::string> fields = Split(line, '=');
        // Two fields around '=' make a value line before '>' is looked at, so an entry whose name
        // contains '=' ends as an unknown key. A repeated key overwrites the earlier value.
        if (fields.size() >= 2) {
            if (SameKey(fields[0], "APPNAME"))
                model.appName = fields[1];
            else if (SameKey(fields[0], "REGISTRY"))
                model.registryName = fields[1];
            else if (SameKey(fields[0], "ZELVANREGISTRY"))
                model.zelvanRegistryName = fields[1];
            else if (SameKey(fields[0], "MODE"))
                model.modeFlag = SameKey(fields[1], "NORMAL") ? 0 : 1;
            else
                return model.error = Messages::InfoFileBad, model;
            continue;
        }
        // Tested before the line is examined: a 513th entry line gives this error even if it is
        // malformed, while value lines after the 512th entry are still accepted.
        if (model.entries.size() == 512)
            return model.error = Messages::TooManyFiles, model;
        const std::vector<std::string> halves = Split(line, '>');
        std::optional<std::string> dest;
        if (halves.size() >= 2)
            dest = halves[1];
        ModelEntry entry;
        // A line made only of '>' has no halves at all; the empty text passed for it yields the
        // disk number error. A failing entry is not added to the model.
        model.error = ModelFileEntry(halves.empty() ? std::string() : halves[0], dest, entry);
        if (!model.error.empty())
            return model;
        model.entries.push_back(entry);
    }
    return model;
}

// The quotes keep a missing value apart from one whose text is "(none)". The two overloads bring
// pointers and optionals to the same form, so that Compare can match them as strings.
std::string Show(const char* text) { return text ? "\"" + std::string(text) + "\"" : "(none)"; }
std::string Show(const std::optional<std::string>& text) { return text ? "\"" + *text + "\"" : "(none)"; }

// Values and entries are compared after a failed parse too, so the parser must keep exactly what
// it had read before the error.
void Compare(const UpdateInfo& info, const std::string& error, const Model& model)
{
    if (error != model.error)
        Broken("parse error \"" + error + "\", the model's \"" + model.error + "\"");
    if (Show(info.appName) != Show(model.appName) || Show(info.registryName) != Show(model.registryName) ||
        Show(info.zelvanRegistryName) != Show(model.zelvanRegistryName) || info.modeFlag != model.modeFlag)
        Broken("values " + Show(info.appName) + " " + Show(info.registryName) + " " +
               Show(info.zelvanRegistryName) + " " + std::to_string(info.modeFlag) + ", the model's " +
               Show(model.appName) + " " + Show(model.registryName) + " " + Show(model.zelvanRegistryName) +
               " " + std::to_string(model.modeFlag));
    // Must come before the loop, which uses the parser's index on the model's entries as well.
    if (info.entryCount != static_cast<std::int32_t>(model.entries.size()))
        Broken(std::to_string(info.entryCount) + " entries, the model's " + std::to_string(model.entries.size()));
    for (int i = 0; i < info.entryCount; ++i) {
        const FileEntry& entry = *info.entries[i];
        const ModelEntry& expected = model.entries[i];
        bool same = entry.diskCount == static_cast<std::int32_t>(expected.disks.size()) &&
                    entry.sourceName == expected.source && entry.destName == expected.dest;
        // Testing same first keeps the loop from reading past the model's disks when the two
        // counts differ.
        for (int d = 0; same && d < entry.diskCount; ++d)
            same = entry.disks[d] == expected.disks[d];
        if (!same)
            Broken("entry " + std::to_string(i) + " differs from the model: source \"" + entry.sourceName +
                   "\" dest \"" + entry.destName + "\"");
    }
}

// An empty directory still gets a separator, so Join("", "A") is "\A", while a directory that ends
// in a backslash gets no second one.
std::string Join(const std::string& directory, const std::string& name)
{
    const bool separator = !directory.empty() && directory.back() == '\\';
    return directory + (separator ? "" : "\\") + name;
}

// Runs a path operation: either it raises the path error and the model says
// the path does not fit, or it gives exactly the model's paths.
template <typename Operation>
void ExpectPaths(const char* what, Operation operation, const std::vector<std::string>& expected)
{
    // One path that is too long is enough: an operation that builds two must then raise the error
    // even if the other would fit.
    bool tooLong = false;
    for (const std::string& path : expected)
        tooLong = tooLong || path.size() > kLongest;
    char first[PathSize], second[PathSize];
    try {
        operation(first, second);
    } catch (const ExceptPathTooLong&) {
        if (!tooLong)
            Broken(std::string(what) + ": path error for paths that fit");
        return;
    }
    if (tooLong)
        Broken(std::string(what) + ": a path longer than 259 characters was built");
    // An operation that builds one path leaves second unset, so it is read only when two paths are
    // expected.
    if (first != expected[0] || (expected.size() > 1 && second != expected[1]))
        Broken(std::string(what) + ": \"" + first + "\" differs from the model's \"" + expected[0] + "\"");
}

void CheckPaths(const UpdateInfo& info, const std::string& sourceDir, const std::string& installDir,
                const std::string& tempDir)
{
    const char* s = sourceDir.c_str();
    const char* in = installDir.c_str();
    const char* t = tempDir.c_str();
    EntryCursor cursor(info);
    while (const FileEntry* entry = cursor.Next()) {
        const std::string source = entry->sourceName;
        const std::string dest = entry->destName;
        if (entry->diskCount == 1) {
            ExpectPaths("GetFilePaths", [&](char* a, char* b) { entry->GetFilePaths(a, b, s, in); },
                        {Join(sourceDir, source), Join(installDir, dest.empty() ? source : dest)});
            continue;
        }
        // The part number goes before a trailing underscore, which the temp name loses: part 2 of
        // "DATA.EX_" is "DATA.EX2_" on the medium and "DATA.EX2" in the temp directory.
        const bool packed = !source.empty() && source.back() == '_';
        const std::string stem = packed ? source.substr(0, source.size() - 1) : source;
        for (int part = 1; part <= entry->diskCount; ++part) {
            const std::string number = std::to_string(part);
            const std::string medium = stem + number + (packed ? "_" : "");
            ExpectPaths("GetPartPaths", [&](char* a, char* b) { entry->GetPartPaths(part, a, b, s, t); },
                        {Join(sourceDir, medium), Join(tempDir, stem + number)});
            ExpectPaths("GetTempPartPath", [&](char* a, char*) { entry->GetTempPartPath(part, a, t); },
                        {Join(tempDir, stem + number)});
        }
        // Unlike a one-disk entry, a joined file does not fall back to the source name when its
        // destination is empty.
        ExpectPaths("GetJoinedPath", [&](char* a, char*) { entry->GetJoinedPath(a, in); }, {Join(installDir, dest)});
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 300000) // 513 lines of 259 bytes and then some
        return 0;
    FuzzFolder& folder = FreshFolder();
    const std::string bytes = Bytes(data, size);
    folder.Write("C:\\Corvell.fix", bytes);
    CopyPath(SourceDir, "C:");
    {
        UpdateInfo info;
        std::string error;
        try {
            info.Parse("Corvell.fix");
        } catch (const Exception& raised) {
            error = raised.message ? raised.message : "(null message)";
        }
        // Checked while info is still alive, so Parse itself must have closed the file, whether it
        // succeeded or raised an error.
        ExpectNoOpenHandles("the parse");
        Compare(info, error, ModelParse(bytes));
        const std::string deep(200, 'D');
        CheckPaths(info, "A:", "C:\\App", "C:\\TEMP\\");
        // These directories put the limit within reach of ordinary names: "A:\" and 200 letters
        // make 203 characters, so with the separator a name of 55 just fits in 259 and one of 56
        // must raise the path error.
        CheckPaths(info, "A:\\" + deep, "C:\\" + deep, "C:\\" + deep + "\\");
        CheckPaths(info, "", "C:\\" + deep.substr(0, 150), "\\");
    }
    return 0;
}
