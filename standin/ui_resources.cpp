// Reads the dialog templates of a resource script, so that the stand-in's
// dialogs hold what the programs' real resources hold.
//
// The reader takes the statements the programs' scripts use, one to a line:
// LANGUAGE, DIALOG/DIALOGEX with STYLE, EXSTYLE, CAPTION and FONT, and the
// controls CONTROL, LTEXT, CTEXT, RTEXT, ICON, PUSHBUTTON and DEFPUSHBUTTON.
// Other resources (icons, version blocks) are skipped.
#include <cctype>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "standin/ui_control.h"

namespace standin {
namespace {

// Every control gets these two bits, 0x50000000 together. Styles from the script are only ORed on
// top, so a script cannot take them away.
constexpr DWORD WsChildVisible = 0x40000000u | 0x10000000u;
constexpr DWORD WsGroup = 0x00020000u;
constexpr DWORD WsTabstop = 0x00010000u;

// Names a script may use without defining them. Value looks here after the script's own defines,
// and a name in neither place is an error, so a script using a further style needs it added here.
const std::map<std::string, long long>& KnownNames()
{
    static const std::map<std::string, long long> names = {
        {"WS_POPUP", 0x80000000LL},   {"WS_CHILD", 0x40000000LL},   {"WS_VISIBLE", 0x10000000LL},
        {"WS_DISABLED", 0x08000000LL}, {"WS_CAPTION", 0x00C00000LL}, {"WS_BORDER", 0x00800000LL},
        {"WS_DLGFRAME", 0x00400000LL}, {"WS_SYSMENU", 0x00080000LL}, {"WS_GROUP", 0x00020000LL},
        {"WS_TABSTOP", 0x00010000LL},  {"DS_MODALFRAME", 0x80LL},    {"DS_SETFONT", 0x40LL},
        {"DS_CENTER", 0x800LL},        {"SS_LEFT", 0},               {"SS_CENTER", 1},
        {"SS_RIGHT", 2},               {"SS_ICON", 3},               {"BS_PUSHBUTTON", 0},
        {"BS_DEFPUSHBUTTON", 1},       {"IDOK", 1},                  {"IDCANCEL", 2},
        {"IDYES", 6},                  {"IDNO", 7},                  {"IDC_STATIC", -1},
        {"LANG_NEUTRAL", 0},           {"LANG_KOREAN", 0x12},        {"SUBLANG_NEUTRAL", 0},
        {"SUBLANG_DEFAULT", 1},        {"SUBLANG_KOREAN", 1},
    };
    return names;
}

struct Token {
    enum Kind { Name, Number, String, Comma, Bar };
    Kind kind;
    std::string text;
    // Set for Number tokens alone; the value of a Name is looked up later by Value.
    long long number = 0;
};

// Splits one line, up to a // comment, and keeps nothing between calls, so a string must end on
// the line where it starts. A line of spaces or a comment gives an empty list, which callers must
// rule out before they take tokens[0]. where serves the error messages alone.
std::vector<Token> Tokenize(const std::string& line, const std::string& where)
{
    std::vector<Token> tokens;
    std::size_t at = 0;
    while (at < line.size()) {
        const char c = line[at];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++at;
        } else if (c == '/' && at + 1 < line.size() && line[at + 1] == '/') {
            break;
        } else if (c == ',') {
            tokens.push_back({Token::Comma, ","});
            ++at;
        } else if (c == '|') {
            tokens.push_back({Token::Bar, "|"});
            // This test must stay ahead of the one for names, or the L of L"text" would become a
            // name of its own.
            ++at;
        } else if (c == '"' || (c == 'L' && at + 1 < line.size() && line[at + 1] == '"')) {
            at += c == 'L' ? 2 : 1;
            std::string text;
            // For "a""b" the loop takes a, turns the doubled quote into one, takes b and stops at
            // the single quote: a"b.
            for (;;) {
                if (at >= line.size())
                    throw std::runtime_error(where + ": unterminated string");
                if (line[at] == '"') {
                    if (at + 1 < line.size() && line[at + 1] == '"') { // "" stands for a quote
                        text += '"';
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                text += line[at++];
            }
            tokens.push_back({Token::String, text});
        } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-') {
            std::size_t used = 0;
            // Base 0 lets the prefix choose hexadecimal or octal. For 0x10L, stoll reads 16 and
            // uses four characters, and the loop below drops the suffix L.
            const long long value = std::stoll(line.substr(at), &used, 0);
            at += used;
            while (at < line.size() && (line[at] == 'L' || line[at] == 'l' || line[at] == 'U' || line[at] == 'u'))
                ++at;
            tokens.push_back({Token::Number, std::to_string(value), value});
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            std::size_t end = at;
            while (end < line.size() && (std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '_'))
                ++end;
            tokens.push_back({Token::Name, line.substr(at, end - at)});
            at = end;
        } else {
            // Parentheses and + end up here: values in scripts and in the #define lines of their
            // headers are names and numbers joined by | alone.
            throw std::runtime_error(where + ": unexpected character '" + std::string(1, c) + "'");
        }
    }
    return tokens;
}

// Reads one script from top to bottom. The defines and the language gathered so far apply to the
// lines that follow, so an #include or LANGUAGE must stand before the dialogs that rely on it.
class Reader {
public:
    explicit Reader(const std::string& path) : path(path) {}

