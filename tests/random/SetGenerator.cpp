#include "tests/random/SetGenerator.h"

#include <algorithm>
#include <cstdio>

#include "tests/random/ManifestSpoiler.h"

namespace {

constexpr std::int64_t Day = 86400;

// Seconds since 1970 of a calendar time read as UTC.
std::int64_t Civil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    // The year is counted from March, so a leap day falls at the end of its year and needs no
    // special case. For 1 January 1980: y = 1979, era = 4, yoe = 379, doy = 306, doe = 138732, and
    // 4 * 146097 + 138732 - 719468 = 3652 days after 1970.
    const int y = year - (month <= 2);
    // Integer division rounds towards zero; subtracting 399 first makes a negative year round
    // down, so yoe stays within 0 to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // Months from March run in a pattern of 153 days every five months. January counts as month
    // 10: (153 * 10 + 2) / 5 = 306 days before it.
    const std::int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return (era * 146097 + doe - 719468) * Day + hour * 3600 + minute * 60 + second;
}

// The zone's offset east of UTC in January (the ends of FAT's years).
std::int64_t JanuaryOffset(const std::string& zone)
{
    if (zone == "Asia/Seoul")
        return 9 * 3600;
    if (zone == "America/New_York")
        return -5 * 3600;
    // Every other zone, the empty one included, counts as UTC. A zone added to the list in Options
    // needs its offset here, or FatFirst and FatLast will be off by it.
    return 0;
}

// Gives the word as it is, in capitals, or with a capital first letter: "yes", "YES" or "Yes". The
// last case works by arithmetic on ASCII, so the word must start with a small letter. Code that
// tests the result has to compare it through Upper.
std::string PackWord(Dice& dice, const char* word)
{
    std::string text = word;
    switch (dice.Below(3)) {
    case 0: return text;
    case 1: return NameMaker::Upper(text);
    default: text[0] = static_cast<char>(text[0] - 'a' + 'A'); return text;
    }
}

// Directory entries a name of ASCII characters takes at most: a long name.
int EntriesAtMost(const std::string& name) { return 1 + static_cast<int>((name.size() + 3 + 12) / 13); }

std::string LastPart(const std::string& name)
{
    const auto slash = name.rfind('\\');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

} // namespace

// The unsigned product wraps round by definition, so a seed gives the same starting state on every
// platform.
SetGenerator::SetGenerator(std::uint64_t seed, Flavour flavour)
    : seed(seed), flavour(flavour), dice(seed * 0x9E3779B97F4A7C15ull + 0x5EED), names(dice)
{
}

// FAT stores local time, so the first moment it can hold depends on the zone. In Asia/Seoul,
// midnight on 1 January 1980 is 315532800 - 32400 = 315500400, nine hours earlier than in UTC.
std::int64_t SetGenerator::FatFirst(const std::string& zone) { return Civil(1980, 1, 1) - JanuaryOffset(zone); }

std::int64_t SetGenerator::FatLast(const std::string& zone) { return Civil(2107, 12, 31, 23, 59, 59) - JanuaryOffset(zone); }

// Makes content from its arguments alone: the local dice hides the generator's own, so the same
// size, kind and seed give the same bytes however many draws were made before. Kind 0 is text that
// packs well, 1 is noise that does not, 2 is zeros, and anything else is half text, half noise.
std::string SetGenerator::Bytes(std::size_t size, int kind, std::uint64_t seed)
{
    std::string bytes;
    bytes.reserve(size);
    Dice dice(seed);
    auto text = [&](std::size_t until) {
        static const char* const words[] = {"update ", "disk ", "the ", "engine ", "file ", "\r\n", "0123 ", "data "};
        while (bytes.size() < until)
            bytes += words[dice.Below(8)];
        // The last word may run past the end and is cut here. The argument is the total length to
        // reach, not an amount to add, which lets the mixed kind call text(size / 2) and then
        // noise(size).
        bytes.resize(until);
    };
    auto noise = [&](std::size_t until) {
        while (bytes.size() < until) {
            // Each draw gives eight bytes, lowest first, taken by shifting, so the content does
            // not depend on the machine's byte order.
            std::uint64_t word = dice.Raw();
            for (int i = 0; i < 8 && bytes.size() < until; ++i, word >>= 8)
                bytes += static_cast<char>(word & 0xFF);
        }
    };
    switch (kind) {
    case 0: text(size); break;
    case 1: noise(size); break;
    case 2: bytes.assign(size, '\0'); break;
    default: text(size / 2); noise(size); break;
    }
    return bytes;
}

