#include "tools/update-media/base/Cp949.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <iconv.h>
#endif

namespace {

const char Replacement[] = "\xEF\xBF\xBD"; // U+FFFD in UTF-8

#ifdef _WIN32

// One character of code page 949 (one or two bytes) as UTF-8 appended to out;
// false when the bytes are not a valid character.
bool CharacterToUtf8(const char* bytes, int count, std::string& out)
{
    wchar_t wide[2];
    const int wideCount = MultiByteToWideChar(949, MB_ERR_INVALID_CHARS, bytes, count, wide, 2);
    if (wideCount <= 0)
        return false;
    char utf8[8];
    const int utf8Count = WideCharToMultiByte(CP_UTF8, 0, wide, wideCount, utf8, sizeof utf8, nullptr, nullptr);
    if (utf8Count <= 0)
        return false;
    out.append(utf8, static_cast<std::size_t>(utf8Count));
    return true;
}

#else

// An iconv conversion descriptor, closed when it goes.
class Converter {
public:
    Converter(const char* to, const char* from) : descriptor(iconv_open(to, from)) {}
    ~Converter()
    {
        if (Usable())
            iconv_close(descriptor);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool Usable() const { return descriptor != reinterpret_cast<iconv_t>(-1); }

    // Converts from at (left bytes) and appends to out. False at a byte that
    // does not convert (invalid, or a character cut at the end), with at and
    // left on that byte.
    bool Run(const char*& at, std::size_t& left, std::string& out)
    {
        while (left > 0) {
            char block[256];
            char* put = block;
            std::size_t room = sizeof block;
            char* input = const_cast<char*>(at);
            const std::size_t result = iconv(descriptor, &input, &left, &put, &room);
            const int error = errno;
            at = input;
            out.append(block, static_cast<std::size_t>(put - block));
            if (result == static_cast<std::size_t>(-1) && error != E2BIG)
                return false;
        }
        return true;
    }

private:
    iconv_t descriptor;
};

#endif

} // namespace

std::string Cp949ToUtf8(const std::string& text)
{
    std::string out;
#ifdef _WIN32
    std::size_t at = 0;
    while (at < text.size()) {
        const unsigned char byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) {
            out += static_cast<char>(byte);
            ++at;
        } else if (byte >= 0x81 && byte <= 0xFE && at + 1 < text.size() && CharacterToUtf8(text.data() + at, 2, out)) {
            at += 2;
        } else {
            out += Replacement;
            ++at;
        }
    }
#else
    Converter converter("UTF-8", "CP949");
    const char* at = text.data();
    std::size_t left = text.size();
    if (!converter.Usable()) {
        // No converter on this system: keep plain ASCII, mark everything else.
        for (; left > 0; ++at, --left)
            out += static_cast<unsigned char>(*at) < 0x80 ? std::string(1, *at) : std::string(Replacement);
        return out;
    }
    while (!converter.Run(at, left, out)) {
        out += Replacement;
        ++at;
        --left;
    }
#endif
    return out;
}

bool Utf8ToCp949(const std::string& text, std::string& out)
{
#ifdef _WIN32
    out = text;
    return true;
#else
    out.clear();
    Converter converter("CP949", "UTF-8");
    if (!converter.Usable())
        return false;
    const char* at = text.data();
    std::size_t left = text.size();
    return converter.Run(at, left, out);
#endif
}
