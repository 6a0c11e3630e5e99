/*
 * Builds a manifest from file paths handed over one at a time and reads it back before giving it
 * out. The constructor settles how source files are named, Add puts a path through a chain of
 * checks and keeps a line if all pass, CheckCount judges the total, and Text joins keys and lines.
 * Problems with a file go to the shared DiffReport and do not stop the run, so the caller has to
 * look at its refusals before using the text. CheckCount and Text belong after the last Add.
 */
#include "tools/update-media/diff/DiffManifest.h"

#include <algorithm>
#include <filesystem>

#include "tools/update-media/manifest/Manifest.h"
#include "tools/update-media/manifest/ShortInstallName.h"
#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/base/MediaFiles.h"
#include "tools/update-media/base/MediaText.h"
#include "tools/update-media/set/MediumNames.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t MaxInfoLine = 259; // the engine reads info-file lines of up to 259 bytes

std::string WithBackslashes(std::string name)
{
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

// The folder a manifest's relative FILE paths start from, as ReadManifest
// takes it.
std::string FolderOf(const std::string& manifest)
{
    // "up/m.txt" gives "up", "m.txt" gives ".", and "/m.txt" gives "/" rather than an empty
    // string.
    const auto slash = manifest.rfind('/');
    return slash == std::string::npos ? std::string(".") : manifest.substr(0, slash == 0 ? 1 : slash);
}

std::string WithoutFinalSlash(std::string path)
{
    // The size test keeps the root folder "/" from becoming empty.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool HoldsControlCharacter(const std::string& text)
{
    // The cast matters where char is signed: the bytes of a UTF-8 letter beyond ASCII would be
    // negative there and count as below 0x20.
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

} // namespace

// Tries the value out: it writes a minimal manifest around it, runs the real parser and compares
// what comes back, so the rules for values are not repeated here. Any key but the first three
// named below is looked up as MODE.
std::string DiffManifest::ValueProblem(const char* key, const std::string& value)
{
    if (value.empty())
        return "the value is empty";
    // Asked before the text is built, since a line break in the value would start a second
    // manifest line.
    if (HoldsControlCharacter(value))
        return "the value holds a control character";
    // The reader's own rules: the value on line 1, the other required keys after it.
    const std::string name = std::string(key);
    std::string text = name + " = " + value + "\n";
    if (name != "APPNAME")
        text += "APPNAME = A\n";
    if (name != "REGISTRY")
        text += "REGISTRY = R\n";
    Manifest read;
    try {
        read = ParseManifest(text, "-", "");
    } catch (const MediaError& error) {
        const std::string message = error.message;
        const std::string where = Where("-", 1);
        return message.compare(0, where.size(), where) == 0 ? message.substr(where.size()) : message;
    }
    const ManifestValue& given = name == "APPNAME" ? read.appName : name == "REGISTRY" ? read.registry
                                 : name == "ZELVANREGISTRY" ? read.zelvanRegistry : read.mode;
    std::string expected;
    // The parser's text is compared in code page 949, so the UTF-8 value is converted first. "
    // Title" would come back as "Title" and be reported.
    if (!ToCp949(value, expected) || given.text != expected)
        return "the value starts or ends with a blank, which the manifest reader drops";
    return std::string();
}

DiffManifest::DiffManifest(const Keys& keys, const std::string& newRoot, const std::string& outPath, DiffReport& report)
    : keys(keys), newRoot(newRoot), outPath(outPath), report(report)
{
    std::error_code error;
    if (outPath.empty()) {
        // This works on the spelling of the path alone, so symbolic links in it stay as the maker
        // wrote them.
        const fs::path absolute = fs::absolute(HostPath(newRoot), error);
        if (error)
            throw MediaError("%scannot tell its absolute path: %s", Where(newRoot).c_str(), error.message().c_str());
        filePrefix = WithoutFinalSlash(absolute.lexically_normal().generic_u8string());
        return;
    }
    // Only the folder is resolved, as the manifest itself need not exist yet. Both paths are made
    // canonical because lexically_relative compares text: with symbolic links left in, its ".."
    // steps could lead elsewhere.
    const fs::path folder = fs::canonical(HostPath(FolderOf(outPath)), error);
    if (error)
        throw MediaError("%sno such folder for the manifest: %s", Where(FolderOf(outPath)).c_str(), error.message().c_str());
    const fs::path release = fs::canonical(HostPath(newRoot), error);
    if (error)
        throw MediaError("%s%s", Where(newRoot).c_str(), error.message().c_str());
    // With the manifest in /home/maker/up and NEW at /home/maker/v1.1 this gives "../v1.1".
    const fs::path relative = release.lexically_relative(folder);
    // Another drive (Windows): no relative path leads there.
    filePrefix = relative.empty() ? release.generic_u8string() : relative.generic_u8string();
    // NEW is the manifest's own folder, so files are named by their bare path below it.
    if (filePrefix == ".")
        filePrefix.clear();
}

std::string DiffManifest::FileText(const std::string& path) const
{
    if (filePrefix.empty())
        return path;
    // The prefix ends in '/' when NEW is the root folder, and a second one must not be added.
    return filePrefix.back() == '/' ? filePrefix + path : filePrefix + "/" + path;
}

// The checks run in a fixed order and the first that fails ends the work on this file, so a file
// is refused at most once here. Later checks rely on the code page 949 name that an earlier one
// fills in.
void DiffManifest::Add(const std::string& path)
{
    // Counted before any check, so refused files count towards the limit too.
    ++files;
    const std::string shown = MediumNames::Shown(newRoot + "/" + path);
    const std::string install = WithBackslashes(path);
    Line line;
    line.path = path;
    if (path.find('\\') != std::string::npos) {
        report.Refuse(shown + ": its name holds a backslash, which Windows reads as a folder's end: the engine would install it as " +
                      install + ", in folders that are not NEW's");
        return;
    }
    if (!ToCp949(install, line.installName)) {
        report.Refuse(shown + ": its name is not UTF-8 or holds a character that code page 949 cannot write, and the engine "
                              "names files in code page 949");
        return;
    }
    if (const std::string problem = NameProblem(line.installName); !problem.empty()) {
        report.Refuse(shown + ": the install name " + install + " " + problem);
        return;
    }
    const std::string file = FileText(path);
    // The whole FILE is tested, prefix included, so a '>' in a folder above NEW refuses the files
    // as well. '>' separates the fields of a line, and a leading blank would be lost after "auto
    // ".
    if (!MediumNames::IsUtf8(file) || HoldsControlCharacter(file) || file.find('>') != std::string::npos || file[0] == ' ') {
        report.Refuse(shown + ": a manifest line cannot name " + MediumNames::Shown(file) +
                      " (a FILE is UTF-8, holds no control character and no '>', and starts with no blank)");
        return;
    }
    // Next hands out a name and remembers it, so it is called once a file and after the checks
    // that need no medium name.
    const MediumNameChooser::Choice medium = mediumNames.Next(line.installName);
    // The shortest line build can write for it: on one disk, not packed.
    const std::string infoLine = "1:" + medium.name + (medium.name != line.installName ? ">" + line.installName : std::string());
    // Measured in code page 949 bytes: "1:MAPS.DAT>DATA\MAPS.DAT" has 24.
    if (infoLine.size() > MaxInfoLine) {
        report.Refuse(shown + ": its line in the info file would be longer than the " + std::to_string(MaxInfoLine) +
                      " bytes the engine reads (" + infoLine.substr(0, 40) + "...)");
        return;
    }
    // Compares with the lines kept so far, in both directions, because either name may be the
    // short form of the other. The direction found also decides the order of the names given to
    // Reason.
    for (const Line& other : lines) {
        const bool shortOfOther = ShortInstallName::MayName(line.installName, other.installName);
        if (shortOfOther || ShortInstallName::MayName(other.installName, line.installName)) {
            report.Refuse(MediumNames::Shown(newRoot + "/" + other.path) + " and " + shown + ": " +
                          (shortOfOther ? ShortInstallName::Reason(line.installName, other.installName)
                                        : ShortInstallName::Reason(other.installName, line.installName)));
            return;
        }
    }
    // From here on lines stops growing, which also bounds the loop above; the checks still run for
    // later files, so their problems are reported.
    if (files > Manifest::MaxFiles)
        return; // counted, and refused once at the end
    line.text = "auto " + file + " > " + install;
    // The third field is written only for a name of the chooser's own. Otherwise mediumName stays
    // empty, which is what Text expects to read back.
    if (medium.own) {
        line.mediumName = medium.name;
        line.text += " > " + medium.name;
    }
    lines.push_back(line);
}

void DiffManifest::CheckCount()
{
    if (files <= static_cast<std::size_t>(Manifest::MaxFiles))
        return;
    report.Refuse("the update brings " + Grouped(files) + " files, more than the " + std::to_string(Manifest::MaxFiles) +
                  " that an info file holds: make two updates of at most " + std::to_string(Manifest::MaxFiles) +
                  " files each, for the user to run one after the other (the first from OLD to a release between the two, the "
                  "second from that release to NEW)");
}

std::string DiffManifest::Text() const
{
    std::string text = "# Made by update-media diff: the files of the new release that the installed one\n"
                       "# lacks or whose bytes differ, in byte order of their paths.\n";
    text += "APPNAME = " + keys.appName + "\n";
    text += "REGISTRY = " + keys.registry + "\n";
    if (!keys.zelvanRegistry.empty())
        text += "ZELVANREGISTRY = " + keys.zelvanRegistry + "\n";
    if (!keys.mode.empty())
        text += "MODE = " + keys.mode + "\n";
    if (!lines.empty())
        text += "\n";
    for (const Line& line : lines)
        text += line.text + "\n";

    // Read back as build will read it: every line names its file of NEW.
    const std::string name = outPath.empty() ? std::string("(standard output)") : outPath;
    // Parsed with the folder that the relative FILE paths start from; for standard output they are
    // absolute and need none.
    const Manifest read = ParseManifest(text, name, outPath.empty() ? std::string() : FolderOf(outPath));
    bool same = read.files.size() == lines.size();
    for (std::size_t i = 0; same && i < lines.size(); ++i) {
        std::error_code error;
        // The source is compared as a file, not as text, since "../v1.1/A.DAT" and the path
        // through newRoot are spelled differently. If either cannot be looked up, equivalent
        // returns false and the manifest is rejected.
        same = read.files[i].installName == lines[i].installName && read.files[i].mediumName == lines[i].mediumName &&
               fs::equivalent(HostPath(read.files[i].sourcePath), HostPath(newRoot + "/" + lines[i].path), error);
    }
    if (!same)
        throw MediaError("the manifest made does not read back as meant (a fault of update-media itself):\n%s", text.c_str());
    return text;
}