RandomSet SetGenerator::Make()
{
    RandomSet set;
    set.seed = seed;
    Options(set);
    Values(set);
    Files(set);
    Installation(set);
    FitDisks(set);
    ShortNameMeeting(set);
    // A spoilt line is a line of its own: folder lines stay good.
    if (flavour == Flavour::Mixed && dice.Chance(22) && set.folderLines.empty() && !set.bad)
        ManifestSpoiler(dice, names).Spoil(set);

    std::string summary = set.oneDir ? "one folder" : set.images ? "images" : "folders";
    if (!set.format.empty())
        summary += " of " + set.format;
    if (set.diskSize != 0)
        summary += ", disk size " + std::to_string(set.diskSize);
    if (set.rootEntries != 0)
        summary += ", root entries " + std::to_string(set.rootEntries);
    if (!set.timeZone.empty())
        summary += ", zone " + set.timeZone;
    summary += ", " + std::to_string(set.files.size()) + " files";
    for (const RandomSet::FolderLine& line : set.folderLines)
        summary += ", " + std::to_string(line.count) + " of them by " + (line.file.back() == '/' ? "a folder line" : "a pattern line");
    if (folderEdge)
        summary += ", a folder's entries to its cluster's end";
    if (set.edge != RandomSet::Edge::None)
        summary += std::string(set.edge == RandomSet::Edge::DiskFill ? ", a disk filled " : ", a root filled ") +
                   (set.edgeDelta < 0 ? "to a byte less" : set.edgeDelta == 0 ? "exactly" : "one over");
    if (set.bad)
        summary += ", BAD: " + set.badWhat;
    set.summary = summary;
    return set;
}

// Chooses the kind of output and its limits. A capacity of 0 stands for no disk limit and diskSize
// is nonzero only for disks of a size of one's own; later steps branch on these two values rather
// than on the kind.
void SetGenerator::Options(RandomSet& set)
{
    struct Format {
        const char* name;
        std::uint64_t bytes;
        int root;
        std::uint64_t cluster;
    };
    // Each capacity is a whole number of clusters, for example 2847 clusters of 512 bytes, or
    // 1457664 bytes. Size subtracts whole clusters from it to land near a full disk.
    static const Format formats[] = {
        {"1.44M", 2847 * 512, 224, 512}, {"1.2M", 2371 * 512, 224, 512}, {"720K", 713 * 1024, 112, 1024}, {"2.88M", 2863 * 1024, 240, 1024}};
    // 0 images, 1 floppy folders, 2 disks of a size of one's own, 3 one
    // folder, 4 one folder of such disks, 5 floppy folders with a root of
    // one's own.
    const int kind = flavour == Flavour::Trial ? static_cast<int>(dice.Below(2)) : dice.Weighted({30, 18, 27, 10, 8, 7});
    if (kind == 0 || kind == 1 || kind == 5) {
        const Format& format = flavour == Flavour::Trial ? formats[dice.Chance(50) ? 0 : 2] : formats[dice.Below(4)];
        // Half of the 1.44M sets leave the format empty, so the default is tried as well; the
        // limits below are filled in either way.
        set.format = format.name == std::string("1.44M") && dice.Chance(50) ? "" : format.name; // the default
        set.capacity = format.bytes;
        set.rootTotal = format.root;
        set.cluster = format.cluster;
        set.images = kind == 0;
        if (kind == 5)
            set.rootTotal = set.rootEntries = static_cast<int>(dice.Between(16, 64));
    } else if (kind == 3) {
        set.oneDir = true;
        set.capacity = 0;
    } else {
        set.oneDir = kind == 4;
        // From 16 * 512 = 8192 to 240 * 512 = 122880 bytes. FitDisks raises it later if disk 1
        // could not hold the programs and the info file.
        set.diskSize = set.capacity = static_cast<std::uint64_t>(dice.Between(16, 240)) * 512;
        set.rootTotal = 224;
        if (dice.Chance(50))
            set.rootTotal = set.rootEntries = static_cast<int>(dice.Between(12, 40));
    }
    set.crlf = dice.Chance(30);
    set.bom = dice.Chance(15);
    set.keysLast = dice.Chance(15);
    // Seven of the ten entries are empty, so about 70 sets in 100 name no zone.
    if (flavour == Flavour::Mixed)
        set.timeZone = dice.Pick(std::vector<std::string>{"", "", "", "", "", "", "", "UTC", "Asia/Seoul", "America/New_York"});

    // At most 364 days after 1 January, so the moment stays within the year drawn.
    release = Civil(static_cast<int>(dice.Between(1990, 2030)), 1, 1) + dice.Between(0, 364 * Day);
    // Disks of one's own size can be as small as 8192 bytes, so their programs are kept to a few
    // thousand bytes.
    if (set.diskSize != 0) {
        set.launcherSize = static_cast<std::size_t>(dice.Between(1, 2000));
        set.engineSize = static_cast<std::size_t>(dice.Between(1, 4000));
    } else {
        set.launcherSize = static_cast<std::size_t>(dice.Between(15000, 24576));
        set.engineSize = static_cast<std::size_t>(dice.Between(60000, 98304));
    }
    set.programTime = dice.Chance(70) ? release : release - dice.Between(0, 400 * Day);
    // The bytes all files may share, which bounds the time a seed takes and the number of disks. A
    // disk of 8192 bytes gives 12 * 8192 = 98304; one of 122880 would give 1474560 and is held to
    // 1000000.
    budget = set.diskSize != 0 ? std::min<std::uint64_t>(1000000, 12 * set.capacity) : 1500000;
}

