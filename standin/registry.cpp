/*
 * Holds an in-memory registry of two key trees, one per root, and answers the platform's open,
 * query and close calls from it. Tests fill the trees through the control functions or from
 * REGEDIT4 text; both ways share the same path splitting, name folding and key creation. Opening a
 * key stores its folded path in a handle table, and a query walks the tree again from the root
 * along that path. The platform calls resolve the handle, then ask for an injected fault, and only
 * then report errors of their own. Trees, handle table and handle counter are plain shared state,
 * so callers on several threads must take turns.
 */
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "standin/control.h"
#include "standin/own_work.h"
#include "standin/registry_control.h"
#include "standin/windows.h"

namespace standin {
namespace {

// Names compare as the platform compares them: letters without regard to
// case. Double-byte characters of code page 949 are kept whole, so a trail
// byte that looks like a letter is not folded.
std::string Fold(const std::string& name)
{
    std::string folded;
    folded.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // A lead byte takes the next byte with it: 0xB0 0x61 stays as it is, while 0x61 alone
        // becomes 0x41. A lead byte that ends the name has no partner and goes through the else
        // branch, which leaves it unchanged.
        if (c >= 0x81 && c <= 0xFE && i + 1 < name.size()) {
            folded += name[i];
            folded += name[++i];
        } else {
            folded += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        }
    }
    return folded;
}

// The data is kept byte for byte and its size is what a query reports, so the terminating NUL of a
// string has to be part of it when it is stored.
struct Value {
    DWORD type = REG_NONE;
    std::string data;
};

// Subkeys are owned through pointers, so a key keeps its address while others are added beside it,
// and erasing one frees everything below it. Only the folded spelling of a name is kept.
struct Key {
    std::map<std::string, std::unique_ptr<Key>> subkeys; // by folded name
    std::map<std::string, Value> values;                 // by folded name
};

// An open handle remembers where its key is, not the key itself, so a key
// removed while open answers ERROR_KEY_DELETED instead of dangling.
struct Handle {
    // Picks the tree. With an empty component list the handle stands for that tree's root itself.
    bool machine = false;
    std::vector<std::string> components; // folded
    // Serves as the text that fault injection is asked about; lookups go by the components alone.
    std::string path;                    // as given, with the root's name
};

struct RegistryState {
    Key user;
    Key machine;
    std::map<std::uintptr_t, Handle> handles;
};

// Built on first use, so it is ready even when the static initialization of another source file
// gets here first.
RegistryState& Reg() { static RegistryState r; return r; }
// Handle values are never reused, not even across a Reset: a stale handle
// stays invalid.
std::uintptr_t nextHandle = 0x1000;

void ResetRegistry()
{
    // Assigning a fresh key frees all below the root but leaves the root object in place:
    // references to a root stay good, pointers to subkeys do not.
    Reg().user = Key{};
    Reg().machine = Key{};
    Reg().handles.clear();
}
// The comma expression registers the hook as a side effect of initializing this constant and then
// yields true.
const bool registered = (AddResetHook(ResetRegistry), true);

// Only the two roots that have a tree count here. Any other key gives false and leaves *machine
// untouched.
bool IsRoot(HKEY key, bool* machine)
{
    if (key == HKEY_CURRENT_USER) {
        *machine = false;
        return true;
    }
    if (key == HKEY_LOCAL_MACHINE) {
        *machine = true;
        return true;
    }
    return false;
}

const char* RootName(bool machine) { return machine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER"; }
Key& RootKey(bool machine) { return machine ? Reg().machine : Reg().user; }

// Splits a subkey path into its names. One trailing backslash is allowed; an
// empty name elsewhere makes the path bad.
bool SplitKeyPath(const std::string& path, std::vector<std::string>* names)
{
    // An empty path is good and gives an empty list, which stands for the key the path starts
    // from.
    names->clear();
    if (path.empty())
        return true;
    std::string body = path;
    // "A\B\" gives A and B. "A\\B" has an empty name in the middle and fails, as does a lone
    // backslash, whose body is empty once the backslash is dropped.
    if (body.back() == '\\')
        body.pop_back();
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = body.find('\\', start);
        const std::string name = body.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (name.empty())
            return false;
        names->push_back(name);
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
}

// Expects names that are already folded, since the maps are searched by exact match. An empty list
// gives the root, a missing name null. The pointer holds only until that key or one above it is
// removed.
Key* Find(bool machine, const std::vector<std::string>& folded)
{
    Key* key = &RootKey(machine);
    for (const auto& name : folded) {
        auto it = key->subkeys.find(name);
        if (it == key->subkeys.end())
            return nullptr;
        key = it->second.get();
    }
    return key;
}

std::vector<std::string> FoldAll(const std::vector<std::string>& names)
{
    std::vector<std::string> folded;
    for (const auto& name : names)
        folded.push_back(Fold(name));
    return folded;
}

// The key behind a root or an open handle; false for anything else.
bool Resolve(HKEY key, Handle* out)
{
    bool machine = false;
    if (IsRoot(key, &machine)) {
        *out = Handle{machine, {}, RootName(machine)};
        return true;
    }
    // The entry is copied out, so the caller's Handle does not depend on the table afterwards.
    // Whether the key still exists is not checked here; callers learn that from Find.
    auto it = Reg().handles.find(reinterpret_cast<std::uintptr_t>(key));
    if (it == Reg().handles.end())
        return false;
    *out = it->second;
    return true;
}

// Registry calls return their error instead of setting the last error: an
// injected fault is handed back and the last error left as it was.
bool Faulted(const char* function, const std::string& path, LONG* code)
{
    // The fault's code arrives through the last error, so the program's value is saved before the
    // question is asked and put back after the code has been read. *code is written only when
    // there is a fault.
    const DWORD saved = GetLastError();
    if (!ShouldFail(function, path))
        return false;
    *code = static_cast<LONG>(GetLastError());
    SetLastError(saved);
    return true;
}

// --- controls ---

bool ControlRoot(HKEY root)
{
    // Controls report misuse by throwing, where the platform calls return an error code.
    bool machine = false;
    if (!IsRoot(root, &machine))
        throw std::runtime_error("stand-in registry: only HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE are kept");
    return machine;
}

std::vector<std::string> ControlPath(const std::string& path)
{
    std::vector<std::string> names;
    if (!SplitKeyPath(path, &names))
        throw std::runtime_error("stand-in registry: bad key path " + path);
    return names;
}

// Takes unfolded names, unlike Find, and creates what is missing on the way. Keys that exist are
// kept with their values, so making a key twice changes nothing.
Key& MakeKey(bool machine, const std::vector<std::string>& names)
{
    Key* key = &RootKey(machine);
    for (const auto& name : names) {
        // A new name first gets a null pointer in the map. The slot is a reference into the map,
        // so filling it puts the key into the tree.
        auto& slot = key->subkeys[Fold(name)];
        if (!slot)
            slot = std::make_unique<Key>();
        key = slot.get();
    }
    return *key;
}

// Erases the key from its parent, and its subkeys with it. A missing key or parent is no error.
// Open handles stay in the table and must still be closed.
void RemoveKey(bool machine, const std::vector<std::string>& names)
{
    if (names.empty())
        throw std::runtime_error("stand-in registry: a root cannot be removed");
    std::vector<std::string> parent(names.begin(), names.end() - 1);
    if (Key* key = Find(machine, FoldAll(parent)))
        key->subkeys.erase(Fold(names.back()));
}

} // namespace

void SetKey(HKEY root, const std::string& path) { MakeKey(ControlRoot(root), ControlPath(path)); }

// Creates the key if needed and replaces a value of the same folded name. The data is not checked
// against the type.
void SetValue(HKEY root, const std::string& path, const std::string& name, DWORD type, const std::string& data)
{
    MakeKey(ControlRoot(root), ControlPath(path)).values[Fold(name)] = Value{type, data};
}

void SetString(HKEY root, const std::string& path, const std::string& name, const std::string& text)
{
    // The terminator counts towards the size: "abc" is stored as 4 bytes, and a query reports 4.
    SetValue(root, path, name, REG_SZ, text + std::string(1, '\0'));
}

void SetDword(HKEY root, const std::string& path, const std::string& name, DWORD value)
{
    // Lowest byte first whatever the host's order: 0x12345678 is stored as 78 56 34 12. The
    // explicit length in the call below keeps zero bytes from ending the string early.
    const char bytes[4] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
                           static_cast<char>((value >> 16) & 0xFF), static_cast<char>((value >> 24) & 0xFF)};
    SetValue(root, path, name, REG_DWORD, std::string(bytes, 4));
}

