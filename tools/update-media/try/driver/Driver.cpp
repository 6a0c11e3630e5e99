// The Windows-side driver of the end-to-end tests: starts a program (the
// launcher from the medium), watches every message box and dialog that any
// process shows, writes down what it shows and answers it from a script.
//
//   wine-driver [--pause DIR] [--timeout SECONDS] [--disks DIR] [--hold FILE]... SCRIPT TRANSCRIPT PROGRAM
//               [ARGS...]
//   wine-driver --long-path PATH
//   wine-driver --short-path PATH
//
// The transcript (UTF-8) lists each window with buttons as it appears, with
// the windows beside it (the progress dialog, the launcher's dialog), the
// answer given, and at the end the exit codes of the launcher and the engine.
// With --pause, before each answer the driver writes DIR\<n>.txt and waits
// for DIR\<n>.done, so that a screenshot can be taken meanwhile. --disks names
// the folder that holds the set's disks as folders 1, 2, ...: the script's
// "disk <n>" and its default answers ("auto") insert them from there. Each
// --hold FILE (a program of the driver's machine) is held as a running program
// holds its file, from before the start to the end: it can be renamed, but not
// deleted. Exit code: 0 when the script was used up and everything ended, 1
// otherwise. With --long-path the driver prints the long form of PATH
// (UTF-8), the name each of its folders and its file has in full; with
// --short-path its short (8.3) form, as the system makes it.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>

#include "DefaultAnswers.h"
#include "HeldImage.h"
#include "TypeAhead.h"
#include "Script.h"
#include "Windows.h"

namespace {

const wchar_t EngineProgram[] = L"Brevant.bin";

class Transcript {
public:
    explicit Transcript(const std::wstring& path) : file(_wfopen(path.c_str(), L"wb"))
    {
        if (file == nullptr)
            throw std::runtime_error("cannot write the transcript " + ToUtf8(path));
    }
    ~Transcript() { std::fclose(file); }
    Transcript(const Transcript&) = delete;
    Transcript& operator=(const Transcript&) = delete;
    void Write(const std::string& text)
    {
        std::fputs(text.c_str(), file);
        std::fflush(file);
        std::fputs(text.c_str(), stdout);
        std::fflush(stdout);
    }

private:
    FILE* file;
};

// Processes of the run: the started program and every engine seen, kept open
// so that their exit codes can be read after they end.
class Processes {
public:
    ~Processes()
    {
        for (auto& entry : open)
            CloseHandle(entry.second.handle);
    }
    void Add(DWORD id, HANDLE handle, const std::wstring& name) { open[id] = Entry{handle, name}; }
    void Watch(DWORD id)
    {
        if (open.count(id) != 0)
            return;
        HANDLE handle = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE, id);
        if (handle != nullptr)
            open[id] = Entry{handle, ProgramName(id)};
    }
    void WatchEngines()
    {
        for (DWORD id : ProcessesNamed(EngineProgram))
            Watch(id);
    }
    bool AllEnded() const
    {
        for (const auto& entry : open)
            if (WaitForSingleObject(entry.second.handle, 0) != WAIT_OBJECT_0)
                return false;
        return true;
    }
    void KillAll()
    {
        for (auto& entry : open)
            if (WaitForSingleObject(entry.second.handle, 0) != WAIT_OBJECT_0)
                TerminateProcess(entry.second.handle, 99);
    }
    std::string ExitCodes() const
    {
        // One line per program name, in the order of process ids.
        std::string out;
        for (const auto& entry : open) {
            DWORD code = 0;
            GetExitCodeProcess(entry.second.handle, &code);
            out += "exit " + ToUtf8(entry.second.name) + " " +
                   (code == STILL_ACTIVE ? std::string("still running") : std::to_string(code)) + "\n";
        }
        return out;
    }

private:
    struct Entry {
        HANDLE handle;
        std::wstring name;
    };
    std::map<DWORD, Entry> open;
};