void SetGenerator::Values(RandomSet& set)
{
    do
        set.appName = names.AppName();
    while (flavour == Flavour::Trial && (NameMaker::Cp949Bytes(set.appName) > 60 || set.appName.find(u8"\u3000") != std::string::npos));
    set.registry = names.Registry();
    if (dice.Chance(50))
        set.zelvan = names.ValueName();
    switch (dice.Weighted({40, 35, 25})) {
    case 0: break;
    case 1: set.mode = dice.Pick(std::vector<std::string>{"NORMAL", "normal", "Normal"}); break;
    default: set.mode = dice.Pick(std::vector<std::string>{"EXPANSION", "Zelvan", u8"확장"}); break;
    }
    // A set mode other than NORMAL, in whatever case, forces 1; with no mode or a normal one, 0
    // and -1 are equally likely. Without a value name nothing is drawn and the field keeps its
    // starting value.
    if (!set.zelvan.empty())
        set.expansionValue = !set.mode.empty() && NameMaker::Upper(set.mode) != "NORMAL" ? 1 : dice.Chance(50) ? 0 : -1;
}

// Fills the file list. Trial sets get a few files and one too large for a disk, then return early;
// the others may also get a folder line, a filled folder and an edge.
void SetGenerator::Files(RandomSet& set)
{
    int count;
    bool small = false;
    if (flavour == Flavour::Trial) {
        count = static_cast<int>(dice.Between(3, 6));
    } else {
        switch (dice.Weighted({3, 35, 40, 17, 5})) {
        case 0: count = 0; break;
        case 1: count = static_cast<int>(dice.Between(1, 4)); break;
        case 2: count = static_cast<int>(dice.Between(5, 12)); break;
        case 3: count = static_cast<int>(dice.Between(13, 40)); break;
        default: count = static_cast<int>(dice.Between(100, 220)); small = true; break;
        }
    }
    // Some of them, now and then, the files of one folder under one line.
    const int lineFiles = flavour == Flavour::Mixed && !small && count >= 2 && dice.Chance(30)
                              ? std::min(count, static_cast<int>(dice.Between(2, 6)))
                              : 0;
    for (int place = 1; place <= count - lineFiles; ++place) {
        set.files.push_back(OneFile(set));
        // Sets of 100 to 220 files keep each one at 700 bytes or less, and half of them empty. The
        // min stops resize from lengthening a shorter file with zeros.
        if (small)
            set.files.back().bytes.resize(std::min<std::size_t>(set.files.back().bytes.size(), dice.Chance(50) ? 0 : 700));
    }
    if (flavour == Flavour::Trial) {
        // Two disks at least: a file that does not pack, cut over two.
        NewFile big = OneFile(set);
        big.pack = "no";
        // At least one byte more than a disk holds, and noise, so no single disk can take it.
        big.bytes = Bytes(set.capacity + static_cast<std::size_t>(dice.Between(1, 200000)), 1, dice.Raw());
        if (!big.mediumName.empty() && big.mediumName.find('\\') != std::string::npos)
            big.mediumName.clear(); // a file in a folder is never cut
        // Clearing the name above falls back to the default, which may be taken; the file then
        // gets a name from the seed, as CUT345.DAT for seed 12345. It is not entered in book,
        // which is fine only because no file is added after it.
        if (big.mediumName.empty() && !big.made && !MediumNames::IsMade(MediumNames::Default(big.installName)) &&
            book.Clashes(MediumNames::Default(big.installName)))
            big.mediumName = "CUT" + std::to_string(seed % 1000) + ".DAT";
        set.files.push_back(big);
        return;
    }
    if (lineFiles > 0)
        FolderLineFiles(set, lineFiles);
    if (set.capacity != 0 && dice.Chance(20))
        FolderEdge(set);
    // The edge file has to be the last one added here: MeetEdge gives the measured size to
    // set.files.back(). A root edge adds nothing yet, as MeetEdge appends its files once the free
    // entries are known.
    if (set.capacity != 0 && dice.Chance(35)) {
        if (dice.Chance(60)) {
            set.edge = RandomSet::Edge::DiskFill;
            set.edgeDelta = dice.Pick(std::vector<int>{0, 0, -1, 1});
            EdgeFile(set);
        } else {
            set.edge = RandomSet::Edge::RootFill;
            set.edgeDelta = dice.Pick(std::vector<int>{0, 1});
        }
    }
}

