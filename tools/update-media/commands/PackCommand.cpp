// update-media pack IN OUT: packs IN into OUT in the format that the
// platform's LZ expansion library reads.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/update-media/base/HostInput.h"
#include "tools/update-media/base/MediaError.h"
#include "tools/update-media/base/MediaText.h"
#include "tools/update-media/commands/Commands.h"
#include "tools/update-media/pack/BuildPack.h"
#include "tools/update-media/pack/SzddPacker.h"

namespace {

// Packs one file wholly in memory: RunPack checks the paths, reads IN, packs it with the header
// byte from Saved, and only then has WriteWhole open OUT. A failure to read or a file too large
// therefore leaves an existing OUT as it was.
bool WriteWhole(const std::string& path, const std::vector<unsigned char>& data)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(data.data(), 1, data.size(), file) == data.size();
    // Closing writes out what is still buffered, so a full disk may show only here; the result
    // counts as much as that of fwrite.
    const bool closed = std::fclose(file) == 0;
    if (written && closed)
        return true;
    // A file cut short could pass for a packed one, so it is removed.
    std::remove(path.c_str());
    return false;
}

std::string TooLarge(const std::string& in, std::uint64_t size)
{
    return "'" + in + "' is too large to pack: " + Counted(size, "byte", "bytes") +
           ", and the LZ library expands no file of 2 GB (2,147,483,648 bytes) or more";
}

// The header's byte that restores OUT's name to IN's, as build writes it
// for a file packed from IN's name on the medium.
unsigned char Saved(const std::string& in, const std::string& out)
{
    // Only the file names are compared, without their folders, OUT's name first. By the usage
    // text, setup.exe packed into SETUP.EX_ keeps 'E', in the case of OUT's name.
    return static_cast<unsigned char>(
        SavedCharacter(std::filesystem::path(out).filename().string(), std::filesystem::path(in).filename().string()));
}

int RunPack(const std::vector<std::string>& args)
{
    const bool help = args.size() == 1 && args[0] == "--help";
    if (args.size() != 2 || help) {
        std::fprintf(help ? stdout : stderr,
                     "usage: update-media pack IN OUT\n"
                     "Packs IN into OUT for the platform's LZ expansion library (OUT is\n"
                     "usually IN's name with its last character replaced by '_'). The header\n"
                     "keeps the character the '_' replaced, in the case of OUT's name, so the\n"
                     "bytes are those build writes for a file named IN's name on the medium.\n"
                     "IN is a regular file of less than 2 GB (2,147,483,648 bytes): the LZ\n"
                     "library expands nothing larger.\n");
        return help ? 0 : 2;
    }
    const std::string& in = args[0];
    const std::string& out = args[1];
    std::error_code ignored;
    if (std::filesystem::equivalent(in, out, ignored)) {
        std::fprintf(stderr, "update-media pack: '%s' and '%s' are the same file\n", in.c_str(), out.c_str());
        return 1;
    }
    // Tested before HostInput opens the file, since opening a FIFO could wait without end. An
    // empty text means a regular file.
    const std::string notFile = NotRegularFile(in);
    if (!notFile.empty()) {
        std::fprintf(stderr, "update-media pack: '%s' %s\n", in.c_str(), notFile.c_str());
        return 1;
    }
    std::string data;
    try {
        HostInput input(in);
        // The size is tested before reading, so a huge file is not loaded just to be refused.
        if (!szdd::Packable(input.Size()))
            throw MediaError("%s", TooLarge(in, input.Size()).c_str());
        data = input.ReadAll();
        // Tested again on the bytes actually read, as the file may have grown since its size was
        // taken.
        if (!szdd::Packable(data.size()))
            throw MediaError("%s", TooLarge(in, data.size()).c_str());
    } catch (const MediaError& error) {
        std::fprintf(stderr, "update-media pack: %s\n", error.message);
        return 1;
    }
    const std::vector<unsigned char> packed =
        szdd::Pack(reinterpret_cast<const unsigned char*>(data.data()), data.size(), Saved(in, out));
    if (!WriteWhole(out, packed)) {
        std::fprintf(stderr, "update-media pack: cannot write '%s'\n", out.c_str());
        return 1;
    }
    return 0;
}

// Makes the command known under its name when the program starts.
const CommandRegistration registration{"pack", RunPack, "pack a file for the LZ expansion library"};

} // namespace