void DeleteKey(HKEY root, const std::string& path) { RemoveKey(ControlRoot(root), ControlPath(path)); }

void DeleteValue(HKEY root, const std::string& path, const std::string& name)
{
    // A missing key or value is passed over without an error.
    if (Key* key = Find(ControlRoot(root), FoldAll(ControlPath(path))))
        key->values.erase(Fold(name));
}

bool KeyExists(HKEY root, const std::string& path)
{
    return Find(ControlRoot(root), FoldAll(ControlPath(path))) != nullptr;
}

// Reads the tree directly, with no handle and no injected fault. Either output may be null, and
// both are left alone when the result is false.
bool GetValue(HKEY root, const std::string& path, const std::string& name, DWORD* type, std::string* data)
{
    Key* key = Find(ControlRoot(root), FoldAll(ControlPath(path)));
    if (key == nullptr)
        return false;
    auto it = key->values.find(Fold(name));
    if (it == key->values.end())
        return false;
    if (type)
        *type = it->second.type;
    if (data)
        *data = it->second.data;
    return true;
}

// Each successful open counts by itself, so one key opened twice gives 2 until the handles are
// closed.
int OpenKeys() { return static_cast<int>(Reg().handles.size()); }

// --- .reg files ---

namespace {

// The constructor splits the text into lines and Apply carries them out one at a time. Since each
// line takes effect at once, the lines before a bad one stay applied when Fail throws.
class RegFileReader {
public:
    explicit RegFileReader(const std::string& text)
    {
        std::size_t start = 0;
        while (start < text.size()) {
            // Lines end in LF or CR LF, and the last one needs no ending. A final line break adds
            // no empty line.
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            std::string line = text.substr(start, end - start);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
            start = end + 1;
        }
    }