// Makes one file and records its names as taken, but leaves adding it to the set to the caller.
// The order inside matters: the medium name limits packing and size, and the time must be set
// before Before works out the old file's time from it.
NewFile SetGenerator::OneFile(RandomSet& set)
{
    NewFile file;
    for (;;) {
        // Drawn again until it clashes with no earlier file. The key is kept in capitals because
        // Windows ignores case in names.
        file.installName = names.InstallName(2, flavour == Flavour::Trial ? 60 : 150);
        const std::string key = NameMaker::Upper(file.installName);
        if (!InstallClash(key)) {
            installKeys.push_back(key);
            break;
        }
    }
    // Its name on the medium: the default (or a made one), or one of its own (in a folder
    // now and then) where the manifest gives one or the default would meet
    // another file's name.
    const int rootRoom = set.capacity == 0 ? 1000 : set.rootTotal - 4;
    // The default name gets one try; if it does not fit or clashes, given turns true and names are
    // drawn until one passes. Such a fallback stays in the root, since inFolder was settled while
    // given was still false.
    bool given = dice.Chance(30);
    const bool inFolder = given && dice.Chance(40);
    std::string medium;
    for (;;) {
        if (given) {
            medium = names.MediumName(inFolder);
            // One spelling a folder: FAT finds names without regard to case.
            std::string spelt;
            // Walks the path one folder at a time, so every level takes the spelling in use. For
            // Data\Maps\X.DAT it looks up Data, then Maps below that result, and finally puts
            // X.DAT back on. A name without a folder leaves spelt empty and is not changed.
            std::size_t start = 0;
            for (auto slash = medium.find('\\'); slash != std::string::npos; slash = medium.find('\\', slash + 1)) {
                const std::string part = medium.substr(start, slash - start);
                spelt = book.Spelling(spelt.empty() ? part : spelt + "\\" + part);
                start = slash + 1;
            }
            if (!spelt.empty())
                medium = spelt + "\\" + medium.substr(start);
        } else {
            medium = MediumNames::Default(file.installName);
        }
        // Only the first part of the path takes entries in the root folder, so only it is measured
        // against rootRoom; the last part has its own limit of 30.
        const std::string top = medium.substr(0, medium.find('\\'));
        // The info file's line must stay within the engine's 259 bytes, a list of 19 disks included.
        const bool lineFits = NameMaker::Cp949Bytes(file.installName) + medium.size() + 1 <= 200;
        // A made name meets no other: build moves it past them.
        if (lineFits && EntriesAtMost(top) <= rootRoom && EntriesAtMost(LastPart(medium)) <= 30 &&
            (MediumNames::IsMade(medium) || !book.Clashes(medium)))
            break;
        given = true;
    }
    if (!MediumNames::IsMade(medium))
        book.Add(medium);
    // An empty mediumName means the default name is used; FitDisks and MeetEdge read it that way.
    if (given)
        file.mediumName = medium;

    switch (dice.Weighted({25, 35, 40})) {
    case 0: file.pack = PackWord(dice, "yes"); break;
    case 1: file.pack = PackWord(dice, "no"); break;
    default: file.pack = PackWord(dice, "auto"); break;
    }
    if (medium.back() == '_' && NameMaker::Upper(file.pack) == "NO")
        file.pack = "auto"; // a name ending in '_' is always packed
    const bool folderFile = medium.find('\\') != std::string::npos;
    std::uint64_t size = Size(set, folderFile);
    // A file too big for what is left becomes one of at most 4096 bytes. That may still exceed the
    // rest, so the subtraction is held to the budget, or the unsigned value would wrap to a huge
    // number. With 1000 left and 3000 drawn, the budget ends at 0.
    if (size > budget)
        size = static_cast<std::uint64_t>(dice.Between(0, 4096));
    budget -= std::min(budget, size);
    const int kind = dice.Weighted({40, 35, 10, 15});
    // Packing large files that do not pack, and cutting them packed, is
    // slow: such files go unpacked.
    if (size > (set.diskSize != 0 ? 4 * set.capacity : 256 * 1024) && (kind == 1 || kind == 3) && medium.back() != '_')
        file.pack = "no";
    file.bytes = Bytes(static_cast<std::size_t>(size), kind, dice.Raw());
    file.time = Time(set);
    Before(set, file);

    // Now and then a file in the install folder's root has its install name left unwritten, and
    // its path on the maker's computer ends in that name instead. Install names are unique, so two
    // such paths cannot meet and need no entry in hostNames.
    if (!given && file.installName.find('\\') == std::string::npos && dice.Chance(12)) {
        file.installWritten = false;
        file.hostName = "new/as-is/" + file.installName;
    } else {
        for (;;) {
            file.hostName = "new/" + names.HostName();
            if (std::find(hostNames.begin(), hostNames.end(), file.hostName) == hostNames.end())
                break;
        }
        hostNames.push_back(file.hostName);
    }
    file.slashes = file.installName.find('\\') != std::string::npos && dice.Chance(30);
    return file;
}

