/*
 * Checks, converts and measures the tool's texts, and formats numbers for its messages. DecodeUtf8
 * is the strict gate: ToCp949 passes a text through it before any conversion, so both platforms
 * refuse the same malformed input. The conversion itself is left to the system, the Windows code
 * page calls or iconv, and plain ASCII skips it. The remaining functions work byte by byte and
 * keep no state between calls.
 */
#include "tools/update-media/base/MediaText.h"

#include <vector>

#ifdef _WIN32
#include "common/Platform.h"
#else
#include <cerrno>
#include <iconv.h>
#endif

namespace {

// The range in which a byte opens a two-byte character of code page 949.
bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

#ifndef _WIN32
// One iconv conversion; stops at the first byte it cannot convert and says
// how far it got.
class Converter {
public:
    Converter(const char* to, const char* from) : handle(iconv_open(to, from)) {}
    ~Converter()
    {
        if (handle != reinterpret_cast<iconv_t>(-1))
            iconv_close(handle);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Ok() const { return handle != reinterpret_cast<iconv_t>(-1); }
    // Converts from at; returns false at a byte it cannot convert (at then
    // points at it) and true once everything is converted.
    bool Run(const std::string& in, std::size_t& at, std::string& out)
    {
        // Puts the descriptor back into its initial state, so that an earlier run that stopped
        // midway cannot affect this one.
        iconv(handle, nullptr, nullptr, nullptr, nullptr);
        // Four bytes of output for each byte of input, and a few spare, leave room for the whole
        // result in one call; code page 949 needs at most two bytes per character.
        std::vector<char> buffer(4 * (in.size() - at) + 16);
        char* source = const_cast<char*>(in.data() + at);
        std::size_t sourceLeft = in.size() - at;
        char* target = buffer.data();
        std::size_t targetLeft = buffer.size();
        const std::size_t result = iconv(handle, &source, &sourceLeft, &target, &targetLeft);
        // What was converted before a failure is still appended, and at moves on to the byte that
        // stopped it.
        out.append(buffer.data(), static_cast<std::size_t>(target - buffer.data()));
        at = static_cast<std::size_t>(source - in.data());
        return result != static_cast<std::size_t>(-1);
    }

private:
    iconv_t handle;
};
#endif

bool IsValidUtf8(const std::string& text)
{
    std::vector<char32_t> ignored;
    return DecodeUtf8(text, ignored);
}

} // namespace

bool ToCp949(const std::string& utf8, std::string& out)
{
    out.clear();
    if (!IsValidUtf8(utf8))
        return false;
    // ASCII bytes are the same in both encodings. This shortcut also takes the empty text, which
    // the Windows path below would refuse because a wide length of 0 counts as failure there.
    bool ascii = true;
    for (char c : utf8)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) {
        out = utf8;
        return true;
    }
#ifdef _WIN32
    const int wideLength = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    if (wideLength <= 0)
        return false;
    std::vector<wchar_t> wide(static_cast<std::size_t>(wideLength));
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), wide.data(), wideLength);
    BOOL usedDefault = FALSE;
    // The first call only measures and the second fills the buffer. Best-fit mapping is off, so a
    // character that the code page lacks sets usedDefault instead of quietly turning into a
    // similar one.
    const int length = WideCharToMultiByte(949, WC_NO_BEST_FIT_CHARS, wide.data(), wideLength, nullptr, 0, nullptr, &usedDefault);
    if (length <= 0 || usedDefault)
        return false;
    out.resize(static_cast<std::size_t>(length));
    WideCharToMultiByte(949, WC_NO_BEST_FIT_CHARS, wide.data(), wideLength, &out[0], length, nullptr, &usedDefault);
    return !usedDefault;
#else
    Converter converter("CP949", "UTF-8");
    std::size_t at = 0;
    return converter.Ok() && converter.Run(utf8, at, out);
#endif
}

std::size_t Utf16Length(const std::string& utf8)
{
    // Counts lead bytes. Four-byte characters lie above U+FFFF and take a surrogate pair: a text
    // of one letter, one Hangul syllable and one emoji has 1 + 3 + 4 bytes and gives 1 + 1 + 2 = 4
    // units.
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if ((c & 0xC0) == 0x80)
            continue; // continuation byte
        units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

std::string UpperAscii(const std::string& cp949)
{
    std::string out = cp949;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(out[i]);
        // Without this skip the pair 0x81 0x61 would become 0x81 0x41, another character. A lead
        // byte at the very end has no partner and stays as it is.
        if (IsLeadByte(c) && i + 1 < out.size()) {
            ++i; // the second byte of a character may look like a letter
            continue;
        }
        if (c >= 'a' && c <= 'z')
            out[i] = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

bool IsPrintableAscii(const std::string& text)
{
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u > 0x7E)
            return false;
    }
    return true;
}

std::string Grouped(std::uint64_t n)
{
    std::string digits = std::to_string(n);
    // Works from the right, so an inserted comma never shifts a position still to come: 1457664
    // has 7 digits, giving 1457,664 at 4 and then 1,457,664 at 1. Stopping at 0 keeps 100 from
    // getting a leading comma.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

std::string Counted(std::uint64_t n, const char* one, const char* many)
{
    return Grouped(n) + " " + (n == 1 ? one : many);
}

bool DecodeUtf8(const std::string& text, std::vector<char32_t>& out)
{
    out.clear();
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t extra;
        char32_t cp;
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        // 0xC0 and 0xC1 could only begin overlong forms and 0xF5 upward would pass U+10FFFF, so
        // they fall through to the refusal, as does a stray continuation byte.
        if (c >= 0xC2 && c <= 0xDF) { extra = 1; cp = c & 0x1F; }
        else if (c >= 0xE0 && c <= 0xEF) { extra = 2; cp = c & 0x0F; }
        else if (c >= 0xF0 && c <= 0xF4) { extra = 3; cp = c & 0x07; }
        else return false;
        // The last byte of the character is at i + extra, which must lie inside the text.
        if (i + extra >= text.size())
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const unsigned char d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: EA B0 80 starts as 0x0A, becomes 0x2B0 and
            // ends as U+AC00.
            cp = (cp << 6) | (d & 0x3F);
        }
        // Refuses values written longer than needed, such as E0 80 80 for 0, and surrogates, such
        // as ED A0 80 for U+D800. Two-byte forms need no test because their lead byte starts at
        // 0xC2.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        out.push_back(cp);
        i += extra + 1;
    }
    return true;
}
