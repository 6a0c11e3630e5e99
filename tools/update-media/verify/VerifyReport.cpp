/*
 * Writes errors and warnings to one stream and report lines to another, counting the first two as
 * they are written. Progress output is cleared before each such line. Summary reads the counts, so
 * it must come after the last check.
 */
#include "tools/update-media/verify/VerifyReport.h"

VerifyReport::VerifyReport(const MediaSet& set, Progress& progress, bool quiet, std::ostream& out, std::ostream& problems)
    : set(set), progress(progress), quiet(quiet), out(out), problems(problems)
{
}

void VerifyReport::Error(const std::string& where, const std::string& text)
{
    progress.Clear();
    problems << set.Shown(where) << "error: " << set.Shown(text) << "\n";
    ++result.errors;
}

void VerifyReport::Warning(const std::string& where, const std::string& text)
{
    progress.Clear();
    problems << set.Shown(where) << "warning: " << set.Shown(text) << "\n";
    ++result.warnings;
}

void VerifyReport::Report(const std::string& text)
{
    if (quiet)
        return;
    progress.Clear();
    out << set.Shown(text) << "\n";
}

void VerifyReport::Summary()
{
    const std::string counts = std::to_string(result.errors) + (result.errors == 1 ? " error, " : " errors, ") +
                               std::to_string(result.warnings) + (result.warnings == 1 ? " warning" : " warnings");
    // Warnings alone do not fail a set. Success goes through Report and is silent when quiet;
    // failure is written even then.
    if (result.errors == 0)
        Report("the set would apply (" + counts + ")");
    else
        problems << "the set would not apply (" << counts << ")\n";
}