// Two files of one folder, one named as Windows may name the other in
// short (QXOPJP~1.TXT beside qxopjpgyau.txt, drawn as medium names that
// meet): the update would install the one over the other, so build must
// refuse the set, naming either line.
void SetGenerator::ShortNameMeeting(RandomSet& set)
{
    const auto folderOf = [](const std::string& name) {
        const auto slash = name.rfind('\\');
        return slash == std::string::npos ? std::string() : NameMaker::Upper(name.substr(0, slash));
    };
    for (std::size_t i = 0; i < set.files.size(); ++i)
        for (std::size_t j = 0; j < set.files.size(); ++j) {
            const std::string& written = set.files[i].installName;
            const std::string& name = set.files[j].installName;
            if (i == j || folderOf(written) != folderOf(name) ||
                !MediumNames::MayBeShortOf(LastPart(written), LastPart(name)))
                continue;
            set.bad = true;
            set.badWhat = "an install name that Windows may take for another's short name";
            set.faultFile = static_cast<int>(i);
            set.faultFile2 = static_cast<int>(j);
            set.edge = RandomSet::Edge::None; // nothing to measure: build refuses the set
            set.edgeDelta = 0;
            return;
        }
}

// Expects a key already in capitals, as those in installKeys are.
bool SetGenerator::InstallClash(const std::string& key) const
{
    // Unique, and no file where another needs a folder.
    return std::any_of(installKeys.begin(), installKeys.end(), [&](const std::string& other) {
        // The character after the shared part must be a backslash: DATA clashes with DATA\X.TXT,
        // but not with DATA2.
        return other == key || (key.size() > other.size() && key.compare(0, other.size(), other) == 0 && key[other.size()] == '\\') ||
               (other.size() > key.size() && other.compare(0, key.size(), key) == 0 && other[key.size()] == '\\');
    });
}

