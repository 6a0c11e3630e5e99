#include "tools/update-media/set/DiskNames.h"

#include "tools/update-media/set/MediumNames.h"

namespace {

constexpr long long LargestDisk = 2147483647; // what %d writes of a disk number

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

long long DiskNames::Marker(const std::string& name)
{
    // "disk", the number, ".fix": the number is the name's first run of
    // digits, as neither "disk" nor ".fix" holds a digit, nor folds to one.
    std::size_t first = 0;
    while (first < name.size() && !IsDigit(name[first]))
        ++first;
    std::size_t end = first;
    while (end < name.size() && IsDigit(name[end]))
        ++end;
    const std::string digits = name.substr(first, end - first);
    if (digits.empty() || digits.size() > 10 || (digits.size() > 1 && digits[0] == '0'))
        return -1;
    if (!MediumNames::Same(name.substr(0, first), "disk") || !MediumNames::Same(name.substr(end), ".fix"))
        return -1;
    const long long number = std::stoll(digits);
    return number <= LargestDisk ? number : -1;
}

long long DiskNames::Folder(const std::string& name) { return Marker(name + ".fix"); }

long long DiskNames::Image(const std::string& name)
{
    return IsImage(name) ? Folder(name.substr(0, name.size() - 4)) : -1;
}

bool DiskNames::IsImage(const std::string& name)
{
    return name.size() > 4 && MediumNames::Same(name.substr(name.size() - 4), ".img");
}
