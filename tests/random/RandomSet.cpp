/*
 * Turns a set's fields into arguments for update-media build. A field left empty, zero or false
 * adds none, so format 720K with images on gives just --disk 720K --images.
 */
#include "tests/random/RandomSet.h"

std::vector<std::string> RandomSet::BuildOptions() const
{
    std::vector<std::string> options;
    if (!format.empty())
        options.insert(options.end(), {"--disk", format});
    if (diskSize != 0)
        options.insert(options.end(), {"--disk-size", std::to_string(diskSize)});
    if (rootEntries != 0)
        options.insert(options.end(), {"--root-entries", std::to_string(rootEntries)});
    if (images)
        options.push_back("--images");
    if (oneDir)
        options.push_back("--one-dir");
    if (!timeZone.empty())
        options.insert(options.end(), {"--time-zone", timeZone});
    return options;
}
