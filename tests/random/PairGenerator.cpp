/*
 * Draws a whole release pair from one seed and, along with it, notes what diff, build and the
 * engine should make of it. Make first sets the options and limits, then lays out the folders both
 * releases share, fills them with old, changed, added and odd entries, and last turns the result
 * into the file list the random sets use. The steps share the folder list, the keys already taken
 * and the bytes left to bring, so their order matters. All draws come from one dice: adding,
 * dropping or moving a draw changes what later draws give for the same seed. Each entry must go
 * into the right lists of the pair, since PairCheck takes its expected warnings and counts from
 * them.
 */
#include "tests/random/PairGenerator.h"

#include <algorithm>

#include "standin/ui_control.h"
#include "tests/random/MediumNames.h"
#include "tests/random/SetGenerator.h"

namespace {

constexpr std::int64_t Day = 86400;

// Two names are one to Windows when their keys are equal. Taken on code
// page 949 bytes, the key also joins the Korean syllables whose second
// bytes differ in case alone (as a byte-wise comparison would).
std::string Key(const std::string& path) { return NameMaker::Upper(standin::Cp949(path)); }

std::string Backslashed(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

} // namespace

// The multiplication spreads neighbouring seeds apart, and its overflow simply wraps, being
// unsigned. names is built from dice, so dice has to stay declared before it in the class.
PairGenerator::PairGenerator(std::uint64_t seed) : seed(seed), dice(seed * 0x9E3779B97F4A7C15ull + 0x5EED), names(dice) {}

ReleasePair PairGenerator::Make()
{
    ReleasePair pair;
    pair.seed = seed;
    pair.set.seed = seed;
    Options(pair.set);
    Folders();
    OldFiles(pair);
    AddedFiles(pair, static_cast<int>(dice.Between(0, 5)));
    FreshFolders(pair);
    OddFiles(pair);
    // One call may add nothing, as AddedFiles passes over a drawn folder that NEW lacks; hence a
    // loop and not a single call.
    while (pair.added + pair.changed == 0)
        AddedFiles(pair, 1); // an update brings a file at least (the root is in NEW)
    // Comes after all files are placed, because it copies them into the set; a file added later
    // would be on disk but missing from what the engine is expected to install.
    Update(pair);

    pair.summary = (pair.set.oneDir ? "one folder" : pair.set.images ? "images" : "folders") +
                   (pair.set.format.empty() ? std::string() : " of " + pair.set.format) +
                   (pair.set.diskSize != 0 ? ", disk size " + std::to_string(pair.set.diskSize) : std::string()) + "; " +
                   std::to_string(pair.added) + " added, " + std::to_string(pair.changed) + " changed (" +
                   std::to_string(pair.asked.size()) + " not later), " + std::to_string(pair.same) + " the same, " +
                   std::to_string(pair.removedFiles) + " removed, " + std::to_string(pair.leftOut.size()) + " in new folders";
    pair.set.summary = pair.summary;
    return pair;
}

// Chooses how the set is built and, from that, the limits for file sizes. It must run before the
// files are drawn, since release, maxSize and budget are still 0 until then.
void PairGenerator::Options(RandomSet& set)
{
    struct Format {
        const char* name;
        std::uint64_t bytes;
    };
    static const Format formats[] = {{"1.44M", 2847 * 512}, {"1.2M", 2371 * 512}, {"720K", 713 * 1024}, {"2.88M", 2863 * 1024}};
    // 0 images, 1 floppy folders, 2 disks of a size of one's own, 3 one
    // folder, 4 one folder of such disks.
    const int kind = dice.Weighted({35, 20, 25, 10, 10});
    set.timeZone = dice.Pick(std::vector<std::string>{"", "", "", "UTC", "Asia/Seoul"});
    release = 820454400 + dice.Between(0, 30 * 365) * Day + dice.Between(0, Day - 1); // 1996 to 2025
    set.programTime = release + dice.Between(0, 400) * Day;
    if (kind == 0 || kind == 1) {
        const Format& format = formats[dice.Below(4)];
        // Half of the 1.44M sets leave the format empty but keep the 1.44M capacity, so both the
        // given and the missing format are tried.
        set.format = format.name == std::string("1.44M") && dice.Chance(50) ? "" : format.name;
        set.capacity = format.bytes;
        set.images = kind == 0;
    } else if (kind == 3) {
        set.oneDir = true;
    } else {
        set.oneDir = kind == 4;
        // With small disks the programs are small as well, and their sizes are drawn first because
        // the least disk size is worked out from them.
        set.launcherSize = static_cast<std::size_t>(dice.Between(1, 2000));
        set.engineSize = static_cast<std::size_t>(dice.Between(1, 4000));
        // Disk 1 holds the programs, the info file and a few clusters more.
        const std::uint64_t least = (set.launcherSize + 511) / 512 + (set.engineSize + 511) / 512 + 40;
        // Sizes count in units of 512 bytes, rounded up. A launcher of 2000 bytes takes 4 and an
        // engine of 4000 takes 8, so least is 4 + 8 + 40 = 52; a draw of 45 is raised to 52, which
        // makes a disk of 26624 bytes.
        set.diskSize = set.capacity = static_cast<std::uint64_t>(std::max<std::int64_t>(dice.Between(40, 240), static_cast<std::int64_t>(least))) * 512;
    }
    // Formats and the plain single folder leave diskSize at 0 and get programs of a larger size.
    if (set.diskSize == 0) {
        set.launcherSize = static_cast<std::size_t>(dice.Between(15000, 24576));
        set.engineSize = static_cast<std::size_t>(dice.Between(60000, 98304));
    }
    // On small disks the limits grow with the disk, so a file may span several disks without the
    // set running to a great many. A disk of 26624 bytes allows 159744 bytes for one file and
    // 319488 for the budget.
    maxSize = set.diskSize != 0 ? 6 * set.diskSize : 400000;
    budget = set.diskSize != 0 ? 12 * set.diskSize : 1200000;

    // Names are drawn again until one fits: at most 60 bytes on code page 949, no equals sign, and
    // no space at either end. The registry text below has the same rules but for the length.
    do
        set.appName = names.AppName();
    while (NameMaker::Cp949Bytes(set.appName) > 60 || set.appName.find('=') != std::string::npos || set.appName.front() == ' ' ||
           set.appName.back() == ' ');
    do
        set.registry = names.Registry();
    while (set.registry.find('=') != std::string::npos || set.registry.front() == ' ' || set.registry.back() == ' ');
    set.installDir = dice.Pick(std::vector<std::string>{"C:\\GAME", "C:\\Program Files\\Orbit Works\\App", u8"C:\\게임 폴더", "C:\\It's Mine"});
}

// Draws until the name is new in its folder, and records it. Callers pass the key of the folder's
// OLD path even for a file of NEW; as the two spellings differ in case alone, one key serves both
// releases and no two entries can meet by accident.
std::string PairGenerator::FreeName(const std::string& parentKey, bool folder)
{
    for (;;) {
        std::string name;
        // Each chance applies only when those before it failed, and only to files. Before the
        // first file is named there is nothing to reuse, so these two branches wait for usedNames
        // to fill.
        if (!folder && !usedNames.empty() && dice.Chance(12))
            name = dice.Pick(usedNames); // one name in two folders: two files for one name on the medium
        else if (!folder && !usedNames.empty() && dice.Chance(10))
            name = Neighbour(dice.Pick(usedNames));
        else if (!folder && dice.Chance(8))
            name = MediumNames::LongPlain(dice.Raw()); // a long name whose short name a neighbour may take
        else
            name = folder ? names.Folder(false) : names.Part(false, dice.Chance(20) ? 60 : 24);
        // Keeps nested paths short: three folders of 24 bytes with their slashes come to 74 bytes
        // at most.
        if (folder && NameMaker::Cp949Bytes(name) > 24)
            continue;
        // A file whose name Windows may take for another's short name in
        // its folder (LONGFI~1.TXT beside longfilename.txt) is refused by
        // diff: such a pair lies in two folders only.
        std::vector<std::string>& beside = filesIn[parentKey];
        // Both directions are tested, since the new name may be the short name of one already
        // there, or the long name whose short form is already there.
        if (!folder && std::any_of(beside.begin(), beside.end(), [&](const std::string& other) {
                return MediumNames::MayBeShortOf(name, other) || MediumNames::MayBeShortOf(other, name);
            }))
            continue;
        const std::string key = parentKey.empty() ? Key(name) : parentKey + "/" + Key(name);
        // insert tests and records in one step; second is false when the key was there, and the
        // loop draws again. Only file names are kept for reuse and for the short-name test.
        if (taken.insert(key).second) {
            if (!folder) {
                usedNames.push_back(name);
                beside.push_back(name);
            }
            return name;
        }
    }
}

// A name that would meet name on the medium, as one of its parts (MOVIE.AVI1
// beside MOVIE.AVI, split) or as its short name on a FAT disk (LONGFI~1.TXT
// beside longfilename.txt, in another folder): diff gives one of them a
// name of its own. A
// name with no such neighbour is drawn anew.
std::string PairGenerator::Neighbour(const std::string& name)
{
    const std::string shortName = MediumNames::ShortOf(name);
    if (!shortName.empty() && dice.Chance(50))
        return shortName;
    // Bytes of UTF-8 text beyond ASCII fail one of the two tests whether char is signed (they are
    // below 0) or unsigned (they are above 0x7E). Such names get no part name but a fresh draw.
    for (char c : name)
        if (c < 0x20 || c > 0x7E)
            return names.Part(false, 24);
    return MediumNames::Part(name, static_cast<int>(dice.Between(1, 19)));
}

// Changes ASCII letters only, by flipping bit 0x20 ('a' 0x61 becomes 'A' 0x41), so the name keeps
// its key. If the dice flip none, the first letter is flipped; a name without ASCII letters comes
// back unchanged.
std::string PairGenerator::OtherCase(const std::string& name)
{
    std::string other = name;
    bool flipped = false;
    for (char& c : other)
        if (((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) && dice.Chance(50)) {
            c = static_cast<char>(c ^ 0x20);
            flipped = true;
        }
    if (!flipped)
        for (char& c : other)
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
                c = static_cast<char>(c ^ 0x20);
                break;
            }
    return other;
}

// The weights add up to 100, so 3 files in 100 are empty and 7 are large. The cap then applies:
// where maxSize is 159744, a draw of 300000 becomes 159744.
std::size_t PairGenerator::Size()
{
    std::uint64_t size = 0;
    switch (dice.Weighted({3, 25, 40, 25, 7})) {
    case 0: size = 0; break;
    case 1: size = static_cast<std::uint64_t>(dice.Between(1, 200)); break;
    case 2: size = static_cast<std::uint64_t>(dice.Between(200, 5000)); break;
    case 3: size = static_cast<std::uint64_t>(dice.Between(5000, 40000)); break;
    default: size = static_cast<std::uint64_t>(dice.Between(100000, 400000)); break;
    }
    return static_cast<std::size_t>(std::min(size, maxSize));
}

std::string PairGenerator::Bytes(std::size_t size) { return SetGenerator::Bytes(size, static_cast<int>(dice.Below(4)), dice.Raw()); }

void PairGenerator::Folders()
{
    // The root is always entry 0, with empty paths. The loop below that drops folders stops at
    // entry 1, so NEW always has the root.
    folders.push_back(Folder{});
    const int count = static_cast<int>(dice.Between(0, 4));
    for (int i = 0; i < count; ++i) {
        const Folder parent = folders[dice.Below(folders.size())];
        // No folder lies deeper than 3. A draw that hits such a parent is dropped, not repeated,
        // so count is an upper limit.
        if (parent.depth >= 3)
            continue;
        Folder folder;
        folder.depth = parent.depth + 1;
        const std::string name = FreeName(Key(parent.oldPath), true);
        folder.oldPath = Child(parent.oldPath, name);
        // The child hangs on the parent's newPath and so takes over any change of case made
        // further up.
        folder.newPath = Child(parent.newPath, dice.Chance(25) ? OtherCase(name) : name);
        folders.push_back(folder);
    }
    // Now and then NEW lacks a folder that holds no other folder.
    for (std::size_t i = folders.size(); i-- > 1;) {
        // The slash in the comparison keeps "ab" from passing for a child of "a". A folder already
        // dropped still counts as a child, so its parent stays, and a dropped folder never holds
        // another.
        bool leaf = true;
        for (const Folder& other : folders)
            leaf = leaf && other.oldPath.compare(0, folders[i].oldPath.size() + 1, folders[i].oldPath + "/") != 0;
        if (leaf && dice.Chance(15))
            folders[i].inNew = false;
    }
}

void PairGenerator::OldFiles(ReleasePair& pair)
{
    for (const Folder& folder : folders) {
        if (!folder.oldPath.empty())
            pair.oldFolders.push_back(folder.oldPath);
        if (!folder.newPath.empty() && folder.inNew)
            pair.newFolders.push_back(folder.newPath);
        if (!folder.inNew)
            pair.removed.push_back(folder.oldPath + "/");
    }
    const int count = static_cast<int>(dice.Between(2, 14));
    for (int i = 0; i < count; ++i) {
        const Folder& folder = folders[dice.Below(folders.size())];
        const std::string name = FreeName(Key(folder.oldPath), false);
        ReleasePair::File old{Child(folder.oldPath, name), Bytes(Size()), release - dice.Between(1, 900) * Day + dice.Between(-Day, Day)};
        pair.oldFiles.push_back(old);
        // The folder's own entry in removed stands for this file, which therefore only raises the
        // count of removed files.
        if (!folder.inNew) {
            ++pair.removedFiles;
            continue;
        }
        ReleasePair::File next{Child(folder.newPath, dice.Chance(20) ? OtherCase(name) : name), old.bytes, old.time};
        // On a disk that keeps even seconds, 100 and 101 are both kept as 100. From 100, one
        // second more is not later and two are; from 101, one second more gives 102, which is
        // later. The parity picks the offsets that lie right on either side of that limit.
        const bool odd = old.time % 2 != 0;
        // The weights add up to 80, and cases 2 and 3 both fall to default, so 43 files in 80 are
        // changed.
        switch (dice.Weighted({10, 15, 25, 18, 12})) {
        case 0: // the same bytes, the same time
            pair.unnamed.push_back(next.path);
            ++pair.same;
            break;
        case 1: // the same bytes, another time (later or earlier)
            next.time += (dice.Chance(50) ? 1 : -1) * dice.Between(1, 400 * Day);
            pair.unnamed.push_back(next.path);
            ++pair.same;
            break;
        // continue goes on with the next old file and skips the push at the loop's end, so nothing
        // is written for NEW.
        case 4: // NEW lacks it
            pair.removed.push_back(old.path);
            ++pair.removedFiles;
            continue;
        default: { // changed: sizes apart, or one byte apart
            const bool later = dice.Chance(60);
            if (!old.bytes.empty() && dice.Chance(50)) {
                const std::size_t at = dice.Chance(30) ? old.bytes.size() - 1 : static_cast<std::size_t>(dice.Below(old.bytes.size()));
                // The value XORed in is 1 to 255 and never 0, so the byte is sure to differ.
                next.bytes[at] = static_cast<char>(next.bytes[at] ^ static_cast<char>(1 + dice.Below(255)));
            } else {
                std::size_t size = Size();
                // A new size equal to the old one is raised by one, so this branch always gives
                // files of different sizes.
                if (size == old.bytes.size())
                    ++size;
                next.bytes = Bytes(size);
            }
            // A disk keeps even seconds: one second later is later only
            // from an odd second.
            if (later)
                next.time += dice.Pick(std::vector<std::int64_t>{odd ? 1 : 2, 2, 3, dice.Between(1, 300) * Day + dice.Between(0, 59)});
            else
                next.time += dice.Pick(std::vector<std::int64_t>{odd ? 0 : 1, 0, -1, -dice.Between(1, 300) * Day - dice.Between(0, 59)});
            if (!later)
                pair.asked.push_back(next.path);
            ++pair.changed;
            // The budget is unsigned; taking off no more than is left stops it at 0 instead of
            // wrapping to a huge number. Changed files are not held to the budget, they only leave
            // less for the added ones.
            budget -= std::min<std::uint64_t>(budget, next.bytes.size());
            break;
        }
        }
        pair.newFiles.push_back(next);
    }
}

void PairGenerator::AddedFiles(ReleasePair& pair, int count)
{
    for (int i = 0; i < count; ++i) {
        const Folder& folder = folders[dice.Below(folders.size())];
        if (!folder.inNew)
            continue;
        const std::string name = FreeName(Key(folder.oldPath), false);
        // Capping the size at the budget keeps the subtraction below from wrapping. Once the
        // budget is used up, added files are empty.
        ReleasePair::File file{Child(folder.newPath, name), Bytes(std::min<std::size_t>(Size(), static_cast<std::size_t>(budget))),
                         release + dice.Between(-30 * Day, 400 * Day)};
        budget -= file.bytes.size();
        pair.newFiles.push_back(file);
        ++pair.added;
    }
}

// New folders are not put into folders, so no later step can draw one and place an added or odd
// file in it.
void PairGenerator::FreshFolders(ReleasePair& pair)
{
    const int count = dice.Chance(45) ? static_cast<int>(dice.Between(1, 2)) : 0;
    for (int i = 0; i < count; ++i) {
        const Folder& parent = folders[dice.Below(folders.size())];
        if (!parent.inNew || parent.depth >= 3)
            continue;
        const std::string top = Child(parent.newPath, FreeName(Key(parent.oldPath), true));
        pair.newFolders.push_back(top);
        std::string inner = top;
        // Without an inner folder, inner equals top and both choices below name the same place.
        // The depth test keeps inner within 3 levels.
        if (parent.depth < 2 && dice.Chance(35)) {
            inner = Child(top, FreeName(Key(top), true));
            pair.newFolders.push_back(inner);
        }
        const int files = static_cast<int>(dice.Between(1, 3));
        for (int f = 0; f < files; ++f) {
            const std::string& where = dice.Chance(50) ? top : inner;
            ReleasePair::File file{Child(where, FreeName(Key(where), false)), Bytes(std::min<std::size_t>(Size(), 20000)),
                             release + dice.Between(0, 400 * Day)};
            // A file left out is in newFiles as well, because it has to be on the disk for diff to
            // find; it is not counted as added.
            pair.leftOut.push_back(file.path);
            pair.newFiles.push_back(file);
        }
        pair.freshFolders.push_back(top);
    }
    // A new folder without files goes to emptyFresh and not to freshFolders, so by itself it makes
    // PairCheck expect a warning and no refusal.
    if (dice.Chance(12)) {
        const Folder& parent = folders[dice.Below(folders.size())];
        if (parent.inNew) {
            const std::string empty = Child(parent.newPath, FreeName(Key(parent.oldPath), true));
            pair.newFolders.push_back(empty);
            pair.emptyFresh.push_back(empty);
        }
    }
}

// Now and then, in a folder of both releases, what is no regular file: a
// FIFO, a link to a device or to nothing. diff leaves each out.
void PairGenerator::OddFiles(ReleasePair& pair)
{
    if (!dice.Chance(25))
        return;
    const int count = static_cast<int>(dice.Between(1, 3));
    for (int i = 0; i < count; ++i) {
        const Folder& folder = folders[dice.Below(folders.size())];
        if (!folder.inNew)
            continue;
        const std::string kind = dice.Pick(std::vector<std::string>{"fifo", "device", "dangling"});
        // The kind travels in the bytes field. The name still goes through FreeName, so nothing
        // else in the folder can have it.
        pair.odd.push_back(ReleasePair::File{Child(folder.newPath, FreeName(Key(folder.oldPath), false)), kind, 0});
    }
}

void PairGenerator::Update(ReleasePair& pair)
{
    RandomSet& set = pair.set;
    for (const std::string& folder : pair.oldFolders)
        set.installFolders.push_back(Backslashed(folder));
    // Holds pointers into pair.newFiles, which must not grow or shrink while they are in use.
    std::vector<const ReleasePair::File*> brought;
    for (const ReleasePair::File& file : pair.newFiles)
        if (std::find(pair.unnamed.begin(), pair.unnamed.end(), file.path) == pair.unnamed.end() &&
            std::find(pair.leftOut.begin(), pair.leftOut.end(), file.path) == pair.leftOut.end())
            brought.push_back(&file);
    // Sorted while the paths still have '/', which comes before '0' where '\' comes after it:
    // "a/z" stands before "a0", but "a\z" would not. PairCheck compares the installed order with
    // this one.
    std::sort(brought.begin(), brought.end(), [](const ReleasePair::File* a, const ReleasePair::File* b) { return a->path < b->path; });
    for (const ReleasePair::File* file : brought) {
        NewFile line;
        line.installName = Backslashed(file->path);
        line.bytes = file->bytes;
        line.time = file->time;
        // OLD and NEW may spell one path in different cases, so they are matched by key. An added
        // file finds no match and keeps the default, Missing.
        for (const ReleasePair::File& old : pair.oldFiles)
            if (Key(old.path) == Key(file->path)) {
                line.before = NewFile::Before::Older; // the engine's answers follow the times
                line.oldBytes = old.bytes;
                line.oldTime = old.time;
                if (old.path != file->path)
                    line.installedAs = Backslashed(old.path);
            }
        set.files.push_back(line);
    }
    // What the installation keeps: OLD's files that the update does not bring.
    for (const ReleasePair::File& old : pair.oldFiles) {
        // Files with the same bytes in both releases land here as well as removed ones, since the
        // update brings neither.
        bool replaced = false;
        for (const NewFile& line : set.files)
            replaced = replaced || Key(Backslashed(old.path)) == Key(line.installName);
        if (!replaced)
            set.untouched.emplace_back(Backslashed(old.path), old.bytes);
    }
}