    std::vector<DialogTemplate> Read()
    {
        std::vector<std::string> lines = Lines(path);
        std::vector<DialogTemplate> dialogs;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            where = path + ":" + std::to_string(i + 1);
            const std::string& line = lines[i];
            std::size_t first = line.find_first_not_of(" \t");
            if (first == std::string::npos)
                continue;
            // Directives go first because Tokenize raises on the # character.
            if (line[first] == '#') {
                Directive(line.substr(first));
                continue;
            }
            std::vector<Token> tokens = Tokenize(line, where);
            if (tokens.empty())
                continue;
            if (tokens[0].kind == Token::Name && tokens[0].text == "LANGUAGE") {
                Expect(tokens, 4);
                // The sublanguage sits above the ten bits of the primary language: LANG_KOREAN
                // 0x12 and SUBLANG_KOREAN 1 give 0x12 | 0x400 = 0x412. It holds for later dialogs
                // until the next LANGUAGE line.
                language = static_cast<int>(Value(tokens[1]) | (Value(tokens[3]) << 10));
                continue;
            }
            if (tokens.size() >= 2 && tokens[1].kind == Token::Name &&
                (tokens[1].text == "DIALOGEX" || tokens[1].text == "DIALOG")) {
                // Dialog moves i on to the END line of the dialog, and the loop's own ++i then
                // steps past it.
                dialogs.push_back(Dialog(tokens, lines, i));
                continue;
            }
            // Any other resource: a line of its own ("101 ICON file"), or
            // options and a block to skip (VERSIONINFO, STRINGTABLE, ...).
            if (BlockResource(tokens)) {
                // The lines up to BEGIN are passed over without being tokenized, so options the
                // reader does not know do no harm. Without any BEGIN, begin reaches the end of the
                // file and SkipBlock raises.
                std::size_t begin = i + 1;
                while (begin < lines.size() && !IsKeyword(lines[begin], "BEGIN"))
                    ++begin;
                i = SkipBlock(lines, begin);
            }
        }
        return dialogs;
    }

private:
    static std::vector<std::string> Lines(const std::string& file)
    {
        // Binary mode and the removal of \r below give the same lines for CRLF and LF files on
        // every platform.
        std::ifstream in(file, std::ios::binary);
        if (!in)
            throw std::runtime_error("cannot read " + file);
        std::vector<std::string> lines;
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }

    // Dialog takes tokens[0] without checking the size, so empty and comment lines have to be
    // turned away here first.
    static bool Blank(const std::string& line)
    {
        const std::size_t first = line.find_first_not_of(" \t");
        return first == std::string::npos || line.compare(first, 2, "//") == 0;
    }