void DeleteTree(const std::wstring& folder)
{
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const std::wstring path = folder + L"\\" + name;
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            DeleteTree(path);
            if (!RemoveDirectoryW(path.c_str()))
                throw std::runtime_error("cannot remove " + ToUtf8(path));
        } else if (!DeleteFileW(path.c_str())) {
            throw std::runtime_error("cannot delete " + ToUtf8(path));
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

void CopyTree(const std::wstring& from, const std::wstring& to)
{
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((from + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot read the disk folder " + ToUtf8(from));
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const std::wstring source = from + L"\\" + name;
        const std::wstring target = to + L"\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            CreateDirectoryW(target.c_str(), nullptr);
            CopyTree(source, target);
        } else if (!CopyFileW(source.c_str(), target.c_str(), FALSE)) {
            throw std::runtime_error("cannot copy " + ToUtf8(source));
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// Plays a disk change: drive A: then holds exactly what folder holds.
void ChangeDisk(const std::wstring& folder)
{
    DeleteTree(L"A:");
    CopyTree(folder, L"A:");
}

// The folder a script's disk line names: a plain number is that disk of --disks.
std::wstring DiskFolder(const std::wstring& text, const std::wstring& disks)
{
    if (text.find_first_not_of(L"0123456789") != std::wstring::npos)
        return text;
    if (disks.empty())
        throw std::runtime_error("the script names disk " + ToUtf8(text) + " but no --disks folder is given");
    return disks + L"\\" + text;
}

bool WaitUntilGone(HWND window, DWORD milliseconds)
{
    const DWORD start = GetTickCount();
    while (IsWindow(window) && IsWindowVisible(window)) {
        if (GetTickCount() - start > milliseconds)
            return false;
        Sleep(20);
    }
    return true;
}

void WaitForFile(const std::wstring& path, DWORD milliseconds)
{
    const DWORD start = GetTickCount();
    while (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        if (GetTickCount() - start > milliseconds)
            throw std::runtime_error("no answer in " + ToUtf8(path));
        Sleep(20);
    }
}

struct Options {
    std::wstring pauseDir, disksDir;
    std::vector<std::wstring> held;
    DWORD timeout = 20000;
    std::wstring script, transcript, commandLine;
};

Options ParseArguments(int argc, wchar_t** argv)
{
    Options options;
    int at = 1;
    for (; at < argc && argv[at][0] == L'-'; ++at) {
        const std::wstring option = argv[at];
        if (option == L"--pause" && at + 1 < argc)
            options.pauseDir = argv[++at];
        else if (option == L"--disks" && at + 1 < argc)
            options.disksDir = argv[++at];
        else if (option == L"--hold" && at + 1 < argc)
            options.held.push_back(argv[++at]);
        else if (option == L"--timeout" && at + 1 < argc)
            options.timeout = static_cast<DWORD>(_wtoi(argv[++at])) * 1000;
        else
            throw std::runtime_error("unknown option " + ToUtf8(option));
    }
    if (argc - at < 3)
        throw std::runtime_error(
            "usage: wine-driver [--pause DIR] [--timeout SECONDS] [--disks DIR] [--hold FILE]... SCRIPT TRANSCRIPT "
            "PROGRAM [ARGS...]");
    options.script = argv[at++];
    options.transcript = argv[at++];
    for (; at < argc; ++at) {
        if (!options.commandLine.empty())
            options.commandLine += L" ";
        options.commandLine += argv[at];
    }
    return options;
}

int Run(const Options& options)
{
    const std::vector<Action> actions = ReadScript(options.script);
    std::size_t next = 0;
    Transcript transcript(options.transcript);
    DefaultAnswers defaults(options.disksDir);
    std::vector<std::unique_ptr<HeldImage>> held;
    for (const auto& file : options.held)
        held.push_back(std::make_unique<HeldImage>(file));
    transcript.Write("start " + ToUtf8(options.commandLine) + "\n");

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    std::wstring commandLine = options.commandLine;
    if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &started)) {
        transcript.Write("cannot start the program: error " + std::to_string(GetLastError()) + "\n");
        return 1;
    }
    CloseHandle(started.hThread);
    Processes processes;
    const auto programName = options.commandLine.substr(0, options.commandLine.find(L' '));
    processes.Add(started.dwProcessId, started.hProcess,
                  programName.substr(programName.find_last_of(L"\\/:") + 1));

    std::set<HWND> answered;
    int number = 0;
    bool failed = false;
    DWORD lastEvent = GetTickCount();
    for (;;) {
        processes.WatchEngines();
        bool sawWindow = false;
        for (HWND window : VisibleDialogs()) {
            if (answered.count(window) != 0)
                continue;
            sawWindow = true;
            DialogWindow dialog = ReadDialog(window);
            processes.Watch(dialog.process);
            if (!dialog.HasButtons())
                continue; // the launcher's and the progress dialog: shown beside the boxes
            // Let a window that has just appeared finish drawing and filling in.
            Sleep(150);
            if (!IsWindow(window) || !IsWindowVisible(window))
                continue;
            dialog = ReadDialog(window);
            answered.insert(window);
            ++number;
            std::string text = "window " + std::to_string(number) + "\n" + Describe(dialog, "  ");
            for (HWND other : VisibleDialogs())
                if (other != window && answered.count(other) == 0)
                    text += "  beside it\n" + Describe(ReadDialog(other), "    ");
            transcript.Write(text);

            if (!options.pauseDir.empty()) {
                const std::wstring base = options.pauseDir + L"\\" + std::to_wstring(number);
                FILE* note = _wfopen((base + L".txt").c_str(), L"wb");
                if (note != nullptr) {
                    std::fputs(text.c_str(), note);
                    std::fclose(note);
                }
                WaitForFile(base + L".done", 60000);
            }

            bool clicked = false;
            const Action* typeAhead = nullptr;
            while (!clicked && next < actions.size()) {
                // "auto" stays: it answers every window from here on.
                const Action& action = actions[next];
                if (action.kind != Action::Auto)
                    ++next;
                if (action.kind == Action::TypeAhead) {
                    typeAhead = &action;
                    continue;
                }
                if (action.kind == Action::Disk) {
                    const std::wstring folder = DiskFolder(action.text, options.disksDir);
                    ChangeDisk(folder);
                    transcript.Write("  disk change: A: now holds " + ToUtf8(folder) + "\n");
                    continue;
                }
                int id = action.id;
                if (action.kind == Action::Auto) {
                    const DefaultAnswers::Answer answer = defaults.For(dialog);
                    if (!answer.note.empty())
                        transcript.Write("  " + answer.note + "\n");
                    if (!answer.disk.empty()) {
                        ChangeDisk(answer.disk);
                        transcript.Write("  disk change: A: now holds " + ToUtf8(answer.disk) + "\n");
                    }
                    id = answer.id;
                } else if (action.kind == Action::ClickText) {
                    id = -1;
                    for (const auto& control : dialog.controls)
                        if (control.isButton && control.text == action.text)
                            id = control.id;
                }
                HWND button = id < 0 ? nullptr : GetDlgItem(window, id);
                if (button == nullptr) {
                    transcript.Write("  no button for script line " + std::to_string(action.line) + "\n");
                    failed = true;
                    break;
                }
                transcript.Write("  answer: click " + std::to_string(id) + "\n");
                PostMessageW(button, BM_CLICK, 0, 0);
                clicked = true;
            }
            if (!clicked) {
                if (!failed)
                    transcript.Write("  no answer left in the script\n");
                failed = true;
                break;
            }
            if (!WaitUntilGone(window, 10000)) {
                transcript.Write("  the window did not close\n");
                failed = true;
                break;
            }
            if (typeAhead != nullptr) {
                std::string note;
                const bool typed = TypeAhead(*typeAhead, dialog.process, options.timeout, note);
                transcript.Write("  " + note + "\n");
                if (!typed) {
                    failed = true;
                    break;
                }
            }
            lastEvent = GetTickCount();
        }
        if (failed)
            break;
        if (!sawWindow && processes.AllEnded()) {
            // An engine is started before the launcher ends; look once more.
            Sleep(100);
            processes.WatchEngines();
            if (processes.AllEnded() && VisibleDialogs().empty())
                break;
        }
        if (GetTickCount() - lastEvent > options.timeout) {
            std::string text = "timeout: nothing happened for " + std::to_string(options.timeout / 1000) + " s\n";
            for (HWND other : VisibleDialogs())
                text += "  still shown\n" + Describe(ReadDialog(other), "    ");
            transcript.Write(text);
            failed = true;
            break;
        }
        Sleep(30);
    }
    if (failed)
        processes.KillAll();
    for (; next < actions.size(); ++next) {
        if (actions[next].kind == Action::Auto)
            continue;
        transcript.Write("unused script line " + std::to_string(actions[next].line) + "\n");
        failed = true;
    }
    transcript.Write(processes.ExitCodes());
    return failed ? 1 : 0;
}

// --long-path: the long form of a path, as the system resolves it.
int PrintLongPath(const wchar_t* path)
{
    wchar_t longPath[MAX_PATH];
    const DWORD length = GetLongPathNameW(path, longPath, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        std::fprintf(stderr, "wine-driver: no long path for %s (error %lu)\n", ToUtf8(path).c_str(), GetLastError());
        return 1;
    }
    std::fputs((ToUtf8(longPath) + "\n").c_str(), stdout);
    return 0;
}

// --short-path: the short form of a path, as the system gives it.
int PrintShortPath(const wchar_t* path)
{
    wchar_t shortPath[MAX_PATH];
    const DWORD length = GetShortPathNameW(path, shortPath, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        std::fprintf(stderr, "wine-driver: no short path for %s (error %lu)\n", ToUtf8(path).c_str(), GetLastError());
        return 1;
    }
    std::fputs((ToUtf8(shortPath) + "\n").c_str(), stdout);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc == 3 && std::wstring(argv[1]) == L"--long-path")
        return PrintLongPath(argv[2]);
    if (argc == 3 && std::wstring(argv[1]) == L"--short-path")
        return PrintShortPath(argv[2]);
    try {
        return Run(ParseArguments(argc, argv));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "wine-driver: %s\n", error.what());
        return 2;
    }
}
