/*
 * Turns a good random set into one that build must refuse, by a single fault drawn with the dice,
 * and records in the set what is wrong and where. Spoil draws a kind from 0 to 25: kinds below 8
 * go to KeyFault, which works on the manifest's values and lines, the others to FileFault, which
 * works on the set's files. FileFault returns false when a kind does not fit the set, and Spoil
 * then draws again. Each such return must come before the first change to the set, or a half-made
 * fault would stay behind beside the next one.
 */
#include "tests/random/ManifestSpoiler.h"

#include <string>
#include <vector>

#include "tests/random/MediumNames.h"
#include "tests/random/SetGenerator.h"

namespace {

// The reference is to the set's own string, so a change through it changes the set. A key other
// than the three named here falls through to mode.
std::string& ValueOf(RandomSet& set, const std::string& key)
{
    return key == "APPNAME" ? set.appName : key == "REGISTRY" ? set.registry : key == "ZELVANREGISTRY" ? set.zelvan : set.mode;
}

// Flips bit 0x20 of the first ASCII letter alone: "read.me" becomes "Read.me". The UTF-8 bytes of
// Korean letters lie above 0x7F and are passed over, and a name without an ASCII letter comes back
// unchanged.
std::string CaseVariant(const std::string& name)
{
    std::string variant = name;
    for (char& c : variant)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            c = static_cast<char>(c ^ 0x20);
            break;
        }
    return variant;
}

} // namespace

void ManifestSpoiler::Spoil(RandomSet& set)
{
    set.bad = true;
    set.edge = RandomSet::Edge::None;
    // KeyFault accepts whatever kind it gets, so the loop goes on only while FileFault declines,
    // as it does each time for a set without files.
    for (int tries = 0; tries < 50; ++tries) {
        const int kind = static_cast<int>(dice.Below(26));
        if (kind < 8 ? KeyFault(set, kind) : FileFault(set, kind))
            return;
    }
    // Nothing else applies: a value left out.
    KeyFault(set, 7);
}

bool ManifestSpoiler::KeyFault(RandomSet& set, int kind)
{
    // The place just after the last file counts too; with no files, 0 is the only one.
    const std::size_t where = dice.Below(set.files.size() + 1);
    const std::string key = dice.Pick(std::vector<std::string>{"APPNAME", "REGISTRY"});
    switch (kind) {
    case 0:
        set.badWhat = "an unknown key";
        set.extraLines.push_back({where, dice.Pick(std::vector<std::string>{"APPNAMES = x", "Registry2=y", "DISK = 3", "PACK = yes"}), true});
        return true;
    case 1:
        set.badWhat = key + " given twice";
        // The added line may stand before or after the key's own, so its flag stays false and the
        // fault is recorded by key.
        set.faultKey = key;
        set.extraLines.push_back({where, key + " = " + names.Registry(), false});
        return true;
    case 2: {
        set.badWhat = "a key without a value";
        // Prefers a key the set leaves empty: with MODE set and ZELVANREGISTRY empty, the line is
        // for ZELVANREGISTRY. With both set, MODE loses its value first, so that the fault is not
        // a key given twice.
        std::string empty = set.mode.empty() ? "MODE" : set.zelvan.empty() ? "ZELVANREGISTRY" : "MODE";
        if (empty == "MODE")
            set.mode.clear();
        set.extraLines.push_back({where, empty + (dice.Chance(50) ? " =" : "=\t"), true});
        return true;
    }
    case 3:
        set.badWhat = "'=' in the value of " + key;
        ValueOf(set, key) += "=1";
        set.faultKey = key;
        return true;
    case 4:
        set.badWhat = "a control character in the value of " + key;
        ValueOf(set, key).insert(ValueOf(set, key).size() / 2, "\x01");
        set.faultKey = key;
        return true;
    case 5:
        set.badWhat = "a value that is not UTF-8";
        // The byte 0xFF occurs nowhere in UTF-8, so the value is invalid whatever stands before
        // it.
        ValueOf(set, key) += "\xFF";
        set.faultKey = key;
        return true;
    case 6:
        set.badWhat = "a line that is neither a key nor a file";
        set.extraLines.push_back({where, dice.Pick(std::vector<std::string>{"maybe new/x.dat > X.DAT", "yes", "NO", "auto=1", "new/x.dat > X.DAT"}), true});
        return true;
    default:
        set.badWhat = key + " left out";
        ValueOf(set, key).clear();
        // With the value gone there is no line for a refusal to name.
        set.faultNoLine = true;
        return true;
    }
}