    static bool IsKeyword(const std::string& line, const char* keyword)
    {
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos)
            return false;
        // The slash ends the word too, so BEGIN// note still counts as BEGIN. With no separator
        // after the word, substr stops at the end of the line.
        const std::string word = line.substr(first, line.find_first_of(" \t/", first) - first);
        return word == keyword;
    }

    // The type is the first word in STRINGTABLE but the second in 1 VERSIONINFO, so both places
    // are checked.
    static bool BlockResource(const std::vector<Token>& tokens)
    {
        static const char* const types[] = {"VERSIONINFO", "STRINGTABLE", "MENU", "MENUEX", "ACCELERATORS"};
        for (const char* type : types)
            for (std::size_t i = 0; i < tokens.size() && i < 2; ++i)
                if (tokens[i].kind == Token::Name && tokens[i].text == type)
                    return true;
        return false;
    }

    // Returns the index of the END that matches the first BEGIN. Nested blocks are counted: BEGIN,
    // BEGIN, END, END take depth through 1, 2, 1 and 0, and the last line is returned.
    static std::size_t SkipBlock(const std::vector<std::string>& lines, std::size_t begin)
    {
        int depth = 0;
        for (std::size_t i = begin; i < lines.size(); ++i) {
            if (IsKeyword(lines[i], "BEGIN"))
                ++depth;
            else if (IsKeyword(lines[i], "END") && --depth == 0)
                return i;
        }
        throw std::runtime_error("a block without its END in a resource script");
    }

    void Directive(const std::string& line)
    {
        if (line.compare(0, 8, "#include") == 0) {
            const std::size_t open = line.find('"');
            if (open == std::string::npos)
                return; // <windows.h>: its names are known
            const std::size_t close = line.find('"', open + 1);
            const std::string header = line.substr(open + 1, close - open - 1);
            const std::size_t slash = path.rfind('/');
            // The header is looked for beside the script: ids.h included by res/app.rc is read as
            // res/ids.h.
            ReadDefines(slash == std::string::npos ? header : path.substr(0, slash + 1) + header);
        } else if (line.compare(0, 7, "#define") == 0) {
            Define(line);
        }
        // #pragma code_page(65001): the script is UTF-8, as this reader takes it.
    }

    // Takes the #define lines alone: conditions are not evaluated and includes inside the header
    // are not followed. where still names the script's #include line, so that is the place an
    // error in the header reports.
    void ReadDefines(const std::string& header)
    {
        for (const std::string& line : Lines(header)) {
            const std::size_t first = line.find_first_not_of(" \t");
            if (first != std::string::npos && line.compare(first, 7, "#define") == 0)
                Define(line.substr(first));
        }
    }

    void Define(const std::string& line)
    {
        std::vector<Token> tokens = Tokenize(line.substr(7), where);
        // A define without a value, such as an include guard, is passed over. The value is worked
        // out at once, so names in it must be defined earlier; a repeated define replaces the
        // first.
        if (tokens.size() >= 2 && tokens[0].kind == Token::Name)
            names[tokens[0].text] = Expression(tokens, 1, tokens.size());
    }

    // The script's own names win over the built-in ones. An unknown name raises instead of
    // counting as 0, which would silently drop a style or give a wrong id.
    long long Value(const Token& token) const
    {
        if (token.kind == Token::Number)
            return token.number;
        if (token.kind == Token::Name) {
            auto own = names.find(token.text);
            if (own != names.end())
                return own->second;
            auto known = KnownNames().find(token.text);
            if (known != KnownNames().end())
                return known->second;
        }
        throw std::runtime_error(where + ": unknown name '" + token.text + "'");
    }

    // a | b | c over tokens [from, to).
    long long Expression(const std::vector<Token>& tokens, std::size_t from, std::size_t to) const
    {
        // WS_CHILD | WS_TABSTOP gives 0x40000000 | 0x00010000 = 0x40010000. A range without tokens
        // gives 0, which is why Number refuses an empty argument before it calls this.
        long long value = 0;
        for (std::size_t i = from; i < to; ++i) {
            if (tokens[i].kind == Token::Bar)
                continue;
            value |= Value(tokens[i]);
        }
        return value;
    }

