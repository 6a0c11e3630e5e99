/*
 * Verifies one set of update media from start to end and returns the tally of errors and warnings.
 * Run reports the media, looks for the programs, then has the engine's own parser read the info
 * file into info, which the value and entry checks read afterwards. Those checks depend on a
 * successful parse, while the disk sizes and the summary come in either case. The EntryCheck made
 * in Run gathers the files in use as entries are checked, so unused files can be listed only after
 * the last entry.
 */
#include "tools/update-media/verify/Verifier.h"

#include <cstring>
#include <filesystem>

#include "common/Paths.h"
#include "engine/io/Exception.h"
#include "engine/shell/Globals.h"
#include "tools/update-media/base/Cp949.h"
#include "tools/update-media/base/HostInput.h"
#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/base/MediaFiles.h"
#include "tools/update-media/base/MediaText.h"
#include "tools/update-media/manifest/InstallFolders.h"
#include "tools/update-media/manifest/InstallRoom.h"
#include "tools/update-media/manifest/ShortInstallName.h"
#include "tools/update-media/set/DiskNames.h"
#include "tools/update-media/set/MediumDrive.h"
#include "tools/update-media/set/MediumNames.h"
#include "tools/update-media/verify/DiskSizes.h"
#include "tools/update-media/verify/EntryCheck.h"
#include "tools/update-media/verify/InfoFileLines.h"

namespace fs = std::filesystem;

namespace {

// What the parser's fixed texts mean, for makers who read no Korean.
std::string Gloss(const char* message)
{
    // The limits are written out as text, so a change to the parser's limits has to be repeated
    // here by hand.
    static const std::pair<const char*, const char*> glosses[] = {
        {Messages::InfoFileBad, "a key other than APPNAME, REGISTRY, ZELVANREGISTRY and MODE"},
        {Messages::TooManyFiles, "more than 512 file lines"},
        {Messages::BadDiskNumber, "not DISKS:NAME, or a disk number out of range"},
        {Messages::TooManyDisks, "more than 19 disks in a list"},
        {Messages::BadFileSplit, "a file on two or more disks needs '>' and its install name"},
    };
    // Texts are compared by content, not by address. A null message matches nothing.
    for (const auto& gloss : glosses)
        if (message != nullptr && std::strcmp(message, gloss.first) == 0)
            return std::string(" (") + gloss.second + ")";
    // An unlisted message gets no gloss, so the caller can append the result unconditionally.
    return std::string();
}

// An entry with an empty destName is installed under the name it has on the media.
std::string InstalledName(const FileEntry& entry) { return entry.destName[0] != '\0' ? entry.destName : entry.sourceName; }

} // namespace

// Members are built in the order the class declares them: set needs progress, report needs both,
// and infoWhere reads set. options is kept as a reference, so the caller's object must outlive the
// Verifier.
Verifier::Verifier(const VerifyOptions& options, std::ostream& out, std::ostream& problems)
    : options(options), progress(options.shownAs), set(options.dirs, progress), report(set, progress, options.quiet, out, problems),
      infoWhere(set.Start().folder + "/" + MediaSet::InfoName)
{
}

std::string Verifier::At(int line) const { return Where(infoWhere, line); }

VerifyResult Verifier::Run()
{
    ReportMedia();
    CheckPrograms();
    EntryCheck entries(set, report, progress, infoWhere);
    std::vector<int> entryLines;
    const bool parsed = ParseInfo(entryLines);
    if (parsed) {
        CheckValues();
        CheckEntries(entryLines, entries);
        entries.CheckDiskOrder();
    }
    progress.Clear();
    DiskSizes(options, set, report).Check();
    // Without a parse no entry has been checked, and every file would look unused. The list is
    // report text only, so quiet saves the walk through the folders.
    if (!options.quiet && parsed)
        ReportUnused(entries);
    report.Summary();
    return report.Result();
}

