/*
 * Turns the text of a manifest into checked entries for the info file and the disks. ParseManifest
 * runs one Reader over the text: Run cleans each line, Line picks KeyLine, FileLine or ReadLine by
 * its first word, and Finish checks what only the whole text can tell. A statement at fault throws
 * through Fail and Run keeps its message, so one pass gathers the faults of many lines. Files to
 * install, named singly or matched by a folder line, are counted by OverTheLimit, converted and
 * checked by InstallName, and compared by Add with those taken before. NameProblem holds the rules
 * for a single name and also serves callers outside.
 */
#include "tools/update-media/manifest/Manifest.h"

#include <map>
#include <sstream>

#include "engine/info/NameRule.h"

#include "tools/update-media/base/Cp949.h"
#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/base/MediaFiles.h"
#include "tools/update-media/base/MediaProblems.h"
#include "tools/update-media/base/MediaText.h"
#include "tools/update-media/manifest/FolderLine.h"
#include "tools/update-media/manifest/ShortInstallName.h"

namespace {

constexpr std::size_t MaxName = 259; // a name must fit a path buffer on its own

// Only blanks and tabs go; a text of nothing else becomes empty, which is what the callers test
// for to find a field left out.
std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool SameWord(const std::string& a, const char* b) { return UpperAscii(a) == UpperAscii(b); }

// Compares only the part before the first dot, whatever its case, since Windows takes "aux.tar.gz"
// for the device AUX as well.
bool IsDeviceName(const std::string& component)
{
    std::string stem = UpperAscii(component.substr(0, component.find('.')));
    // "NUL .txt" leaves "NUL " before the dot, which would match nothing with its blank.
    stem = Trim(stem);
    static const char* const devices[] = {"CON", "PRN", "AUX", "NUL", "CLOCK$"};
    for (const char* device : devices)
        if (stem == device)
            return true;
    // COM1 to COM9 and LPT1 to LPT9 match; "COM10" has five characters and passes, and so does
    // "COM0".
    return stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) && stem[3] >= '1' && stem[3] <= '9';
}

// The fields of a file line after its PACK word, split at '>'.
std::vector<std::string> SplitAtArrow(const std::string& text)
{
    // The result holds at least one field, so callers may read fields[0] without a test. "a > b"
    // gives "a" and "b"; "a >" gives "a" and an empty field, by which callers tell a '>' with
    // nothing after it from no '>' at all.
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const auto arrow = text.find('>', start);
        fields.push_back(Trim(text.substr(start, arrow == std::string::npos ? std::string::npos : arrow - start)));
        if (arrow == std::string::npos)
            return fields;
        start = arrow + 1;
    }
}