    void Expect(const std::vector<Token>& tokens, std::size_t count) const
    {
        if (tokens.size() < count)
            throw std::runtime_error(where + ": too short");
    }

    // The statement's arguments, split at the commas.
    static std::vector<std::vector<Token>> Arguments(const std::vector<Token>& tokens, std::size_t from)
    {
        // Starts with one empty argument, so callers may take element 0 even when nothing follows
        // the keyword. Two commas in a row leave an empty argument between them, on which Number
        // and Text raise.
        std::vector<std::vector<Token>> arguments(1);
        for (std::size_t i = from; i < tokens.size(); ++i) {
            if (tokens[i].kind == Token::Comma)
                arguments.emplace_back();
            else
                arguments.back().push_back(tokens[i]);
        }
        return arguments;
    }

    long long Number(const std::vector<Token>& argument) const
    {
        if (argument.empty())
            throw std::runtime_error(where + ": missing value");
        return Expression(argument, 0, argument.size());
    }

    std::string Text(const std::vector<Token>& argument) const
    {
        if (argument.size() != 1 || argument[0].kind != Token::String)
            throw std::runtime_error(where + ": a text was expected");
        return Cp949(argument[0].text);
    }

    // Reads the statements up to BEGIN, then one control to a line up to END. i comes in on the
    // head line and is left on the END line, from where Read goes on.
    DialogTemplate Dialog(const std::vector<Token>& head, const std::vector<std::string>& lines, std::size_t& i)
    {
        DialogTemplate dialog;
        dialog.id = static_cast<int>(Value(head[0]));
        dialog.language = language;
        // Skips the id and the DIALOG word. Values after the fourth are not used.
        auto box = Arguments(head, 2);
        if (box.size() < 4)
            throw std::runtime_error(where + ": a dialog needs its position and size");
        dialog.x = static_cast<int>(Number(box[0]));
        dialog.y = static_cast<int>(Number(box[1]));
        dialog.width = static_cast<int>(Number(box[2]));
        dialog.height = static_cast<int>(Number(box[3]));
        bool styled = false;
        for (++i; i < lines.size(); ++i) {
            where = path + ":" + std::to_string(i + 1);
            if (Blank(lines[i]))
                continue;
            std::vector<Token> tokens = Tokenize(lines[i], where);
            const std::string& word = tokens[0].text;
            if (word == "STYLE") {
                // STYLE assigns while CAPTION and FONT add bits, so it has to come before them for
                // those bits to stay. WS_POPUP | DS_MODALFRAME is 0x80000080; CAPTION makes it
                // 0x80C00080 and FONT 0x80C000C0.
                dialog.style = static_cast<DWORD>(Expression(tokens, 1, tokens.size()));
                styled = true;
            } else if (word == "EXSTYLE") {
                dialog.exStyle = static_cast<DWORD>(Expression(tokens, 1, tokens.size()));
            } else if (word == "CAPTION") {
                dialog.caption = Text(Arguments(tokens, 1)[0]);
                dialog.style |= 0x00C00000u; // the compiler adds WS_CAPTION
            } else if (word == "FONT") {
                // Size and face name are used; further values such as the weight are ignored.
                auto arguments = Arguments(tokens, 1);
                dialog.fontSize = static_cast<int>(Number(arguments[0]));
                dialog.fontName = Text(arguments.at(1));
                dialog.style |= 0x40u; // and DS_SETFONT
            } else if (word == "BEGIN") {
                break;
            } else {
                throw std::runtime_error(where + ": not understood in a dialog: " + word);
            }
        }
        if (!styled)
            throw std::runtime_error(where + ": the dialog has no STYLE");
        // If BEGIN never came, i is already past the last line, so this loop does not run and the
        // missing END is reported.
        for (++i; i < lines.size(); ++i) {
            where = path + ":" + std::to_string(i + 1);
            if (Blank(lines[i]))
                continue;
            std::vector<Token> tokens = Tokenize(lines[i], where);
            if (tokens[0].text == "END")
                return dialog;
            dialog.controls.push_back(Control(tokens));
        }
        throw std::runtime_error(where + ": the dialog has no END");
    }

