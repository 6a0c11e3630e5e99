#include "tools/update-media/verify/InfoFileLines.h"

#include <cstring>

#include "common/Paths.h"
#include "engine/info/FieldSplitter.h"
#include "engine/info/FileEntry.h"
#include "engine/info/NameRule.h"
#include "engine/info/TextHelpers.h"
#include "engine/info/UpdateInfo.h"
#include "engine/io/Exception.h"
#include "engine/io/File.h"
#include "tools/update-media/base/Cp949.h"
#include "tools/update-media/manifest/Manifest.h"

InfoFileLines::InfoFileLines(const char* sourceDir, const char* name)
{
    try {
        char path[PathSize];
        JoinPath(path, sourceDir, name);
        File file(path, File::ModeRead);
        char buffer[PathSize];
        int line = 1;
        int count;
        bool continued = false;
        while ((count = file.ReadLine(buffer, PathSize)) != 0) {
            Piece piece;
            piece.text = buffer;
            piece.line = line;
            const bool ended = buffer[count - 1] == '\n';
            // A line of 259 bytes goes on with its line end alone, which the
            // parser skips as an empty line: it was read whole.
            if (continued && pieces.back().cut && std::strspn(buffer, "\r\n") == static_cast<std::size_t>(count))
                pieces.back().cut = false;
            piece.cut = !continued && !ended && count == PathSize - 1; // said once per line
            if (ended)
                ++line;
            continued = !ended;
            pieces.push_back(piece);
        }
        if (!pieces.empty() && pieces.back().cut)
            pieces.back().cut = false; // the file's last line, 259 bytes without a line end
    } catch (const Exception&) {
        pieces.clear(); // the parser says what is wrong
    }
    Walk();
}

std::string InfoFileLines::RefusedName::Why() const
{
    // The manifest's check of names refuses all that the engine's rule
    // refuses, and says what is wrong in words.
    if (parts)
        return "its parts, named after the medium name " + name + ", would be " +
               name.substr(0, !name.empty() && name.back() == '_' ? name.size() - 1 : name.size()) +
               "1, ..., names that Windows takes for devices";
    return std::string(medium ? "the medium name " : "the install name ") + NameProblem(name);
}

// Walks the pieces as the parser does, with the parser's own pieces
// (FieldSplitter, FileEntry).
void InfoFileLines::Walk()
{
    FieldSplitter splitter;
    int fileLines = 0;
    for (const Piece& piece : pieces) {
        char line[PathSize];
        CopyPath(line, piece.text.c_str());
        StripLineEnd(line);
        if (line[0] == '\0' || line[0] == ';')
            continue;
        if (splitter.Split(line, "=") >= 2) {
            if (!splitter.KeyIs("APPNAME") && !splitter.KeyIs("REGISTRY") && !splitter.KeyIs("ZELVANREGISTRY") && !splitter.KeyIs("MODE")) {
                if (failingLine == 0)
                    failingLine = piece.line;
                return;
            }
            continue;
        }
        if (++fileLines > UpdateInfo::MaxEntries) {
            if (failingLine == 0)
                failingLine = piece.line;
            return;
        }
        const bool hasDestination = splitter.Split(line, ">") >= 2;
        try {
            FileEntry entry(splitter.Field(0), hasDestination ? splitter.Field(1) : nullptr);
        } catch (const FileEntry::ExceptName& error) {
            // The engine stops here; the walk goes on to find every such line.
            if (failingLine == 0)
                failingLine = piece.line;
            FieldSplitter halves;
            halves.Split(splitter.Field(0), ":");
            RefusedName refused;
            refused.line = piece.line;
            refused.medium = !StaysInFolder(halves.Field(1));
            refused.parts = !refused.medium && (!hasDestination || StaysInFolder(splitter.Field(1)));
            refused.name = refused.medium || refused.parts ? halves.Field(1) : splitter.Field(1);
            refused.message = error.message;
            refusedNames.push_back(refused);
            continue;
        } catch (const Exception&) {
            if (failingLine == 0)
                failingLine = piece.line;
            return;
        }
        if (failingLine == 0)
            entryLines.push_back(piece.line);
    }
}
