// A test in a fresh host folder of its own, /tmp/zema-<what>-XXXXXX, removed
// with everything in it when the test ends; files in it written and read
// by name.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <unistd.h>

class HostFolderTest : public testing::Test {
protected:
    explicit HostFolderTest(const std::string& what)
    {
        std::string pattern = "/tmp/zema-" + what + "-XXXXXX";
        if (::mkdtemp(&pattern[0]) == nullptr)
            throw std::runtime_error("cannot make a folder like " + pattern);
        root = pattern;
    }
    ~HostFolderTest() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    std::string Path(const std::string& name) const { return root + "/" + name; }
    // Its folders made first.
    void Write(const std::string& name, const std::string& bytes) const
    {
        std::filesystem::create_directories(std::filesystem::path(Path(name)).parent_path());
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    std::string Read(const std::string& name) const
    {
        std::ifstream in(Path(name), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    std::string root;
};