// Files of one folder on the maker's computer, under one line: a folder
// line (every file below it) or a pattern line (the files of the one
// folder), installed below a folder of their own or the install folder
// itself. Now and then two of them share a last part (A\README.TXT and
// B\README.TXT), or one's name is another's part or short name
// (X.DAT1 beside X.DAT): build then makes a name for each, or refuses a
// short name beside its long one.
void SetGenerator::FolderLineFiles(RandomSet& set, int count)
{
    RandomSet::FolderLine line;
    const std::string folder = "new/lines-" + std::to_string(set.folderLines.size() + 1) + "/";
    const bool flat = dice.Chance(40);
    line.file = flat ? folder + dice.Pick(std::vector<std::string>{"*", "?*", "*"}) : folder;
    switch (dice.Weighted({25, 35, 40})) {
    case 0: line.pack = PackWord(dice, "yes"); break;
    case 1: line.pack = PackWord(dice, "no"); break;
    default: line.pack = PackWord(dice, "auto"); break;
    }
    std::string prefix;
    if (dice.Chance(60)) {
        do
            prefix = names.Folder(false);
        while (InstallClash(NameMaker::Upper(prefix)));
        line.install = prefix + dice.Pick(std::vector<std::string>{"", "\\", "/"});
    }
    std::vector<NewFile> files;
    for (int i = 0; i < count; ++i)
        files.push_back(FolderLineFile(set, prefix, folder, flat, line.pack));
    if (!flat && dice.Chance(40)) {
        NewFile& first = files.front();
        const std::string last = LastPart(first.installName);
        NewFile twin = first;
        twin.installName = (prefix.empty() ? std::string() : prefix + "\\") + names.Folder(false) + "\\" + last;
        const std::string key = NameMaker::Upper(twin.installName);
        if (!MediumNames::IsMade(MediumNames::Default(last)) && !InstallClash(key) && NameMaker::Cp949Bytes(twin.installName) + 13 <= 200) {
            installKeys.push_back(key);
            twin.hostName = folder + twin.installName.substr(prefix.empty() ? 0 : prefix.size() + 1);
            std::replace(twin.hostName.begin(), twin.hostName.end(), '\\', '/');
            twin.bytes = "twin of " + first.hostName;
            first.made = twin.made = true;
            files.push_back(twin);
        }
    }
    // Now and then a neighbour of the first in its folder, whose name meets
    // the first's as one of its parts would (X.DAT7 beside X.DAT) or as the
    // short name mtools gives it (LONGFI~1.TXT beside longfilename.txt):
    // build then makes a name for each; or, for the short name, refuses the
    // set, as Windows may take the one for the other (ShortNameMeeting).
    if (dice.Chance(30)) {
        // Beside the first, or a long name of letters and its short name.
        const bool shortName = dice.Chance(50);
        const NewFile& first = files.front();
        const std::string last = LastPart(first.installName);
        const std::string folderPart = first.installName.substr(0, first.installName.size() - last.size());
        const std::string hostFolder = first.hostName.substr(0, first.hostName.size() - last.size());
        const std::string longName = MediumNames::LongPlain(dice.Raw());
        std::vector<std::string> pair = {last, MediumNames::Part(last, static_cast<int>(dice.Between(1, 19)))};
        if (shortName)
            pair = {longName, MediumNames::ShortOf(longName)};
        std::vector<NewFile> added;
        for (const std::string& name : pair) {
            NewFile file = first;
            file.installName = folderPart + name;
            file.hostName = hostFolder + name;
            file.bytes = name + " beside " + pair[0];
            file.made = true;
            added.push_back(file);
        }
        if (!shortName)
            added.erase(added.begin()); // the first is there already
        bool free = !MediumNames::IsMade(MediumNames::Default(last)) && NameMaker::Cp949Bytes(folderPart) + 13 + 24 <= 200;
        for (const NewFile& file : added)
            free = free && !InstallClash(NameMaker::Upper(file.installName)) &&
                   !book.Clashes(LastPart(file.installName), shortName ? std::string() : last);
        if (free) {
            if (!shortName)
                files.front().made = true;
            for (const NewFile& file : added) {
                installKeys.push_back(NameMaker::Upper(file.installName));
                book.Add(LastPart(file.installName));
                files.push_back(file);
            }
        }
    }
    // The line gives them in byte order of their paths below the folder.
    std::sort(files.begin(), files.end(), [](const NewFile& a, const NewFile& b) { return a.hostName < b.hostName; });
    line.first = static_cast<std::size_t>(dice.Below(set.files.size() + 1));
    line.count = files.size();
    set.files.insert(set.files.begin() + static_cast<std::ptrdiff_t>(line.first), files.begin(), files.end());
    set.folderLines.push_back(line);
}