    void Apply()
    {
        std::size_t first = 0;
        // Only blank lines may come before the signature; a comment there makes the file fail.
        while (first < lines.size() && Trim(lines[first]).empty())
            ++first;
        if (first == lines.size() || Trim(lines[first]) != "REGEDIT4")
            Fail(first, "the file does not start with REGEDIT4");
        // The index is a member because HexBytes moves it over continuation lines, so the loop
        // goes on after the last line a value used.
        for (index = first + 1; index < lines.size(); ++index) {
            const std::string line = TrimStart(lines[index]);
            // The blank test must come first: it guarantees that line[0] exists for this and the
            // following tests.
            if (Trim(line).empty() || line[0] == ';')
                continue;
            if (line[0] == '[')
                KeyLine(line);
            else if (line[0] == '"' || line[0] == '@')
                ValueLine(line);
            else
                Fail(index, "neither a key nor a value");
        }
    }

private:
    // Takes a line index counted from 0 and reports it counted from 1. It never returns, so
    // callers go on without an else.
    [[noreturn]] void Fail(std::size_t line, const std::string& what) const
    {
        throw std::runtime_error("registry file, line " + std::to_string(line + 1) + ": " + what);
    }

    static std::string TrimStart(const std::string& text)
    {
        std::size_t i = 0;
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        return text.substr(i);
    }