void Verifier::ReportMedia()
{
    for (const Medium& medium : set.Media()) {
        std::string markers;
        for (int marker : medium.markers)
            markers += (markers.empty() ? "" : ", ") + std::to_string(marker);
        // The start medium is recognised by its address, so the loop must take the media by
        // reference: a copy would never match.
        const bool start = &medium == &set.Start();
        report.Report("medium " + medium.folder + (markers.empty() ? ": no disk marker" : ": disk " + markers) +
                      (start ? " (the update starts here)" : ""));
        if (medium.markers.empty() && !start)
            report.Warning(Where(medium.folder), "holds no disk marker disk<N>.fix: the engine never asks for it");
    }
}

void Verifier::CheckPrograms()
{
    // A missing program does not stop the run; the info file is still parsed afterwards, so one
    // run shows as many problems as it can.
    for (const char* name : {"Corvell.exe", "Brevant.bin", MediaSet::InfoName})
        if (MediumNames::Find(set.Start().folder, name).empty())
            report.Error(Where(set.Start().folder), std::string(name) + " is missing: the update starts from this folder and needs it");
}

bool Verifier::ParseInfo(std::vector<int>& entryLines)
{
    // The engine's own reading of it would wait for good on a FIFO.
    const std::string infoHost = MediumNames::Find(set.Start().folder, MediaSet::InfoName);
    // When the info file is not found, infoHost is empty and the parser is left to raise the
    // error.
    if (!infoHost.empty() && IsSpecialFile(infoHost)) {
        report.Error(Where(infoHost), NotRegularFile(infoHost));
        return false;
    }
    // Parse is given only a file name, so the engine's global SourceDir must be set before it
    // runs.
    CopyPath(SourceDir, MediumDrive::Insert(set.Start().folder).c_str());
    info = std::make_unique<UpdateInfo>();
    // A second reading of the same file, which supplies the line numbers for the parser's errors
    // and for the entries.
    const InfoFileLines lines(SourceDir, MediaSet::InfoName);
    for (const InfoFileLines::Piece& piece : lines.Pieces())
        if (piece.cut)
            report.Warning(At(piece.line), "the line is longer than 259 bytes: the engine reads it as two lines");
    try {
        info->Parse(MediaSet::InfoName);
    } catch (const FileEntry::ExceptName& error) {
        // Every line whose name the engine refuses, not only the first.
        for (const InfoFileLines::RefusedName& refused : lines.RefusedNames())
            report.Error(At(refused.line), Cp949ToUtf8(refused.message.c_str()) + " (" + refused.Why() + ")");
        // Keeps a failed parse from passing without an error when the walk has found no refused
        // name.
        if (lines.RefusedNames().empty())
            report.Error(At(lines.FailingLine()), Cp949ToUtf8(error.message));
        return false;
    } catch (const Exception& error) {
        report.Error(At(lines.FailingLine()), Cp949ToUtf8(error.message ? error.message : "") + Gloss(error.message));
        return false;
    }
    // Filled only on success, when each entry's index also finds its line.
    entryLines = lines.EntryLines();
    return true;
}

void Verifier::CheckValues()
{
    // A missing value shows as (none), an empty one as a pair of quotes, so the two can be told
    // apart.
    auto text = [](const char* value) { return value ? "'" + Cp949ToUtf8(value) + "'" : std::string("(none)"); };
    report.Report(std::string("info file ") + infoWhere + ": APPNAME " + text(info->appName) + ", REGISTRY " + text(info->registryName) +
                  ", ZELVANREGISTRY " + text(info->zelvanRegistryName) + ", MODE " + (info->modeFlag == 0 ? "NORMAL" : "other") + ", " +
                  std::to_string(info->entryCount) + (info->entryCount == 1 ? " entry" : " entries"));
    // The null test comes first because strlen must not see a null. A name of 207 bytes passes,
    // one of 208 is an error.
    if (info->registryName == nullptr || info->registryName[0] == '\0')
        report.Error(At(0), "REGISTRY is missing or empty: the engine finds no installation and reports the application as not set up");
    else if (std::strlen(info->registryName) > 207)
        report.Error(At(0), "REGISTRY is longer than 207 bytes: its registry key path does not fit, and the engine finds no installation");
    if (info->appName == nullptr)
        report.Warning(At(0), "APPNAME is missing: the engine shows an empty name in its questions");
    if (info->entryCount == 0)
        report.Warning(At(0), "the info file names no file: the update only asks and reports");
}