NewFile SetGenerator::FolderLineFile(RandomSet& set, const std::string& prefix, const std::string& folder, bool flat, const std::string& pack)
{
    NewFile file;
    const int rootRoom = set.capacity == 0 ? 1000 : set.rootTotal - 4;
    for (;;) {
        // A pattern line sees the files of one folder only, so its names get no folders of their
        // own.
        const std::string below = names.InstallName(flat ? 0 : 2, 100);
        file.installName = prefix.empty() ? below : prefix + "\\" + below;
        const std::string medium = MediumNames::Default(file.installName);
        // A name ending in '_' is always packed. OneFile can change the pack word to suit, but
        // here the word belongs to the whole line, so the name is drawn again. Nothing is recorded
        // until every test has passed, so a rejected name leaves no trace.
        if (InstallClash(NameMaker::Upper(file.installName)) || (NameMaker::Upper(pack) == "NO" && below.back() == '_') ||
            NameMaker::Cp949Bytes(file.installName) + medium.size() + 1 > 200 || EntriesAtMost(medium) > std::min(rootRoom, 30))
            continue;
        // Its own last part on the medium: clear of every other name.
        if (!MediumNames::IsMade(medium)) {
            if (book.Clashes(medium))
                continue;
            book.Add(medium);
        }
        installKeys.push_back(NameMaker::Upper(file.installName));
        file.hostName = folder + below;
        std::replace(file.hostName.begin(), file.hostName.end(), '\\', '/');
        break;
    }
    file.pack = pack;
    // Held to 20000 bytes, so a line of several files does not use up the budget.
    std::uint64_t size = std::min<std::uint64_t>(Size(set, false), 20000);
    if (size > budget)
        size = static_cast<std::uint64_t>(dice.Between(0, 4096));
    budget -= std::min(budget, size);
    file.bytes = Bytes(static_cast<std::size_t>(size), dice.Weighted({40, 35, 10, 15}), dice.Raw());
    file.time = Time(set);
    Before(set, file);
    return file;
}

// Draws a size that favours the places where errors hide: empty, one byte, around one cluster, and
// close to a full disk. The caller still holds the result to the budget.
std::uint64_t SetGenerator::Size(const RandomSet& set, bool inFolder)
{
    const std::uint64_t c = set.cluster;
    if (set.capacity == 0) {
        switch (dice.Weighted({8, 8, 44, 30, 10})) {
        case 0: return 0;
        case 1: return 1;
        case 2: return static_cast<std::uint64_t>(dice.Between(2, 4096));
        case 3: return static_cast<std::uint64_t>(dice.Between(4097, 200000));
        default: return static_cast<std::uint64_t>(dice.Between(200001, 1500000));
        }
    }
    const std::uint64_t capacity = set.capacity;
    // A file in a folder lies whole on one disk, beside the disk's marker
    // and the folder's own clusters; any other may be cut, in at most 19
    // parts, packed ones each a little larger.
    const std::uint64_t most = inFolder ? (capacity - 6 * c) * 4 / 5 : set.diskSize != 0 ? 10 * capacity : 2 * capacity;
    // For a 720K disk, most is (730112 - 6 * 1024) * 4 / 5 = 579174 bytes in a folder and 2 *
    // 730112 = 1460224 elsewhere.
    std::uint64_t size;
    switch (dice.Weighted({8, 8, 12, 30, 22, 12, 8})) {
    case 0: size = 0; break;
    case 1: size = 1; break;
    case 2: size = c + static_cast<std::uint64_t>(dice.Between(-1, 1)); break;
    case 3: size = static_cast<std::uint64_t>(dice.Between(2, 4096)); break;
    case 4: size = static_cast<std::uint64_t>(dice.Between(1, static_cast<std::int64_t>(capacity / 2))); break;
    case 5: size = static_cast<std::uint64_t>(dice.Between(static_cast<std::int64_t>(capacity / 2), static_cast<std::int64_t>(most))); break;
    // Up to eight clusters short of a full disk, the range where the marker and other small files
    // decide whether it fits. In a folder the result exceeds most, and the min below brings it
    // down.
    default: size = capacity - static_cast<std::uint64_t>(dice.Between(0, 8)) * c; break;
    }
    return std::min(size, most);
}

std::int64_t SetGenerator::Time(const RandomSet& set)
{
    const std::string zone = set.Zone();
    // Most files share the release time. The last moment FAT can hold has weight 0 for images,
    // because of the mcopy limit noted below.
    switch (dice.Weighted({65, 30, 3, set.images ? 0 : 2})) {
    case 0: return release;
    case 1: // mcopy reads dates from March 2100 on a day late: images keep to the years before
        // Starting on 2 January 1981 and ending on 30 December leaves room for any zone offset
        // inside FAT's range.
        return Civil(1981, 1, 2) + dice.Between(0, Civil(set.images ? 2099 : 2107, 12, 30) - Civil(1981, 1, 2));
    case 2: return FatFirst(zone);
    default: return FatLast(zone);
    }
}

