/*
 * Reads the info file line by line and stores each line either as a setting or as a FileEntry, in
 * file order. The object owns the texts and the entries, and entryCount tells the destructor how
 * many entries to delete. One splitter serves both kinds of line, so splitting at ">" discards the
 * fields found at "=".
 */
#include "engine/info/UpdateInfo.h"

#include "common/Platform.h"
#include "engine/info/FieldSplitter.h"
#include "engine/info/TextHelpers.h"
#include "engine/io/File.h"
#include "engine/shell/Globals.h"

namespace {

// Stores a heap copy of value in slot, releasing what the slot held.
void Replace(char*& slot, const char* value)
{
    // Copying comes first: if the allocation throws, slot still points to its old, valid text.
    char* copy = DupString(value);
    delete[] slot;
    slot = copy;
}

} // namespace

UpdateInfo::UpdateInfo()
    : appName(nullptr), registryName(nullptr), zelvanRegistryName(nullptr), modeFlag(0), entries{}, entryCount(0)
{
}

UpdateInfo::~UpdateInfo()
{
    delete[] appName;
    delete[] registryName;
    delete[] zelvanRegistryName;
    for (std::int32_t i = 0; i < entryCount; ++i)
        delete entries[i];
}

void UpdateInfo::Parse(const char* name)
{
    char path[PathSize];
    JoinPath(path, SourceDir, name);
    File file(path, File::ModeRead);
    char line[PathSize];
    FieldSplitter splitter;
    // A blank line still returns its line end, so 0 means the end of the file. A line over 259
    // bytes arrives in pieces, each parsed as a line of its own.
    while (file.ReadLine(line, PathSize) != 0) {
        StripLineEnd(line);
        if (line[0] == '\0' || line[0] == ';')
            continue;
        // A key without a value, such as "APPNAME=", yields one field and is treated as a file
        // line, where the absent colon raises BadDiskNumber.
        if (splitter.Split(line, "=") >= 2) {
            if (splitter.KeyIs("APPNAME"))
                Replace(appName, splitter.Field(1));
            else if (splitter.KeyIs("REGISTRY"))
                Replace(registryName, splitter.Field(1));
            else if (splitter.KeyIs("ZELVANREGISTRY"))
                Replace(zelvanRegistryName, splitter.Field(1));
            else if (splitter.KeyIs("MODE"))
                modeFlag = lstrcmpiA(splitter.Field(1), "NORMAL") == 0 ? 0 : 1;
            else
                throw Exception(Messages::InfoFileBad);
            continue;
        }
        // A file line; the limit is tested before the line is looked at further.
        if (entryCount == MaxEntries)
            throw Exception(Messages::TooManyFiles);
        const bool hasDestination = splitter.Split(line, ">") >= 2;
        entries[entryCount] = new FileEntry(splitter.Field(0), hasDestination ? splitter.Field(1) : nullptr);
        // Counted only once the entry is built, so an error from its constructor leaves nothing
        // half-made for the destructor to delete.
        ++entryCount;
    }
}