// Drops the folders of the good name and, where the flaw can be put around it, keeps its last
// part. The flaws are a forbidden character, a dot or blank at a part's end, a blank at its start,
// a device name, an empty or dot part, too great a length, and text outside code page 949 or
// UTF-8.
std::string ManifestSpoiler::BadInstallName(const std::string& good)
{
    const std::string last = good.substr(good.rfind('\\') == std::string::npos ? 0 : good.rfind('\\') + 1);
    switch (dice.Below(12)) {
    case 0: {
        std::string name = last;
        name.insert(dice.Below(name.size() + 1), 1, dice.Pick(std::vector<char>{'<', ':', '"', '|', '?', '*', '='}));
        return name;
    }
    case 1: return "X\x01" + last;
    case 2: return last + ".";
    case 3: return "SUB \\" + last;
    case 4: return "SUB\\ " + last;
    // Windows reserves device names in any letter case, with any extension and in any folder,
    // hence the mixed spellings.
    case 5: return dice.Pick(std::vector<std::string>{"CON.TXT", "aux", "Lpt3.dat", "sub\\NUL.x", "COM9", "clock$.dat"});
    case 6: return dice.Pick(std::vector<std::string>{"..\\" + last, "A\\.\\" + last, "A\\\\" + last, "\\" + last});
    case 7: return std::string(260, 'L');
    case 8: return u8"X\U0001F600.DAT"; // no code page 949 character
    case 9: return "\xFF\xFE.DAT";     // not UTF-8
    case 10: return "SUB.\\" + last;
    default: return "SUB\\" + last + "\\";
    }
}

std::string ManifestSpoiler::BadMediumName()
{
    switch (dice.Below(7)) {
    case 0: return u8"가나.DAT";
    case 1: return dice.Pick(std::vector<std::string>{"A:B.DAT", "A?.DAT", "A*.DAT", "A\"B", "A|B", "A<B", "A=B"});
    case 2: return "ENDS.";
    case 3: return dice.Pick(std::vector<std::string>{"NUL", "SUB\\CON.DAT", "prn.txt"});
    case 4: return std::string(260, 'M');
    case 5: return dice.Pick(std::vector<std::string>{"A\\\\B.DAT", "..\\B.DAT", "\\B.DAT"});
    default: return "TAB\tX.DAT" + std::string("\x02");
    }
}

