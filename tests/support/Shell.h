// Running a command line from a test: its exit status and what it printed.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// Runs command through the shell with standard output and standard error in
// one file of this test process (ctest runs test processes side by side, so
// the file is never shared). Returns the exit status, -1 when the command
// did not end by itself.
inline int RunShell(const std::string& command, std::string* output = nullptr)
{
    const std::string file = ::testing::TempDir() + "/shell-output-" + std::to_string(::getpid()) + ".txt";
    const int status = std::system((command + " >" + file + " 2>&1").c_str());
    if (output != nullptr) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        *output = bytes.str();
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