// Decides what the user has in place of the file before the update. It needs file.time, and falls
// back to another state when FAT's years leave no room for the one drawn.
void SetGenerator::Before(const RandomSet& set, NewFile& file)
{
    // The prefix keeps the old content from being empty even when the drawn length is 0.
    file.oldBytes = "old " + Bytes(static_cast<std::size_t>(dice.Between(0, 3000)), 0, dice.Raw());
    const std::string zone = set.Zone();
    switch (dice.Weighted({40, 35, 10, 15})) {
    case 0:
        file.before = NewFile::Before::Missing;
        break;
    case 1:
        file.before = NewFile::Before::Older;
        file.oldTime = file.time - dice.Between(Day, 3000 * Day);
        // No date that early can be stored, so the file counts as missing. A file dated at
        // FatFirst always ends up here, as its old copy is at least a day earlier.
        if (file.oldTime < FatFirst(zone))
            file.before = NewFile::Before::Missing;
        break;
    case 2:
        file.before = NewFile::Before::Same;
        break;
    default:
        file.before = NewFile::Before::Newer;
        file.oldTime = std::min(file.time + dice.Between(Day, 2000 * Day), FatLast(zone) - Day);
        // FAT keeps times in steps of two seconds, so a smaller lead cannot count as newer. It
        // happens when the cap bites: for a file dated FatLast, oldTime becomes a day earlier, and
        // the state turns to Same.
        if (file.oldTime <= file.time + 2)
            file.before = NewFile::Before::Same;
        break;
    }
}

// Describes the user's install folder: where it is, which folders are there and how they are
// spelt, and files that do not belong to the set.
void SetGenerator::Installation(RandomSet& set)
{
    set.installDir = dice.Pick(std::vector<std::string>{"C:\\GAME", "C:\\Program Files\\Orbit Works\\App", u8"C:\\게임 폴더", "C:\\It's Mine"});
    // Runs parallel to set.installFolders: the entry at an index is the folder in capitals, and
    // installFolders holds the user's spelling at the same index. Both must grow together.
    std::vector<std::string> keys;
    for (const NewFile& file : set.files) {
        std::string spelt;
        // Visits each folder above the file, outermost first: Data\Maps\X.DAT gives Data, then
        // Data\Maps. A known folder lends its spelling, so those below it extend the same path.
        for (auto slash = file.installName.find('\\'); slash != std::string::npos; slash = file.installName.find('\\', slash + 1)) {
            const std::string folder = file.installName.substr(0, slash);
            const std::string key = NameMaker::Upper(folder);
            const auto known = std::find(keys.begin(), keys.end(), key);
            if (known != keys.end()) {
                spelt = set.installFolders[static_cast<std::size_t>(known - keys.begin())];
                continue;
            }
            // The user's folder in a case of its own: Windows finds names without regard to case.
            std::string part = folder.substr(spelt.empty() ? 0 : spelt.size() + 1);
            // Flipping bit 0x20 swaps the case of an ASCII letter and keeps the length, which is
            // why spelt.size() can cut the next part out of folder.
            for (char& c : part)
                if (((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) && dice.Chance(20))
                    c = static_cast<char>(c ^ 0x20);
            spelt = spelt.empty() ? part : spelt + "\\" + part;
            keys.push_back(key);
            set.installFolders.push_back(spelt);
        }
    }
    const std::vector<std::string> others = {"Setup.log", u8"저장.SAV", "USER.CFG", "readme.1st"};
    const int count = static_cast<int>(dice.Below(3));
    for (int i = 0; i < count; ++i) {
        const std::string& name = others[static_cast<std::size_t>(i)];
        // A name the set itself installs is left out, since the update would replace that file.
        if (std::find(installKeys.begin(), installKeys.end(), NameMaker::Upper(name)) == installKeys.end())
            set.untouched.emplace_back(name, "kept " + name);
    }
}

// Raises a disk size that is too small for disk 1 and never lowers one. Files were sized for the
// smaller disk, so they still fit.
void SetGenerator::FitDisks(RandomSet& set)
{
    if (set.diskSize == 0)
        return;
    // Disk 1 holds the programs and the info file, and room for more.
    std::uint64_t info = 300 + set.appName.size() + set.registry.size() + set.zelvan.size() + set.mode.size();
    for (const NewFile& file : set.files)
        info += NameMaker::Cp949Bytes(file.installName) + 2 * (file.mediumName.empty() ? 16 : file.mediumName.size()) + 24;
    const std::uint64_t c = set.cluster;
    // Each part is rounded up to whole clusters by itself. With 512-byte clusters, a launcher of
    // 2000 bytes takes 4, an engine of 4000 takes 8 and an info file of 900 takes 2; with the 6
    // spare that is 20, so a disk of 8192 bytes grows to 10240.
    const std::uint64_t need = (set.launcherSize + c - 1) / c + (set.engineSize + c - 1) / c + (info + c - 1) / c + 6;
    if (set.capacity / c < need)
        set.diskSize = set.capacity = need * c;
}
