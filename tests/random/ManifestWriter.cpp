/*
 * Turns a random set into manifest text and works out the line numbers a refusal must name. Text
 * gathers lines together with a fault flag for each, in the order keys, files with the extra lines
 * among them, or keys last. Only when the list is complete does it resolve the set's fault marks
 * to numbers counted from 1, and then it joins the lines. It writes into the set as well: each
 * file's line and faultLines hold good for the text just returned. Every choice of style comes
 * from the set's seed, so the same set gives the same text.
 */
#include "tests/random/ManifestWriter.h"

#include <algorithm>
#include <vector>

#include "tests/random/Dice.h"
#include "tests/random/NameMaker.h"

namespace {

// The key must consist of capitals only, since the case is changed by plain arithmetic. The mixed
// form lowers every second letter: MODE becomes MoDe.
std::string KeyWord(Dice& dice, const std::string& key)
{
    switch (dice.Below(3)) {
    case 0: return key;
    case 1: { std::string lower = key; for (char& c : lower) c = static_cast<char>(c - 'A' + 'a'); return lower; }
    default: { std::string mixed = key; for (std::size_t i = 1; i < mixed.size(); i += 2) mixed[i] = static_cast<char>(mixed[i] - 'A' + 'a'); return mixed; }
    }
}

// With some set, the empty choice becomes one blank, so the pack word and the host name never run
// together.
std::string Blanks(Dice& dice, bool some) { return dice.Pick(std::vector<std::string>{some ? " " : "", " ", "  ", "\t", " \t "}); }

// The key a key line sets, in capitals ("" for another line).
std::string KeyOf(const std::string& line)
{
    // The first '=' ends the key, so a value that holds '=' itself does not hide it.
    const auto equals = line.find('=');
    if (equals == std::string::npos)
        return "";
    std::string key = line.substr(0, equals);
    key.erase(0, key.find_first_not_of(" \t"));
    key.erase(key.find_last_not_of(" \t") + 1);
    return NameMaker::Upper(key);
}

} // namespace

std::string ManifestWriter::Text(RandomSet& set, const std::string& projectFolder)
{
    Dice style(set.seed * 31 + 7);
    std::vector<std::string> lines;
    // Runs parallel to lines; add is the one place that extends both.
    std::vector<bool> atFault;
    auto add = [&](const std::string& line, bool fault = false) {
        lines.push_back(line);
        atFault.push_back(fault);
    };
    add("# a random set, seed " + std::to_string(set.seed));

    std::vector<std::string> keyLines;
    const std::pair<const char*, const std::string*> keys[] = {
        {"APPNAME", &set.appName}, {"REGISTRY", &set.registry}, {"ZELVANREGISTRY", &set.zelvan}, {"MODE", &set.mode}};
    for (const auto& [key, value] : keys)
        if (!value->empty())
            keyLines.push_back(KeyWord(style, key) + Blanks(style, false) + "=" + Blanks(style, false) + *value);
    for (std::size_t i = keyLines.size(); i > 1; --i)
        std::swap(keyLines[i - 1], keyLines[style.Below(i)]);
    if (!set.keysLast)
        for (const std::string& line : keyLines)
            add(line);
    if (style.Chance(50))
        add("");

    // Goes one step past the last file, so that extra lines placed at the end are written too.
    for (std::size_t i = 0; i <= set.files.size(); ++i) {
        for (const RandomSet::ExtraLine& extra : set.extraLines)
            if (extra.before == i)
                add(extra.text, extra.atFault);
        if (i == set.files.size())
            break;
        const auto folderLine = std::find_if(set.folderLines.begin(), set.folderLines.end(),
                                             [&](const RandomSet::FolderLine& line) { return line.first == i; });
        if (folderLine != set.folderLines.end()) {
            // Each file line and folder line has dice of its own, from the seed and its index. A
            // change to one line's decoration therefore leaves the other lines' looks alone.
            Dice decor(set.seed * 1000003 + i * 7919 + 2);
            std::string line = folderLine->pack + Blanks(decor, true) + (decor.Chance(10) ? projectFolder + "/" : "") + folderLine->file;
            if (!folderLine->install.empty())
                line += Blanks(decor, false) + ">" + Blanks(decor, false) + folderLine->install;
            add(line);
            for (std::size_t j = i; j < i + folderLine->count; ++j)
                set.files[j].line = static_cast<int>(lines.size());
            // The files the folder line covers get no lines of their own. The loop's own ++i makes
            // up for the - 1, so count must be at least 1, or the loop would stay at this file.
            i += folderLine->count - 1;
            continue;
        }
        NewFile& file = set.files[i];
        Dice decor(set.seed * 1000003 + i * 7919 + 1);
        if (decor.Chance(8))
            add(decor.Pick(std::vector<std::string>{"", "# a comment", "; another", "   # indented", "\t"}));
        std::string line = (decor.Chance(15) ? Blanks(decor, true) : "") + file.pack + Blanks(decor, true);
        line += decor.Chance(10) ? projectFolder + "/" + file.hostName : file.hostName;
        // The medium name is the third field, so giving one forces the install name to be written;
        // alone after '>', it would be read as the install name.
        if (file.installWritten || !file.mediumName.empty()) {
            std::string install = file.installName;
            if (file.slashes)
                std::replace(install.begin(), install.end(), '\\', '/');
            line += Blanks(decor, false) + ">" + Blanks(decor, false) + install;
        }
        if (!file.mediumName.empty())
            line += Blanks(decor, false) + ">" + Blanks(decor, false) + file.mediumName;
        file.line = static_cast<int>(lines.size()) + 1;
        add(line);
    }
    if (set.keysLast)
        for (const std::string& line : keyLines)
            add(line);

    // Starts afresh, so that writing the same set twice does not pile up old numbers.
    set.faultLines.clear();
    if (set.faultNoLine)
        set.faultLines.push_back(0);
    for (std::size_t n = 0; n < lines.size(); ++n)
        if (atFault[n])
            set.faultLines.push_back(static_cast<int>(n) + 1);
    if (set.faultFile >= 0)
        set.faultLines.push_back(set.files[static_cast<std::size_t>(set.faultFile)].line);
    if (set.faultFile2 >= 0)
        set.faultLines.push_back(set.files[static_cast<std::size_t>(set.faultFile2)].line);
    if (!set.faultKey.empty()) { // the key's last line: the one given again, or the only one
        int last = 0;
        // Searches the finished lines, because shuffling, keysLast and extra lines decide only now
        // where the key stands.
        for (std::size_t n = 0; n < lines.size(); ++n)
            if (KeyOf(lines[n]) == set.faultKey)
                last = static_cast<int>(n) + 1;
        set.faultLines.push_back(last);
    }

    // The BOM comes before the seed comment, which is always the first line, so it never touches a
    // key. Neither it nor CR LF changes the line numbers.
    std::string text = set.bom ? "\xEF\xBB\xBF" : "";
    for (const std::string& line : lines)
        text += line + (set.crlf ? "\r\n" : "\n");
    return text;
}