// The last part of a host path (after its last '/', or '\' on Windows).
std::string LastPart(const std::string& path)
{
#ifdef _WIN32
    const auto slash = path.find_last_of("/\\");
#else
    const auto slash = path.find_last_of('/');
#endif
    // "new/main.exe" has its slash at 3 and gives "main.exe"; a path without a separator is its
    // own last part.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Said of a FILE written with '\\' that names nothing here.
std::string BackslashHint(const std::string& written)
{
#ifdef _WIN32
    (void)written;
    return std::string();
#else
    return written.find('\\') == std::string::npos ? std::string() : " (on this computer '/' separates folders, not '\\')";
#endif
}

// On Windows a drive letter is enough: "C:new.txt" counts as absolute too, and the manifest's
// folder is not put before it.
bool IsAbsoluteHostPath(const std::string& path)
{
#ifdef _WIN32
    return (!path.empty() && (path[0] == '/' || path[0] == '\\')) || (path.size() > 1 && path[1] == ':');
#else
    return !path.empty() && path[0] == '/';
#endif
}

// folder (upper case) is one of the folders that path (upper case) lies in.
bool IsFolderOf(const std::string& folder, const std::string& path)
{
    // The backslash must stand right after the folder's name: "MAPS" is a folder of "MAPS\A.MAP"
    // but not of "MAPS2\A.MAP". The size is compared first, so the index lies inside path.
    return path.size() > folder.size() && path[folder.size()] == '\\' && path.compare(0, folder.size(), folder) == 0;
}

// Works on UTF-8, where the byte of '/' is never part of a longer character, so replacing single
// bytes cannot damage a name.
std::string WithBackslashes(std::string name)
{
    for (char& c : name)
        if (c == '/')
            c = '\\';
    return name;
}

// Holds the state of one parse. Nothing resets the manifest, the count or sameFiles, so each text
// needs a Reader of its own.
class Reader {
public:
    Reader(const std::string& name, const std::string& baseDir) : baseDir(baseDir) { manifest.name = name; }

    Manifest Run(const std::string& text)
    {
        std::istringstream lines(text);
        std::string line;
        int number = 0;
        while (std::getline(lines, line)) {
            ++number;
            if (number == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
                line.erase(0, 3);
            // getline takes the '\n' away but leaves the '\r' of a file with Windows line ends,
            // which Trim would not remove either.
            while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
                line.pop_back();
            // The first fault ends its line, so a line that throws gives one message here; the
            // files of a folder line are caught one by one in FolderFiles.
            try {
                Line(Trim(line), number);
            } catch (const MediaError& error) {
                problems.push_back(error.message); // the line is left out; the next ones are read all the same
            }
        }
        // Stands outside the try, so Finish adds its messages to problems itself instead of
        // calling Fail.
        Finish();
        return manifest;
    }

    // What was wrong with the lines left out, each "FILE:LINE: ...".
    std::vector<std::string> problems;

private:
    // The texts go in as arguments of "%s%s": they quote the manifest, and a '%' in a file name
    // must not be read as a format.
    [[noreturn]] void Fail(int line, const std::string& what) const
    {
        throw MediaError("%s%s", Where(manifest.name, line).c_str(), what.c_str());
    }

    void Line(const std::string& text, int line)
    {
        if (text.empty() || text[0] == '#' || text[0] == ';')
            return;
        // '=' ends the word as well, so "MODE=NORMAL" without blanks gives the word "MODE".
        const auto wordEnd = text.find_first_of(" \t=");
        const std::string word = text.substr(0, wordEnd);
        if (SameWord(word, "yes") || SameWord(word, "no") || SameWord(word, "auto")) {
            // Both cases must be refused before the substr below, which needs a real position.
            // "yes = x" is not a file line, though its first word is a PACK word.
            if (wordEnd == std::string::npos || text[wordEnd] == '=')
                Fail(line, "a file line is 'yes|no|auto FILE [> INSTALL-NAME [> MEDIUM-NAME]]'");
            FileLine(word, Trim(text.substr(wordEnd)), line);
            return;
        }
        if (SameWord(word, "read")) {
            if (wordEnd == std::string::npos || text[wordEnd] == '=')
                Fail(line, "a read line is 'read [disk N] FILE [> MEDIUM-NAME]'");
            ReadLine(Trim(text.substr(wordEnd)), line);
            return;
        }
        // The first '=' splits the line: "A = B = C" gives the key "A" and the value "B = C",
        // which KeyLine then refuses for its second '='.
        const auto equals = text.find('=');
        if (equals == std::string::npos)
            Fail(line, "expected 'KEY = VALUE', a file line 'yes|no|auto FILE [> INSTALL-NAME [> MEDIUM-NAME]]' or a read line "
                       "'read [disk N] FILE [> MEDIUM-NAME]'");
        KeyLine(Trim(text.substr(0, equals)), Trim(text.substr(equals + 1)), line);
    }

    // Stores the text only after every check has passed. A refused value leaves its slot with a
    // line number and an empty text, so Finish does not also call the key missing.
    void KeyLine(const std::string& key, const std::string& value, int line)
    {
        ManifestValue* slot = nullptr;
        const char* canonical = nullptr;
        static const char* const keys[] = {"APPNAME", "REGISTRY", "ZELVANREGISTRY", "MODE"};
        // Runs in step with keys: slots[i] takes the value of keys[i]. A new key needs a place in
        // both arrays, a higher bound in the loop and its name in the message below.
        ManifestValue* slots[] = {&manifest.appName, &manifest.registry, &manifest.zelvanRegistry, &manifest.mode};
        for (int i = 0; i < 4; ++i)
            if (SameWord(key, keys[i])) {
                slot = slots[i];
                canonical = keys[i];
            }
        if (slot == nullptr)
            Fail(line, "unknown key '" + key + "' (the keys are APPNAME, REGISTRY, ZELVANREGISTRY and MODE)");
        // Given looks at the line number, not the text, so a second line for a key is refused even
        // when the first one's value was.
        if (slot->Given())
            Fail(line, std::string(canonical) + " is given again (first on line " + std::to_string(slot->line) + ")");
        slot->line = line; // given, even when its value is refused below
        if (value.empty())
            Fail(line, std::string(canonical) + " has no value (leave the line out instead)");
        if (value.find('=') != std::string::npos)
            Fail(line, std::string("the value of ") + canonical + " must not hold '=': the engine would cut it there");
        std::string converted;
        if (!ToCp949(value, converted))
            Fail(line, std::string("the value of ") + canonical + " is not UTF-8 or holds a character that code page 949 cannot write");
        // Where char is signed, the bytes of a Korean character are negative and would all count
        // as control characters without the cast.
        for (char c : converted)
            if (static_cast<unsigned char>(c) < 0x20)
                Fail(line, std::string("the value of ") + canonical + " holds a control character");
        // The key and its '=' count too: for APPNAME that is 7 + 1, so a value of 251 bytes just
        // fits and one of 252 is refused.
        if (std::string(canonical).size() + 1 + converted.size() > MaxName)
            Fail(line, std::string("the line ") + canonical + "=... would be longer than the engine's 259-byte lines");
        // The tighter limit for this key: the line length alone would let REGISTRY have 259 - 9 =
        // 250 bytes.
        if (slot == &manifest.registry && converted.size() > 207)
            Fail(line, "the value of REGISTRY is longer than 207 bytes: the engine's registry key path would not hold it");
        slot->text = converted;
        slot->line = line;
        // Only a warning, because '#' may well belong to a title; the value is kept whole.
        if (LooksLikeAComment(value))
            manifest.warnings.push_back(Where(manifest.name, line) + "warning: the value of " + canonical + " is '" + value +
                                        "': a comment must stand on a line of its own, and the info file carries the whole value");
    }

    // A '#' or ';' after a blank: a comment at the end of the line, meant
    // or not ("Sample #2" too; not "C#").
    static bool LooksLikeAComment(const std::string& value)
    {
        // Starts at 1 because the test looks one character back; a value that begins with '#'
        // gives no warning by that first character.
        for (std::size_t i = 1; i < value.size(); ++i)
            if ((value[i] == '#' || value[i] == ';') && value[i - 1] == ' ') // a tab inside a value is refused
                return true;
        return false;
    }

    // Handles a line that names one file and passes folders and patterns on to FolderFiles. The
    // shape of the line is checked before the file is counted, so a line refused for its fields
    // does not count towards the limit.
    void FileLine(const std::string& pack, const std::string& rest, int line)
    {
        const std::vector<std::string> fields = SplitAtArrow(rest);
        if (fields.size() > 3)
            Fail(line, "too many '>': a file line is 'yes|no|auto FILE [> INSTALL-NAME [> MEDIUM-NAME]]'");
        if (fields[0].empty())
            Fail(line, "the file line names no FILE");
        // Holds with three fields too: "a > > b" is refused, so a MEDIUM-NAME can be given only
        // together with an INSTALL-NAME.
        if (fields.size() > 1 && fields[1].empty())
            Fail(line, "the INSTALL-NAME after '>' is empty");
        // Line lets only the three PACK words through, so what is neither yes nor no is auto.
        const PackChoice choice = SameWord(pack, "yes") ? PackChoice::Yes : SameWord(pack, "no") ? PackChoice::No : PackChoice::Auto;
        // Must come before the count below: FolderFiles counts each file it matches, and the line
        // itself would be counted on top.
        if (FolderLine::Is(fields[0])) {
            FolderFiles(choice, fields, line);
            return;
        }
        // Beyond the limit the names are no longer checked; the line only adds to the total that
        // Finish reports.
        if (OverTheLimit(line, fields[0]))
            return;
        ManifestFile file;
        file.line = line;
        file.pack = choice;
        file.writtenPath = fields[0];
        file.sourcePath = HostPathOf(fields[0]);

        std::string install = fields.size() > 1 ? fields[1] : std::string();
        if (install.empty())
            install = LastPart(fields[0]);
        try {
            file.installName = InstallName(WithBackslashes(install), install, std::string(), line);
        } catch (const MediaError& error) {
            // With an INSTALL-NAME written out, the fault lies in that name and a hint about FILE
            // would mislead.
            if (fields.size() > 1)
                throw;
            // The install name taken from a FILE written as on Windows.
            throw MediaError("%s%s", error.message, BackslashHint(fields[0]).c_str());
        }

        if (fields.size() > 2) {
            if (fields[2].empty())
                Fail(line, "the MEDIUM-NAME after the second '>' is empty");
            // Left empty when the line gives none; the default name is chosen later, not here.
            file.mediumName = WithBackslashes(fields[2]);
            if (!IsPrintableAscii(file.mediumName))
                Fail(line, "the medium name '" + fields[2] + "' must be printable ASCII");
            if (std::string problem = NameProblem(file.mediumName); !problem.empty())
                Fail(line, "the medium name '" + fields[2] + "' " + problem);
        }
        Add(file, install, std::string());
    }

    // A line whose FILE is a folder or a pattern: an entry for each file
    // it matches, installed below the folder its INSTALL-NAME names.
    void FolderFiles(PackChoice choice, const std::vector<std::string>& fields, int line)
    {
        if (fields.size() > 2)
            Fail(line, "a folder line takes no MEDIUM-NAME: build gives each of its files a name on the medium");
        std::string folder = fields.size() > 1 ? fields[1] : std::string();
        // One separator at the end is dropped: "MAPS\" becomes "MAPS". A lone "\" becomes empty
        // and is refused below, and "MAPS\\" keeps one backslash, which NameProblem reports as an
        // empty folder part.
        if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/'))
            folder.pop_back();
        std::string folderName;
        if (fields.size() > 1) {
            if (folder.empty())
                Fail(line, "the INSTALL-NAME of a folder line names a folder: leave '> " + fields[1] + "' out to install into the install folder itself");
            // folderName serves only this check, so that a bad folder is told once and not for
            // each file below it. The install names are built from the UTF-8 folder, because
            // InstallName converts the whole name itself.
            if (!ToCp949(WithBackslashes(folder), folderName))
                Fail(line, "the install folder '" + folder + "' is not UTF-8 or holds a character that code page 949 cannot write");
            if (std::string problem = NameProblem(folderName); !problem.empty())
                Fail(line, "the install folder '" + folder + "' " + problem);
        }
        std::vector<std::string> below;
        // Caught and raised again through Fail, which puts the manifest's name and the line in
        // front of the message.
        try {
            below = FolderLine(HostPathOf(fields[0])).Files();
        } catch (const MediaError& error) {
            Fail(line, error.message);
        }
        if (below.empty())
            Fail(line, fields[0] + " matches no file" + BackslashHint(fields[0]));
        // Must run before the first Add of this line, or a file that an earlier line names would
        // go unnoticed when it is matched here.
        KeyEarlierFiles();
        for (const std::string& path : below) {
            // Goes on instead of leaving the loop, so that the total in Finish's message covers
            // every match.
            if (OverTheLimit(line, FolderLine::FolderPart(fields[0]) + path))
                continue;
            ManifestFile file;
            file.line = line;
            file.pack = choice;
            file.lineFile = fields[0];
            file.belowFolder = path;
            file.writtenPath = FolderLine::FolderPart(fields[0]) + path;
            file.sourcePath = HostPathOf(file.writtenPath);
            // The folder "MAPS" and the path "a/b.map" give "MAPS\a\b.map"; without a folder the
            // name is "a\b.map".
            const std::string install = folder.empty() ? WithBackslashes(path) : WithBackslashes(folder) + "\\" + WithBackslashes(path);
            const std::string where = file.writtenPath + ": ";
            // A bad file is told and left out; the line's other files are read all the same.
            try {
                file.installName = InstallName(install, install, where, line);
                Add(file, install, where);
            } catch (const MediaError& error) {
                problems.push_back(error.message);
            }
        }
    }

    // An install name (UTF-8, backslashes) in code page 949, checked;
    // messages show it as shown and start with where.
    std::string InstallName(const std::string& name, const std::string& shown, const std::string& where, int line) const
    {
        // Converted first because NameProblem counts bytes of code page 949: a Korean syllable
        // takes three bytes in UTF-8 but two here.
        std::string converted;
        if (!ToCp949(name, converted))
            Fail(line, where + "the install name '" + shown + "' is not UTF-8 or holds a character that code page 949 cannot write");
        if (std::string problem = NameProblem(converted); !problem.empty())
            Fail(line, where + "the install name '" + shown + "' " + problem);
        return converted;
    }

    std::string HostPathOf(const std::string& written) const
    {
        // With the base folder "upd", "new/a.txt" becomes "upd/new/a.txt"; an absolute path, or an
        // empty base folder, leaves it as written.
        return IsAbsoluteHostPath(written) || baseDir.empty() ? written : baseDir + "/" + written;
    }

    // Adds a file after the checks that take every other file: an install
    // name given once, no file where another needs a folder, none that
    // Windows may take for the short name of another, and no file
    // of a folder line that another line names too.
    void Add(const ManifestFile& file, const std::string& install, const std::string& where)
    {
        // Windows does not tell case apart, so "Main.exe" and "MAIN.EXE" must meet as one name.
        const std::string key = UpperAscii(file.installName);
        // Compares with every file taken so far, so of two that clash the earlier stays and the
        // later is refused. OverTheLimit lets at most 512 files get here, which bounds this to 512
        // * 511 / 2 = 130816 comparisons.
        for (const ManifestFile& other : manifest.files) {
            const std::string otherKey = UpperAscii(other.installName);
            const std::string also = "line " + std::to_string(other.line) + (other.FromFolderLine() ? ", " + other.writtenPath : std::string());
            if (otherKey == key)
                Fail(file.line, where + "the install name '" + install + "' is given twice (also on " + also + ")");
            // A name cannot be a file of the installation and a folder of it at once.
            if (IsFolderOf(otherKey, key))
                Fail(file.line, where + "the install name '" + install + "' needs a folder " + Cp949ToUtf8(other.installName) + " where " +
                                    also + " installs a file");
            if (IsFolderOf(key, otherKey))
                Fail(file.line, where + "the install name '" + install + "' is a file where " + also + " needs a folder of that name");
            if (ShortInstallName::MayName(file.installName, other.installName))
                Fail(file.line, where + "the install name '" + install + "' and " + Cp949ToUtf8(other.installName) + " (" + also +
                                    ") meet: " + ShortInstallName::Reason(file.installName, other.installName));
            // MayName depends on the order of its arguments, so both orders are asked.
            if (ShortInstallName::MayName(other.installName, file.installName))
                Fail(file.line, where + "the install name '" + install + "' and " + Cp949ToUtf8(other.installName) + " (" + also +
                                    ") meet: " + ShortInstallName::Reason(other.installName, file.installName));
        }
        if (keyed) {
            const std::string same = FolderLine::SameFileKey(file.sourcePath);
            // A file without a key cannot be compared and is taken without this check.
            if (!same.empty()) {
                // The index is the place that push_back below gives this file. Fail can follow
                // only when the key was there already, so a new entry is not left pointing at a
                // file that was refused. An existing key keeps its first file.
                const auto [it, added] = sameFiles.emplace(same, manifest.files.size());
                const ManifestFile* other = added ? nullptr : &manifest.files[it->second];
                // Two lines of their own may install one file under two names.
                if (other != nullptr && (file.FromFolderLine() || other->FromFolderLine()))
                    Fail(file.line, where + "the same file as " + other->writtenPath + " on line " + std::to_string(other->line) +
                                        ": a file is matched once");
            }
        }
        manifest.files.push_back(file);
    }

    // From the first folder line on, every file is known by what it is on
    // this computer, so that a folder line takes none twice.
    void KeyEarlierFiles()
    {
        // A later folder line finds the work done: since the first one, Add has entered each file
        // as it came.
        if (keyed)
            return;
        keyed = true;
        for (std::size_t i = 0; i < manifest.files.size(); ++i)
            if (const std::string same = FolderLine::SameFileKey(manifest.files[i].sourcePath); !same.empty())
                sameFiles.emplace(same, i);
    }

    void Finish()
    {
        // Given is also true for a key whose value was refused, so one mistake does not give two
        // messages.
        if (!manifest.appName.Given())
            problems.push_back(Where(manifest.name) + "APPNAME is missing: the engine shows it in every question");
        if (!manifest.registry.Given())
            problems.push_back(Where(manifest.name) + "REGISTRY is missing: without it the engine finds no installation");
        // Counted once, over every line: a folder line counts each file it gives.
        if (counted > static_cast<std::size_t>(Manifest::MaxFiles))
            problems.push_back(Where(manifest.name, firstOver.line) + "the manifest brings " + std::to_string(counted) +
                               " files, more than the " + std::to_string(Manifest::MaxFiles) + " file lines an info file holds (the " +
                               std::to_string(Manifest::MaxFiles + 1) + "th, " + firstOver.writtenPath +
                               ", is on this line): make two updates of at most " + std::to_string(Manifest::MaxFiles) +
                               " files each, for the user to run one after the other");
    }

    // Counts a file that a line brings; true when it is beyond the 512 an
    // info file holds, and so only counted.
    bool OverTheLimit(int line, const std::string& writtenPath)
    {
        // Counts before comparing: the 512th file is still taken, and the 513th is the first
        // refused.
        if (++counted <= static_cast<std::size_t>(Manifest::MaxFiles))
            return false;
        // True once only, for the 513th file, whose line and path Finish names; later files just
        // raise the count.
        if (counted == static_cast<std::size_t>(Manifest::MaxFiles) + 1) {
            firstOver.line = line;
            firstOver.writtenPath = writtenPath;
        }
        return true;
    }

    // read [disk N] FILE [> MEDIUM-NAME]: a file for the user to read,
    // in the root of its disk as it is.
    void ReadLine(const std::string& rest, int line)
    {
        ManifestReadFile file;
        file.line = line;
        std::string path = rest;
        const auto wordEnd = rest.find_first_of(" \t");
        // "disk" is a keyword only when a number follows: "read disk 2 a.txt" puts a.txt on disk
        // 2, while "read disk image.txt" means a file called "disk image.txt".
        if (wordEnd != std::string::npos && SameWord(rest.substr(0, wordEnd), "disk")) {
            const std::string after = Trim(rest.substr(wordEnd));
            const std::string number = after.substr(0, after.find_first_of(" \t>"));
            if (!number.empty() && number.find_first_not_of("0123456789") == std::string::npos) {
                // The length is tested first, so stoi gets at most four digits and cannot
                // overflow. "0002" is disk 2; "0000" is refused.
                if (number.size() > 4 || std::stoi(number) == 0)
                    Fail(line, "the disk of a read line is a number from 1 to 9999, not " + number);
                file.disk = std::stoi(number);
                path = Trim(after.substr(number.size()));
            }
        }
        const std::vector<std::string> fields = SplitAtArrow(path);
        if (fields.size() > 2)
            Fail(line, "too many '>': a read line is 'read [disk N] FILE [> MEDIUM-NAME]'");
        if (fields[0].empty())
            Fail(line, "the read line names no FILE");
        if (fields.size() > 1 && fields[1].empty())
            Fail(line, "the MEDIUM-NAME after '>' is empty");
        file.writtenPath = fields[0];
        file.sourcePath = HostPathOf(fields[0]);
        const bool given = fields.size() > 1;
        const std::string name = given ? fields[1] : LastPart(fields[0]);
        // Added when the name comes from FILE itself, since the maker can then mend it without
        // renaming the file.
        const std::string hint = given ? std::string() : ": give it one after '>'";
        // A default name can fail here too: where only '/' separates folders, LastPart leaves a
        // backslash of FILE in the name.
        if (name.find_first_of("\\/") != std::string::npos)
            Fail(line, "the medium name '" + name + "' of a file to read must have no folder part: it lies in the disk's root");
        if (!IsPrintableAscii(name))
            Fail(line, "the medium name '" + name + "' must be printable ASCII" + hint);
        if (std::string problem = NameProblem(name); !problem.empty())
            Fail(line, "the medium name '" + name + "' " + problem + hint);
        // NameProblem allows 259 bytes, so this limit must be checked apart. The name is ASCII by
        // now, and its bytes are its characters.
        if (name.size() > 255)
            Fail(line, "the medium name '" + name + "' is longer than the 255 characters of a FAT long name" + hint);
        file.mediumName = name;
        // Files to read are neither counted by OverTheLimit nor compared by Add, because they are
        // not installed.
        manifest.readFiles.push_back(file);
    }

    Manifest manifest;
    std::string baseDir;
    std::size_t counted = 0; // the files the lines bring, those beyond the limit too
    ManifestFile firstOver;  // the first of those beyond it
    // Set by the first folder line; until then Add does not work out any SameFileKey.
    bool keyed = false;
    // Holds indexes into manifest.files rather than pointers, which would dangle when the vector
    // grows.
    std::map<std::string, std::size_t> sameFiles; // by SameFileKey, the first file of each
};

} // namespace

// Goes over the bytes first and the folder parts second, and returns the first fault found. The
// text continues a sentence that the caller begins with the name, such as "the install name 'X' is
// empty".
std::string NameProblem(const std::string& name)
{
    if (name.empty())
        return "is empty";
    if (name.size() > MaxName)
        return "is longer than 259 bytes";
    if (name[0] == '\\')
        return "must be relative (it starts with a backslash)";
    std::size_t i = 0;
    while (i < name.size()) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // A lead byte and its trail byte are passed over as one character, so the tests below look
        // at single-byte characters only.
        if (c >= 0x81 && c <= 0xFE && i + 1 < name.size()) {
            i += 2;
            continue;
        }
        if (c < 0x20)
            return "holds a control character";
        if (c == '/')
            return "holds '/', which Windows reads as a folder separator";
        if (std::string("<>:\"|?*=").find(static_cast<char>(c)) != std::string::npos)
            return std::string("holds '") + static_cast<char>(c) + "', which a file name cannot hold or the info file would misread";
        ++i;
    }
    std::size_t start = 0;
    for (;;) {
        // Splitting at the plain byte is right in code page 949, where no trail byte equals the
        // backslash. "MAPS\" gives "MAPS" and an empty last part, which is refused.
        const auto slash = name.find('\\', start);
        const std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty())
            return "has an empty folder part";
        // Stands before the test for a dot at the end, which would otherwise catch both with a
        // less fitting message.
        if (part == "." || part == "..")
            return "has a '.' or '..' part";
        // Windows drops dots and blanks at the end, so "A.TXT." would land on "A.TXT" and the name
        // would not be kept as given.
        if (part.back() == '.' || part.back() == ' ')
            return "has a part that ends in a dot or a blank";
        if (part.front() == ' ')
            return "has a part that starts with a blank";
        // Asked of each part, not just the last: a folder called "AUX" is refused as well.
        if (IsDeviceName(part))
            return "names a device ('" + part + "')";
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    // The engine's own rule, which the info file's every line must pass.
    if (!StaysInFolder(name.c_str()))
        return "could leave its folder or name a device, which the engine refuses";
    return std::string();
}

// Given a list, appends to it and leaves what it already holds, so a caller may gather the
// problems of several steps. The manifest returned then lacks the refused lines and may lack
// required keys, so the list must be looked at before the manifest is used.
Manifest ParseManifest(const std::string& text, const std::string& name, const std::string& baseDir, std::vector<std::string>* problems)
{
    Reader reader(name, baseDir);
    Manifest manifest = reader.Run(text);
    if (problems == nullptr)
        MediaProblems::RaiseAny(reader.problems);
    else
        problems->insert(problems->end(), reader.problems.begin(), reader.problems.end());
    return manifest;
}

Manifest ReadManifest(const std::string& path, std::vector<std::string>* problems)
{
    const std::string text = ReadHostFile(path);
    const auto slash = path.find_last_of(
#ifdef _WIN32
        "/\\"
#else
        "/"
#endif
    );
    // "upd/m.txt" gives the folder "upd" and "m.txt" gives ".". For "/m.txt" the slash itself is
    // kept, since an empty folder would mean that no prefix is wanted.
    return ParseManifest(text, path, slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash), problems);
}