    static std::string Trim(const std::string& text)
    {
        std::string trimmed = TrimStart(text);
        while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '\t'))
            trimmed.pop_back();
        return trimmed;
    }

    void KeyLine(const std::string& line)
    {
        // The last bracket closes the line, so a key name may contain one itself: [HKCU\a]b] names
        // the key a]b. Only blanks may follow.
        const std::size_t close = line.rfind(']');
        if (close == std::string::npos || !Trim(line.substr(close + 1)).empty())
            Fail(index, "a key line must end in ]");
        std::string path = line.substr(1, close - 1);
        // A minus after the bracket removes the key: [-HKCU\A] drops A with everything below it.
        const bool remove = !path.empty() && path[0] == '-';
        if (remove)
            path.erase(0, 1);
        const std::size_t slash = path.find('\\');
        // Without a backslash the whole path is the root name and the rest is empty, which makes
        // the root itself the current key.
        const std::string rootName = Fold(path.substr(0, slash));
        const std::string rest = slash == std::string::npos ? std::string() : path.substr(slash + 1);
        bool machine = false;
        if (rootName == "HKEY_LOCAL_MACHINE" || rootName == "HKLM")
            machine = true;
        else if (rootName != "HKEY_CURRENT_USER" && rootName != "HKCU")
            Fail(index, "keys must lie under HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE");
        std::vector<std::string> names;
        // SplitKeyPath lets one trailing backslash pass, so a rest that ends in one is refused
        // here separately.
        if (!SplitKeyPath(rest, &names) || (!rest.empty() && rest.back() == '\\'))
            Fail(index, "bad key path");
        if (remove) {
            if (names.empty())
                Fail(index, "a root cannot be removed");
            RemoveKey(machine, names);
            // The removal may have freed the key this pointed to. Clearing it also makes value
            // lines fail until the next key line.
            current = nullptr;
            return;
        }
        current = &MakeKey(machine, names);
    }

    // A quoted text at line[*at] (the opening quote), escapes \\ and \".
    std::string Quoted(const std::string& line, std::size_t* at) const
    {
        std::string text;
        std::size_t i = *at + 1;
        for (;; ++i) {
            if (i >= line.size())
                Fail(index, "a quoted text is not closed");
            if (line[i] == '"')
                break;
            // The backslash is skipped and the character after it taken as it is, so an escaped
            // quote does not end the text: a\"b gives a"b.
            if (line[i] == '\\') {
                if (i + 1 >= line.size() || (line[i + 1] != '\\' && line[i + 1] != '"'))
                    Fail(index, "unknown escape in a quoted text");
                ++i;
            }
            text += line[i];
        }
        *at = i + 1;
        return text;
    }

    static int HexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // The word must be given in capitals, because the text is folded before the comparison.
    static bool StartsWithFolded(const std::string& text, std::size_t at, const char* word)
    {
        const std::size_t n = std::strlen(word);
        return text.size() >= at + n && Fold(text.substr(at, n)) == word;
    }

    void ValueLine(const std::string& line)
    {
        if (current == nullptr)
            Fail(index, "a value outside a key");
        std::size_t at = 0;
        std::string name;
        // The @ stands for the default value, kept under the empty name; RegQueryValueExA looks
        // there too when its name is null or empty.
        if (line[0] == '@')
            at = 1;
        else
            name = Quoted(line, &at);
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
            ++at;
        if (at >= line.size() || line[at] != '=')
            Fail(index, "= expected after the value name");
        ++at;
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
            ++at;
        const std::string rest = Trim(line.substr(at));

        if (rest == "-") {
            current->values.erase(Fold(name));
            return;
        }
        if (!rest.empty() && rest[0] == '"') {
            std::size_t end = 0;
            const std::string text = Quoted(rest, &end);
            // The rest was trimmed before, so anything left after the closing quote is more than
            // blanks.
            if (end != rest.size())
                Fail(index, "text after the closing quote");
            current->values[Fold(name)] = Value{REG_SZ, text + std::string(1, '\0')};
            return;
        }
        if (StartsWithFolded(rest, 0, "DWORD:")) {
            const std::string digits = rest.substr(6);
            // Eight digits are 32 bits, so the shifts below lose nothing. As an example, dword:1f
            // gives 31, stored as 1F 00 00 00.
            if (digits.empty() || digits.size() > 8)
                Fail(index, "dword: takes 1 to 8 hex digits");
            DWORD number = 0;
            for (char c : digits) {
                const int d = HexDigit(c);
                if (d < 0)
                    Fail(index, "dword: takes 1 to 8 hex digits");
                number = number << 4 | static_cast<DWORD>(d);
            }
            const char bytes[4] = {static_cast<char>(number & 0xFF), static_cast<char>((number >> 8) & 0xFF),
                                   static_cast<char>((number >> 16) & 0xFF),
                                   static_cast<char>((number >> 24) & 0xFF)};
            current->values[Fold(name)] = Value{REG_DWORD, std::string(bytes, 4)};
            return;
        }
        if (StartsWithFolded(rest, 0, "HEX")) {
            std::size_t i = 3;
            // Plain hex: means binary data. A type in brackets replaces it and is read as hex, so
            // hex(a): gives type 10.
            DWORD type = REG_BINARY;
            if (i < rest.size() && rest[i] == '(') {
                ++i;
                const std::size_t close = rest.find(')', i);
                if (close == std::string::npos || close == i || close - i > 8)
                    Fail(index, "hex(t): takes a type of 1 to 8 hex digits");
                type = 0;
                for (; i < close; ++i) {
                    const int d = HexDigit(rest[i]);
                    if (d < 0)
                        Fail(index, "hex(t): takes a type of 1 to 8 hex digits");
                    type = type << 4 | static_cast<DWORD>(d);
                }
                ++i;
            }
            if (i >= rest.size() || rest[i] != ':')
                Fail(index, "hex values start with hex: or hex(t):");
            // The bytes are stored as written, with no terminator added for string types. HexBytes
            // may read further lines, so the index can have moved when it returns.
            current->values[Fold(name)] = Value{type, HexBytes(rest.substr(i + 1))};
            return;
        }
        Fail(index, "a value is \"text\", dword:, hex:, hex(t): or -");
    }

    // bb,bb,... where a line ending in a backslash goes on in the next line.
    std::string HexBytes(std::string text)
    {
        std::string bytes;
        for (;;) {
            text = Trim(text);
            bool more = false;
            // The backslash is taken off before the bytes are read. "01,\" followed by "02" on the
            // next line gives the two bytes 01 and 02.
            if (!text.empty() && text.back() == '\\') {
                more = true;
                text.pop_back();
                text = Trim(text);
            }
            std::size_t i = 0;
            while (i < text.size()) {
                const int high = HexDigit(text[i]);
                if (high < 0)
                    Fail(index, "bad hex byte");
                int value = high;
                ++i;
                // A byte has one or two digits: "1,a0" gives 01 and A0. A third digit in a row
                // fails at the comma test below.
                if (i < text.size() && HexDigit(text[i]) >= 0)
                    value = value << 4 | HexDigit(text[i++]);
                bytes += static_cast<char>(value);
                while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
                    ++i;
                if (i < text.size()) {
                    if (text[i] != ',')
                        Fail(index, "hex bytes are separated by commas");
                    ++i;
                    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
                        ++i;
                    // A comma may end the text only when another line follows, and a line that
                    // goes on must end in one. Empty text without a continuation gives no bytes.
                    if (i == text.size() && !more)
                        Fail(index, "a comma ends the hex bytes");
                } else if (more) {
                    Fail(index, "a comma must come before the line break");
                }
            }
            if (!more)
                return bytes;
            // Moves the index shared with Apply. Past the end it is one too high, so the error
            // names the last line there is.
            if (++index >= lines.size())
                Fail(index - 1, "the hex bytes go on past the end of the file");
            text = lines[index];
        }
    }

    std::vector<std::string> lines;
    std::size_t index = 0;
    Key* current = nullptr;
};

} // namespace