void Verifier::CheckEntries(const std::vector<int>& entryLines, EntryCheck& entries)
{
    // All names are gathered before the first check, since an entry can clash with a later one.
    // One index serves installNames, entryLines and info->entries.
    std::vector<std::string> installNames;
    for (std::int32_t i = 0; i < info->entryCount; ++i)
        installNames.push_back(InstalledName(*info->entries[i]));
    const InstallFolders installFolders(installNames);
    for (std::int32_t i = 0; i < info->entryCount; ++i) {
        const std::size_t at = static_cast<std::size_t>(i);
        const int line = at < entryLines.size() ? entryLines[at] : 0;
        entries.Check(*info->entries[i], line, installFolders.WarningFor(at));
        const std::size_t inside = installFolders.FirstInside(at);
        // For example, one entry installed as DATA while another goes to a path inside a folder
        // DATA.
        if (inside != std::string::npos)
            report.Error(At(line), Cp949ToUtf8(installNames[at]) + " is installed as a file, where " + Cp949ToUtf8(installNames[inside]) +
                                       (inside < entryLines.size() ? " (line " + std::to_string(entryLines[inside]) + ")" : std::string()) +
                                       " needs a folder of that name: the update fails at one of them");
        // Each ordered pair is tried, so two names that MayName accepts both ways are reported at
        // both lines. With 512 entries that makes 512 * 511 = 261632 calls.
        for (std::size_t other = 0; other < installNames.size(); ++other)
            if (other != at && ShortInstallName::MayName(installNames[at], installNames[other]))
                report.Error(At(line), Cp949ToUtf8(installNames[at]) + " and " + Cp949ToUtf8(installNames[other]) +
                                           (other < entryLines.size() ? " (line " + std::to_string(entryLines[other]) + ")" : std::string()) +
                                           " meet: " + ShortInstallName::Reason(installNames[at], installNames[other]));
    }
    const InstallRoom room(info->appName != nullptr ? info->appName : "", installNames);
    if (const std::string warning = room.Warning(); !warning.empty())
        report.Warning(At(room.Longest() < entryLines.size() ? entryLines[room.Longest()] : 0), warning);
}

void Verifier::ReportUnused(const EntryCheck& entries)
{
    for (const Medium& medium : set.Media()) {
        std::error_code error;
        const fs::path root = HostPath(medium.folder);
        // A folder that cannot be opened or read further ends the walk of this medium quietly. An
        // error from is_regular_file skips just that item, because increment sets error afresh
        // before the loop tests it.
        for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
            if (!it->is_regular_file(error))
                continue;
            const std::string name = Utf8Of(it->path().lexically_relative(root));
            const std::string upper = UpperAscii(name);
            // The name is relative to the medium's folder, so a Corvell.exe in a subfolder does
            // not match here and is listed unless an entry uses it. Upper case makes the match
            // work however the host spells the name.
            if (DiskNames::Marker(name) >= 0 ||
                (&medium == &set.Start() && (upper == "CORVELL.EXE" || upper == "BREVANT.BIN" || upper == "CORVELL.FIX")))
                continue;
            if (!entries.Uses(Utf8Of(it->path())))
                report.Report("note: " + medium.folder + "/" + MediumNames::Shown(name) + " is not used by the update");
        }
    }
}
