// A maker's project in a fresh folder: its files, written by name below
// the folder, and the medium built from a manifest of it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/base/MediaFiles.h"
#include "tools/update-media/base/ScratchFolder.h"
#include "tools/update-media/build/Build.h"

class MakersProject : public ::testing::Test {
protected:
    static constexpr std::int64_t Y2020 = 1577836800; // 2020-01-01 00:00:00 UTC

    // name ("progs/Corvell.exe") below root, its folders made, dated seconds.
    void Write(const std::string& name, const std::string& bytes, std::int64_t seconds = Y2020) const
    {
        std::filesystem::create_directories(HostPath(root + "/" + name).parent_path());
        WriteHostFile(root + "/" + name, bytes, seconds, 0);
    }

    // Writes the manifest text as m.txt, removes outDir below root and
    // points options at both; report and warnings emptied for the build.
    void Prepare(const std::string& manifest, const std::string& outDir = "out")
    {
        std::ofstream(root + "/m.txt") << manifest;
        std::filesystem::remove_all(root + "/" + outDir);
        options.manifest = root + "/m.txt";
        options.outDir = root + "/" + outDir;
        report.str("");
        warnings.str("");
    }

    // Builds the manifest text into outDir, as Prepare leaves them, with
    // options as they are otherwise; what build said is in report and
    // warnings. The message of the error it raised, or "(no error)".
    std::string BuildError(const std::string& manifest, const std::string& outDir = "out")
    {
        Prepare(manifest, outDir);
        try {
            BuildMedia(options, report, warnings);
        } catch (const MediaError& error) {
            return error.message;
        }
        return "(no error)";
    }

    ScratchFolder scratch;
    std::string root = scratch.Path(); // a test may move the project elsewhere
    BuildOptions options;
    std::ostringstream report, warnings;
};
