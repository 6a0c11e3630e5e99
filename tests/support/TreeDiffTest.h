// Two releases side by side in a fresh folder, ROOT/old and ROOT/new, and
// the tree walk of diff over them: what it said, the paths it brought.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tools/update-media/base/ScratchFolder.h"
#include "tools/update-media/diff/DiffReport.h"
#include "tools/update-media/diff/TreeDiff.h"

class TreeDiffTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(root + "/old");
        std::filesystem::create_directories(root + "/new");
    }

    // Walks old and new with choices; said and brought hold what it told
    // and brought. Its totals.
    TreeDiff::Counts Walk(const TreeDiff::Choices& choices)
    {
        said.str("");
        report = std::make_unique<DiffReport>(said);
        TreeDiff diff(root + "/old", root + "/new", choices, *report);
        brought.clear();
        diff.Run([&](const std::string& path, bool) { brought.push_back(path); });
        return diff.Totals();
    }

    bool Said(const std::string& text) const { return said.str().find(text) != std::string::npos; }

    ScratchFolder scratch;
    const std::string root = scratch.Path();
    std::ostringstream said;
    std::unique_ptr<DiffReport> report;
    std::vector<std::string> brought;
};
