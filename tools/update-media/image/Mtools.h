// Runs Debian's mtools (mformat, mmd, mcopy, mdir) in an environment of the
// tool's own, so that the images depend on the input and the options only:
// not on the maker's ~/.mtoolsrc, $MTOOLSRC or /etc/mtools.conf (every
// global setting of those is given in the environment, which mtools reads
// last), nor on the maker's locale (names are UTF-8) or time zone (FAT
// times are local times of the zone given).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/update-media/image/TimeZone.h"

class Mtools {
public:
    // sourceDate: the time, in seconds since 1970, that mtools takes for
    // "now" (the volume label's and new folders' times); -1 for none.
    explicit Mtools(const TimeZone& zone, std::int64_t sourceDate = -1);

    struct Result {
        bool succeeded = false;
        std::string said; // its output, both streams, in order
    };
    // Runs args[0] (found on PATH). Raises MediaError only when it cannot
    // be started.
    Result Run(const std::vector<std::string>& args) const;
    // Runs, and raises MediaError with what it said when it fails; where
    // begins the message ("disk1.img: ").
    void Check(const std::vector<std::string>& args, const std::string& where) const;

    // The environment that mtools gets, "NAME=value" each.
    const std::vector<std::string>& Environment() const { return environment; }

    // Lines of what mtools said, joined by "; ", blank lines and repeats left out.
    static std::string Condensed(const std::string& said);

private:
    std::vector<std::string> environment;
};