void LoadRegText(const std::string& text) { RegFileReader(text).Apply(); }

void LoadRegFile(const std::string& hostPath)
{
    // Binary mode hands over the bytes unchanged; the reader takes off carriage returns itself.
    std::ifstream in(hostPath, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read registry file " + hostPath);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    LoadRegText(bytes.str());
}

} // namespace standin

using namespace standin;

LONG WINAPI RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM desired, PHKEY result)
{
    // Declared first, so it is destroyed last: the strings and the handle below are both made and
    // freed at the raised depth.
    const standin::OwnWork own;
    Handle base;
    // A bad handle is only noted here, so that an injected fault can take precedence. Its path is
    // then empty apart from the subkey.
    const bool valid = Resolve(key, &base);
    const std::string sub = subKey ? subKey : "";
    std::string path = base.path;
    if (!sub.empty()) {
        path += '\\';
        // The trailing backslash is dropped, so "Software\" and "Software" ask about the same
        // fault path, HKEY_CURRENT_USER\Software under that root.
        path += sub.back() == '\\' ? sub.substr(0, sub.size() - 1) : sub;
    }
    LONG code = 0;
    if (Faulted("RegOpenKeyExA", path, &code))
        return code;
    if (!valid)
        return ERROR_INVALID_HANDLE;
    if (result == nullptr || options != 0)
        return ERROR_INVALID_PARAMETER;
    // Any right outside KEY_READ is refused before the path is looked at, so a request to write
    // gets this answer for a missing key too.
    if ((desired & ~static_cast<REGSAM>(KEY_READ)) != 0)
        return ERROR_ACCESS_DENIED;
    std::vector<std::string> names;
    if (!SplitKeyPath(sub, &names))
        return ERROR_BAD_PATHNAME;
    // The base is checked by itself first, to tell a base key that was removed from a subkey that
    // is not there.
    if (Find(base.machine, base.components) == nullptr)
        return ERROR_KEY_DELETED;
    // The components run from the root, not from the base handle, so the new handle keeps working
    // after the base is closed. An empty subkey gives a second handle to the same key.
    Handle opened{base.machine, base.components, path};
    for (const auto& name : names)
        opened.components.push_back(Fold(name));
    if (Find(opened.machine, opened.components) == nullptr)
        return ERROR_FILE_NOT_FOUND;
    // An id is used up only when the open succeeds, and *result is not written before that.
    const std::uintptr_t id = nextHandle;
    nextHandle += 4;
    Reg().handles[id] = opened;
    *result = reinterpret_cast<HKEY>(id);
    return ERROR_SUCCESS;
}

