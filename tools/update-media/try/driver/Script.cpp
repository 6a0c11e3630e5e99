/*
 * Turns a scenario's script into the list of actions the driver carries out. ReadScript loads the
 * whole file as bytes, converts it to UTF-16 in one go and then cuts it into lines, so a character
 * is never split at a buffer's edge. Each line is trimmed, parted into verb and rest, and either
 * becomes one Action or ends the reading with an error. The two conversions also serve the
 * driver's other code.
 */
#include "Script.h"

#include <windows.h>

#include <cstdio>
#include <stdexcept>

std::wstring FromUtf8(const std::string& text)
{
    // An empty text has to return here: the Windows call fails when given a length of 0.
    if (text.empty())
        return std::wstring();
    // The first call only measures. As the length is passed explicitly, no closing null is
    // counted, and out gets exactly the characters converted.
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], length);
    return out;
}

std::string ToUtf8(const std::wstring& text)
{
    if (text.empty())
        return std::string();
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], length, nullptr, nullptr);
    return out;
}

namespace {

std::string ReadWholeFile(const std::wstring& path)
{
    FILE* file = _wfopen(path.c_str(), L"rb");
    if (file == nullptr)
        throw std::runtime_error("cannot open the script " + ToUtf8(path));
    std::string bytes;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, got);
    std::fclose(file);
    return bytes;
}

std::wstring Trim(const std::wstring& text)
{
    // The file is read in binary mode, so lines ending in CR LF still carry the CR here.
    const auto first = text.find_first_not_of(L" \t\r");
    if (first == std::wstring::npos)
        return std::wstring();
    const auto last = text.find_last_not_of(L" \t\r");
    return text.substr(first, last - first + 1);
}

} // namespace

std::vector<Action> ReadScript(const std::wstring& path)
{
    const std::wstring all = FromUtf8(ReadWholeFile(path));
    std::vector<Action> actions;
    std::size_t at = 0;
    int lineNumber = 0;
    // at may equal the size, so a last line without a newline is read too; size + 1 ends the loop.
    while (at <= all.size()) {
        const auto end = all.find(L'\n', at);
        const std::wstring line = Trim(all.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at));
        at = end == std::wstring::npos ? all.size() + 1 : end + 1;
        ++lineNumber;
        if (line.empty() || line[0] == L'#')
            continue;
        // "click 12" gives the verb "click" and the rest "12"; without a space the whole line is
        // the verb.
        const auto blank = line.find(L' ');
        const std::wstring verb = line.substr(0, blank);
        const std::wstring rest = blank == std::wstring::npos ? std::wstring() : Trim(line.substr(blank + 1));
        Action action{Action::Click, 0, std::wstring(), lineNumber};
        if (verb == L"click" && !rest.empty() && rest.find_first_not_of(L"0123456789") == std::wstring::npos) {
            action.id = std::stoi(rest);
        } else if (verb == L"click-text" && !rest.empty()) {
            action.kind = Action::ClickText;
            action.text = rest;
        } else if (verb == L"type-ahead" && !rest.empty()) {
            action.kind = Action::TypeAhead;
            action.text = rest;
        } else if (verb == L"auto" && rest.empty()) {
            action.kind = Action::Auto;
        } else if (verb == L"disk" && !rest.empty()) {
            action.kind = Action::Disk;
            action.text = rest;
        } else {
            throw std::runtime_error("script line " + std::to_string(lineNumber) + " is not understood: " +
                                     ToUtf8(line));
        }
        actions.push_back(action);
    }
    return actions;
}