bool ManifestSpoiler::FileFault(RandomSet& set, int kind)
{
    // Without this, AnyFile would give 0 and the reference below would point outside the empty
    // vector.
    if (set.files.empty())
        return false;
    const bool limited = set.capacity != 0;
    const std::size_t i = AnyFile(set);
    // The reference holds only while set.files keeps its size; kinds that need more lines add to
    // extraLines instead.
    NewFile& file = set.files[i];
    // Records the file whose line is at fault and returns true, so that a case can end with it.
    auto at = [&](std::size_t index) {
        set.faultFile = static_cast<int>(index);
        return true;
    };
    switch (kind) {
    case 8: case 9:
        set.badWhat = "a bad install name";
        file.installName = BadInstallName(file.installName);
        file.installWritten = true;
        file.slashes = false;
        return at(i);
    case 10:
        set.badWhat = "a bad medium name";
        file.mediumName = BadMediumName();
        file.installWritten = true;
        return at(i);
    case 11:
        set.badWhat = "'no' for a medium name ending in '_'";
        file.mediumName = "SPOILT" + std::to_string(i) + ".EX_";
        file.installWritten = true;
        // A '_' at the end is the mark of a packed name, which "no" contradicts.
        file.pack = "no";
        return at(i);
    case 12:
        set.badWhat = "a new file that is missing";
        file.onDisk = false;
        return at(i);
    case 13:
        set.badWhat = "a file line whose '>' was forgotten";
        set.extraLines.push_back({dice.Below(set.files.size() + 1), "auto " + file.hostName + " FORGOT.DAT", true});
        return true;
    case 14: case 15: {
        if (set.files.size() < 2)
            return false;
        std::size_t first = AnyFile(set), second = AnyFile(set);
        if (first == second)
            return false;
        // The earlier line is good until the later one repeats it, so the later one is recorded as
        // the fault.
        if (first > second)
            std::swap(first, second);
        NewFile& a = set.files[first];
        NewFile& b = set.files[second];
        const std::string name = a.mediumName.empty() ? MediumNames::Default(a.installName, a.made) : a.mediumName;
        if (kind == 14 && MediumNames::IsMade(name))
            return false; // a made name is not known before build makes it
        b.installWritten = a.installWritten = true;
        if (kind == 14) {
            set.badWhat = "two files under one medium name";
            b.mediumName = CaseVariant(name);
            a.pack = b.pack = name.back() == '_' ? "yes" : "no"; // the same name after packing
        } else {
            set.badWhat = "two files whose packed names meet";
            // Both pack to the same name: PKCLASH0.PAK and PKCLASH0.PAX each become PKCLASH0.PA_.
            a.mediumName = "PKCLASH" + std::to_string(first) + ".PAK";
            b.mediumName = "PKCLASH" + std::to_string(first) + ".PAX";
            a.pack = b.pack = "yes";
        }
        return at(second);
    }
    case 16: {
        if (set.files.size() < 2)
            return false;
        const std::size_t j = AnyFile(set);
        if (j == i)
            return false;
        set.badWhat = "an install name given twice";
        NewFile& later = set.files[std::max(i, j)];
        later.installName = CaseVariant(set.files[std::min(i, j)].installName);
        later.installWritten = true;
        later.slashes = false;
        return at(std::max(i, j));
    }
    case 17:
        set.badWhat = "a medium name the update uses itself";
        file.mediumName = dice.Pick(std::vector<std::string>{"Corvell.fix", "CORVELL.EXE", "brevant.bin", "disk1.fix", "DISK3.FIX", "disk12.fix"});
        file.installWritten = true;
        // Packing would change the name and undo the clash: disk1.fix would become disk1.fi_.
        file.pack = "no";
        return at(i);
    case 18: {
        set.badWhat = "a new file dated outside FAT's years";
        const std::string zone = set.Zone();
        // One second before the first and after the last time FAT can hold in this zone, then 1970
        // and a time 400 days before it; FAT's years begin with 1980.
        file.time = dice.Pick(std::vector<std::int64_t>{SetGenerator::FatFirst(zone) - 1, SetGenerator::FatLast(zone) + 1, 0, -86400 * 400});
        return at(i);
    }
    case 19:
        if (!limited)
            return false;
        set.badWhat = "a file in a folder larger than a disk";
        file.mediumName = "BIG" + std::to_string(i) + "\\FILE.DAT";
        file.installWritten = true;
        file.pack = "no";
        // From one byte to three clusters more than a disk holds. Unpacked, the file cannot shrink
        // back below the limit.
        file.bytes = SetGenerator::Bytes(static_cast<std::size_t>(set.capacity + 1 + dice.Below(3 * set.cluster)), 1, dice.Raw());
        return at(i);
    case 20:
        // Bounds the memory used below: 21 disks of 80 KB are 1,720,320 bytes.
        if (!limited || set.capacity > 80 * 1024)
            return false;
        set.badWhat = "a file of more than 19 parts";
        file.mediumName = "MANY" + std::to_string(i) + ".DAT";
        file.installWritten = true;
        file.pack = "no";
        file.bytes = SetGenerator::Bytes(static_cast<std::size_t>(21 * set.capacity), 1, dice.Raw());
        return at(i);
    case 21:
        set.badWhat = "an info file line longer than 259 bytes";
        // The two names alone make the line too long: 10 + 130 + 4 = 144 bytes and 7 + 120 + 4 =
        // 131 bytes, 275 together.
        file.installName = "INSTALLED " + std::string(130, 'i') + ".DAT";
        file.mediumName = "MEDIUM " + std::string(120, 'm') + ".DAT";
        file.installWritten = true;
        file.slashes = false;
        return at(i);
    case 22: {
        if (!limited || set.files.size() < 2)
            return false;
        const std::size_t j = AnyFile(set);
        if (j == i)
            return false;
        set.badWhat = "a part name that meets another file";
        file.mediumName = "PARTS" + std::to_string(i) + ".DAT";
        file.installWritten = true;
        file.pack = "no";
        // One byte more than a disk holds forces a second part. For file 5 that part is
        // PARTS5.DAT2, just the name the other file gets below.
        file.bytes = SetGenerator::Bytes(static_cast<std::size_t>(set.capacity + 1), 1, dice.Raw());
        set.files[j].mediumName = "PARTS" + std::to_string(i) + ".DAT2";
        set.files[j].installWritten = true;
        set.files[j].pack = "no"; // packed, it would be PARTS.DAT_
        // One byte is never cut into parts: cut, the other file would lie
        // as PARTS5.DAT21, PARTS5.DAT22, ... and meet nothing.
        set.files[j].bytes = SetGenerator::Bytes(1, 1, dice.Raw());
        set.faultFile2 = static_cast<int>(j);
        return at(i);
    }
    case 23: {
        if (set.files.size() < 2)
            return false;
        const std::size_t j = AnyFile(set);
        if (j <= i)
            return false;
        set.badWhat = "a file where another line needs a folder";
        NewFile& later = set.files[j];
        const std::string& first = set.files[i].installName;
        // Either the later file lies below the earlier one, which would have to be a folder, or it
        // takes the name of the earlier one's top folder: after SUB\X.DAT, a file SUB. An earlier
        // name without a folder allows only the first form.
        later.installName = dice.Chance(50) || first.find('\\') == std::string::npos ? first + "\\" + names.Part(false, 40)
                                                                                       : first.substr(0, first.find('\\'));
        later.installWritten = true;
        later.slashes = false;
        return at(j);
    }
    case 24:
        set.badWhat = "a new file that is no regular file";
        file.odd = dice.Pick(std::vector<std::string>{"fifo", "device", "dangling", "folder"});
        return at(i);
    default:
        if (dice.Chance(70)) { // a whole manifest of files beyond the 512 the info file holds
            set.badWhat = "more than 512 files";
            // Fills up to 513 entries, so a set of 10 files gets 503 lines, none10 to none512.
            // They stand after the set's own files, and only the last, the first one beyond the
            // limit, is flagged.
            for (std::size_t n = set.files.size(); n < 513; ++n)
                set.extraLines.push_back({set.files.size(), "no new/none" + std::to_string(n) + " > ZZ" + std::to_string(n) + ".NONE", n == 512});
            return true;
        }
        set.badWhat = "a new file larger than 4 GB";
        // 2^32 + 1 bytes, given as a size alone so that no such content has to be made in memory.
        file.sparseSize = 4294967296ll + 1;
        file.pack = "no";
        return at(i);
    }
}