LONG WINAPI RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                             LPDWORD dataSize)
{
    const standin::OwnWork own;
    Handle handle;
    const bool valid = Resolve(key, &handle);
    const std::string name = valueName ? valueName : "";
    LONG code = 0;
    if (Faulted("RegQueryValueExA", handle.path + "\\" + name, &code))
        return code;
    if (!valid)
        return ERROR_INVALID_HANDLE;
    // A buffer needs a size, but a null buffer may come with a null size, to ask only for the type
    // or whether the value exists.
    if (reserved != nullptr || (data != nullptr && dataSize == nullptr))
        return ERROR_INVALID_PARAMETER;
    Key* found = Find(handle.machine, handle.components);
    if (found == nullptr)
        return ERROR_KEY_DELETED;
    auto it = found->values.find(Fold(name));
    if (it == found->values.end())
        return ERROR_FILE_NOT_FOUND;
    const Value& value = it->second;
    const DWORD needed = static_cast<DWORD>(value.data.size());
    // Written before the buffer is looked at, so the caller gets the type even with
    // ERROR_MORE_DATA.
    if (type != nullptr)
        *type = value.type;
    if (data == nullptr) {
        if (dataSize != nullptr)
            *dataSize = needed;
        return ERROR_SUCCESS;
    }
    // With "abc" stored as 4 bytes and a buffer of 3, the caller gets abc without a terminator and
    // a size of 4. The copy must come before the size is overwritten, as it uses the old one.
    if (*dataSize < needed) {
        // The platform leaves the buffer undefined; the first bytes without a
        // terminator are the worst a caller can meet.
        std::memcpy(data, value.data.data(), *dataSize);
        *dataSize = needed;
        return ERROR_MORE_DATA;
    }
    std::memcpy(data, value.data.data(), needed);
    *dataSize = needed;
    return ERROR_SUCCESS;
}

LONG WINAPI RegCloseKey(HKEY key)
{
    const standin::OwnWork own;
    // Closing a predefined key succeeds and changes nothing, also for those that have no tree
    // here.
    const bool predefined = key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE ||
                            key == HKEY_USERS;
    auto it = Reg().handles.find(reinterpret_cast<std::uintptr_t>(key));
    const bool open = it != Reg().handles.end();
    // Copied before the entry is erased, because the fault check below still needs it.
    const std::string path = open ? it->second.path : std::string();
    // The handle goes before the fault check, so a close that is made to fail has still released
    // it and OpenKeys no longer counts it.
    if (open)
        Reg().handles.erase(it);
    LONG code = 0;
    if (Faulted("RegCloseKey", path, &code))
        return code;
    if (predefined || open)
        return ERROR_SUCCESS;
    return ERROR_INVALID_HANDLE;
}