    // Turns one control line into a template. at walks through the arguments in the order of the
    // script, so the reads below must keep their order.
    ControlTemplate Control(const std::vector<Token>& tokens) const
    {
        const std::string& word = tokens[0].text;
        auto arguments = Arguments(tokens, 1);
        ControlTemplate control;
        // text, id, then the class and style for CONTROL, then x, y, w, h.
        std::size_t at = 0;
        // The first argument is a text or a number: ICON 101 sets resource to 101 and leaves the
        // text empty.
        auto textOrResource = [&](const std::vector<Token>& argument) {
            if (argument.size() == 1 && argument[0].kind == Token::String)
                control.text = Cp949(argument[0].text);
            else
                control.resource = static_cast<int>(Number(argument));
        };
        // Six are text, id, x, y, width and height, so an ICON must give its size as well. CONTROL
        // adds class and style, hence eight below.
        if (arguments.size() < 6)
            throw std::runtime_error(where + ": too few values for " + word);
        textOrResource(arguments[at++]);
        control.id = static_cast<int>(Number(arguments[at++]));
        DWORD style = WsChildVisible;
        if (word == "CONTROL") {
            if (arguments.size() < 8)
                throw std::runtime_error(where + ": too few values for CONTROL");
            const auto& className = arguments[at++];
            if (className.size() != 1 || className[0].kind != Token::String)
                throw std::runtime_error(where + ": CONTROL needs a class name");
            control.className = className[0].text;
            style |= static_cast<DWORD>(Number(arguments[at++]));
        } else if (word == "LTEXT" || word == "CTEXT" || word == "RTEXT") {
            control.className = "Static";
            // LTEXT, CTEXT and RTEXT come to 0x50020000, 0x50020001 and 0x50020002; the low bits
            // are SS_LEFT, SS_CENTER and SS_RIGHT.
            style |= WsGroup | (word == "LTEXT" ? 0u : word == "CTEXT" ? 1u : 2u);
        } else if (word == "ICON") {
            control.className = "Static";
            style |= 3u; // SS_ICON
        } else if (word == "PUSHBUTTON" || word == "DEFPUSHBUTTON") {
            control.className = "Button";
            // A DEFPUSHBUTTON comes to 0x50010001, its lowest bit being BS_DEFPUSHBUTTON.
            style |= WsTabstop | (word == "DEFPUSHBUTTON" ? 1u : 0u);
        } else {
            throw std::runtime_error(where + ": control not understood: " + word);
        }
        control.x = static_cast<int>(Number(arguments[at++]));
        control.y = static_cast<int>(Number(arguments[at++]));
        control.width = static_cast<int>(Number(arguments[at++]));
        control.height = static_cast<int>(Number(arguments[at++]));
        // The short forms may give a style after the height: WS_DISABLED on a PUSHBUTTON makes
        // 0x58010000. CONTROL has given its style already, so its next value is the extended
        // style.
        if (word != "CONTROL" && at < arguments.size())
            style |= static_cast<DWORD>(Number(arguments[at++]));
        if (at < arguments.size())
            control.exStyle = static_cast<DWORD>(Number(arguments[at++]));
        control.style = style;
        return control;
    }

    std::string path;
    // The script's path and line number, as in app.rc:12. It is set before each line is parsed, as
    // the helpers put it in front of their error messages.
    std::string where;
    std::map<std::string, long long> names;
    int language = 0;
};

} // namespace

std::vector<DialogTemplate> ReadResourceScript(const std::string& path) { return Reader(path).Read(); }

HINSTANCE LoadResourceScript(const std::string& path)
{
    HINSTANCE module = NewModule();
    // The whole script is read before the first template is added, so one that raises leaves the
    // new module without dialogs.
    for (const DialogTemplate& dialog : ReadResourceScript(path))
        AddDialogTemplate(module, dialog);
    return module;
}

} // namespace standin
