// Joins parts with FileCat as the engine joins a split file, for the
// benchmark: filecat-join OUT PART... (host paths; the parts, which the join
// deletes, in one folder). Natively through the stand-in, each folder mapped
// to a drive letter.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/Platform.h"
#include "engine/io/FileCat.h"
#include "standin/control.h"

namespace {

std::string Mapped(const std::string& path, char drive)
{
    const std::filesystem::path full = std::filesystem::absolute(path);
    standin::MapDrive(drive, full.parent_path().string());
    return std::string(1, drive) + ":\\" + full.filename().string();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: filecat-join OUT PART...\n");
        return 2;
    }
    const std::string output = Mapped(argv[1], 'B');
    std::vector<std::string> parts;
    for (int i = 2; i < argc; ++i)
        parts.push_back(Mapped(argv[i], 'A'));
    try {
        FileCat join(output.c_str());
        for (const std::string& part : parts)
            join.Append(part.c_str());
        join.Finish();
    } catch (const Exception& error) {
        std::fprintf(stderr, "filecat-join: %s\n", error.message ? error.message : "failed");
        return 1;
    }
    return 0;
}
