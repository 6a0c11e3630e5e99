#include "tools/update-media/set/DiskNames.h"

#include <algorithm>

#include "tools/update-media/base/MediaText.h"

long long DiskNames::Marker(const std::string& name)
{
    // The engine writes the number without leading zeros, so disk01.fix is no marker.
    const std::string upper = UpperAscii(name);
    if (upper.size() < 9 || upper.compare(0, 4, "DISK") != 0 || upper.compare(upper.size() - 4, 4, ".FIX") != 0)
        return -1;
    const std::string digits = upper.substr(4, upper.size() - 8);
    if (digits.size() > 10 || (digits.size() > 1 && digits[0] == '0') ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    return std::stoll(digits);
}

long long DiskNames::Folder(const std::string& name) { return Marker(name + ".fix"); }

long long DiskNames::Image(const std::string& name)
{
    return IsImage(name) ? Folder(name.substr(0, name.size() - 4)) : -1;
}

bool DiskNames::IsImage(const std::string& name)
{
    return name.size() > 4 && UpperAscii(name.substr(name.size() - 4)) == ".IMG";
}
