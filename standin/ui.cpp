// The user interface of the stand-in: a small dialog manager over templates
// that the test supplies, message boxes answered from the test's script, and
// a journal of everything shown.
//
// One thread, as the programs have: a modal dialog or box delivers the posted
// messages, then takes the keys typed ahead, then the next answer of the
// script. Nothing ever waits: a box or dialog that the script does not answer
// raises standin::Unanswered.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <iconv.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "standin/control.h"
#include "standin/own_work.h"
#include "standin/program_work.h"
#include "standin/ui_control.h"
#include "standin/windows.h"

// A dialog or one of its controls. Windows stay allocated until the next
// Reset, so that a handle kept after its window was destroyed is still
// recognised (and refused) rather than read after it was freed.
struct StandinWindow {
    bool alive = true;
    bool isDialog = false;
    int dialogId = 0;              // dialogs: the template id; controls: their dialog's
    StandinWindow* parent = nullptr;
    // Kept as the raw handle the caller gave; OwnerId only compares it with known addresses and
    // does not follow it.
    StandinWindow* owner = nullptr;
    DLGPROC procedure = nullptr;
    // Borrowed pointers in template order; UiState::windows owns the objects. The order matters,
    // because ControlOf and the search for the first tab stop both take the first match.
    std::vector<StandinWindow*> controls;
    // Set by EndDialog and checked by DialogBoxParamA between two deliveries, so the procedure
    // that ends its dialog still runs to its own return.
    bool ended = false;
    INT_PTR result = 0;
    // Controls.
    int id = 0;
    std::string className;
    std::string text;
    // Two parts are read here: the low four bits, where 1 marks the default push button, and the
    // tab stop bit 0x00010000.
    DWORD style = 0;
    // Progress bars.
    int low = 0, high = 100, step = 10, position = 0;
};

namespace standin {
namespace {

struct Posted {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// All that changes in the user interface sits in this one object, so a reset is a single
// assignment; state kept elsewhere would survive it.
struct UiState {
    std::vector<std::unique_ptr<StandinWindow>> windows;
    // First key: the module handle as a number; second key: the template id.
    std::map<std::uintptr_t, std::map<int, DialogTemplate>> modules;
    std::uintptr_t nextModule = 0;
    std::deque<Posted> queue;
    // Keyboard input waits apart from the posted messages and comes after
    // them; its window is the one that takes it.
    std::deque<Posted> input;
    // Used up from the front, one answer for each time a box or dialog has nothing else left to
    // take.
    std::deque<Answer> script;
    std::vector<UiEvent> journal;
    bool commonControls = false;
    HCURSOR cursor = nullptr;
    int exceptionsThroughProcedures = 0;
};

// The state is made on first use, so it is ready even when another static initialiser calls in
// before this file's own have run.
UiState& Ui() { static UiState s; return s; }
// This frees every window. Handles from before must not be used afterwards: Live compares
// addresses, and a new window may be given an old one's address.
void ResetUi() { Ui() = UiState{}; }
// The comma expression registers the hook while statics are initialised; the constant exists to
// give that call a place to run.
const bool registered = (AddResetHook(ResetUi), true);

// Class names match without regard to case, as lstrcmpiA compares them.
bool SameIgnoringCase(const std::string& a, const char* b) { return lstrcmpiA(a.c_str(), b) == 0; }

// The window behind a handle, when it is one of ours and not destroyed.
StandinWindow* Live(HWND window)
{
    // The handle is compared with the address of each window made and is not followed, so a stray
    // value gives null instead of a bad read.
    for (auto& made : Ui().windows)
        if (made.get() == window)
            return made->alive ? made.get() : nullptr;
    return nullptr;
}

StandinWindow* LiveOrFail(HWND window)
{
    StandinWindow* found = Live(window);
    if (found == nullptr)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return found;
}

// Gives 0 for no owner, the template id for a dialog, and -1 for a control or an unknown handle.
// It does not ask whether the window is alive, so a destroyed dialog still yields its id.
int OwnerId(HWND window)
{
    if (window == nullptr)
        return 0;
    for (auto& made : Ui().windows)
        if (made.get() == window)
            return made->isDialog ? made->dialogId : -1;
    return -1;
}

// With duplicate ids the first control wins. A control passed as the dialog has no controls of its
// own, so the search ends in null.
StandinWindow* ControlOf(StandinWindow* dialog, int id)
{
    for (auto* control : dialog->controls)
        if (control->id == id)
            return control;
    return nullptr;
}

// The texts are copied, so a journal entry keeps what stood there at that moment even when a
// control is changed later.
std::vector<std::pair<int, std::string>> TextsOf(const StandinWindow* dialog)
{
    std::vector<std::pair<int, std::string>> texts;
    for (auto* control : dialog->controls)
        texts.emplace_back(control->id, control->text);
    return texts;
}

// Used in the messages of Unanswered. Controls with empty text are left out; a dialog 5 with one
// button 1 gives "dialog 5 [1: OK]".
std::string Describe(const StandinWindow* dialog)
{
    std::string text = "dialog " + std::to_string(dialog->dialogId);
    for (auto* control : dialog->controls)
        if (!control->text.empty())
            text += " [" + std::to_string(control->id) + ": " + Utf8(control->text) + "]";
    return text;
}

std::string DescribeAnswer(const Answer& answer)
{
    switch (answer.kind) {
    case Answer::Button: return "the button " + std::to_string(answer.id) + " of a message box";
    case Answer::Escape:
        return answer.dialog == 0 ? "Escape in a message box" : "Escape in dialog " + std::to_string(answer.dialog);
    case Answer::Click:
        return "a click on " + std::to_string(answer.id) + " in dialog " + std::to_string(answer.dialog);
    }
    return "?";
}

const DialogTemplate* FindTemplate(HINSTANCE instance, LPCSTR name)
{
    // A small integer id travels in the pointer itself, as MAKEINTRESOURCEA makes it; values from
    // 0x10000 up would be real text pointers.
    const auto value = reinterpret_cast<std::uintptr_t>(name);
    if (value >= 0x10000)
        Unimplemented("dialog templates named by text");
    auto module = Ui().modules.find(reinterpret_cast<std::uintptr_t>(instance));
    if (module == Ui().modules.end())
        return nullptr;
    auto found = module->second.find(static_cast<int>(value));
    // The pointer leads into the map, whose nodes stay where they are when other templates are
    // added; a reset ends its life.
    return found == module->second.end() ? nullptr : &found->second;
}

bool KnownClass(const std::string& name)
{
    // Progress bars count as registered only once InitCommonControls has run, which is what makes
    // a dialog with a bar fail before that call.
    if (SameIgnoringCase(name, PROGRESS_CLASSA))
        return Ui().commonControls;
    return SameIgnoringCase(name, "Button") || SameIgnoringCase(name, "Static") || SameIgnoringCase(name, "Edit");
}

// Makes a dialog and its controls from a template; null (and the last error)
// when a control's class is not registered.
StandinWindow* MakeDialog(const DialogTemplate& dialogTemplate, HWND owner, DLGPROC procedure)
{
    // Every class is checked before anything is made, so a refused template leaves no half-built
    // dialog in the window list.
    for (const auto& control : dialogTemplate.controls)
        if (!KnownClass(control.className)) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
    auto dialog = std::make_unique<StandinWindow>();
    dialog->isDialog = true;
    dialog->dialogId = dialogTemplate.id;
    dialog->owner = owner;
    dialog->procedure = procedure;
    dialog->text = dialogTemplate.caption;
    // Taken before the move, which empties the unique_ptr. The object itself stays put, so this
    // address serves as the handle.
    StandinWindow* made = dialog.get();
    Ui().windows.push_back(std::move(dialog));
    for (const auto& controlTemplate : dialogTemplate.controls) {
        auto control = std::make_unique<StandinWindow>();
        control->dialogId = dialogTemplate.id;
        control->parent = made;
        control->id = controlTemplate.id;
        control->className = controlTemplate.className;
        control->text = controlTemplate.text;
        control->style = controlTemplate.style;
        made->controls.push_back(control.get());
        Ui().windows.push_back(std::move(control));
    }
    return made;
}

// Only marks the windows. Messages still queued for them are dropped by DeliverOne, and calls with
// their handles are refused by LiveOrFail.
void Destroy(StandinWindow* dialog)
{
    dialog->alive = false;
    for (auto* control : dialog->controls)
        control->alive = false;
}

void Record(UiEvent event) { Ui().journal.push_back(std::move(event)); }

// Each message handled here is journalled; an unknown one returns 0 at once and leaves no entry.
LRESULT ProgressMessage(StandinWindow* bar, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    auto clamp = [bar](int value) { return value < bar->low ? bar->low : (value > bar->high ? bar->high : value); };
    switch (message) {
    case PBM_SETRANGE:
        // The old range is read before it is overwritten, low limit in the low word. The position
        // is then pulled inside the new one: at 80, a new range of 0 to 50 moves it to 50.
        result = MAKELONG(bar->low, bar->high);
        bar->low = LOWORD(lParam);
        bar->high = HIWORD(lParam);
        bar->position = clamp(bar->position);
        break;
    case PBM_SETPOS:
        result = bar->position;
        bar->position = clamp(static_cast<int>(wParam));
        break;
    case PBM_DELTAPOS:
        result = bar->position;
        // Stops at the limits, unlike PBM_STEPIT: in a range of 0 to 100, adding 10 at position 95
        // gives 100 here, while a step of 10 starts over at 0.
        bar->position = clamp(bar->position + static_cast<int>(wParam));
        break;
    case PBM_SETSTEP:
        result = bar->step;
        bar->step = static_cast<int>(wParam);
        break;
    case PBM_STEPIT:
        result = bar->position;
        bar->position += bar->step;
        if (bar->position > bar->high) // it starts over from the beginning
            bar->position = bar->low;
        break;
    case PBM_GETPOS:
        result = bar->position;
        break;
    default:
        return 0;
    }
    UiEvent event(UiEvent::Progress);
    event.dialog = bar->dialogId;
    event.control = bar->id;
    event.message = message;
    event.wParam = wParam;
    event.lParam = lParam;
    // The position after the message; result holds the value before it, or the old step or range.
    event.position = bar->position;
    event.result = result;
    Record(event);
    return result;
}

// Declared ahead because the two functions call each other: Dispatch hands control messages to
// ControlMessage, and a click there sends WM_COMMAND back to the dialog.
LRESULT Dispatch(StandinWindow* window, UINT message, WPARAM wParam, LPARAM lParam);

LRESULT ControlMessage(StandinWindow* control, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages below WM_USER fall through, so a bar's text is set and read like that of other
    // controls.
    if (SameIgnoringCase(control->className, PROGRESS_CLASSA) && message >= WM_USER)
        return ProgressMessage(control, message, wParam, lParam);
    switch (message) {
    case WM_SETTEXT: {
        const char* text = reinterpret_cast<const char*>(lParam);
        control->text = text ? text : "";
        UiEvent event(UiEvent::SetText);
        event.dialog = control->dialogId;
        event.control = control->id;
        event.text = control->text;
        Record(event);
        return TRUE;
    }
    case WM_GETTEXT: {
        char* out = reinterpret_cast<char*>(lParam);
        if (wParam == 0 || out == nullptr)
            return 0;
        // wParam is the buffer size including the closing zero, so a size of 5 copies at most 4
        // bytes: "Install" gives "Inst" and the answer 4. The size of 0 was turned away above, as
        // subtracting 1 would wrap round.
        const std::size_t length = std::min<std::size_t>(control->text.size(), wParam - 1);
        std::memcpy(out, control->text.data(), length);
        out[length] = '\0';
        return static_cast<LRESULT>(length);
    }
    case WM_GETTEXTLENGTH:
        // The closing zero is not counted; a buffer for WM_GETTEXT needs one byte more.
        return static_cast<LRESULT>(control->text.size());
    case BM_CLICK:
        // The click reaches the dialog's procedure before this call returns, with the same
        // WM_COMMAND that a scripted click sends. A button of a destroyed dialog does nothing.
        if (SameIgnoringCase(control->className, "Button") && control->parent->alive)
            Dispatch(control->parent, WM_COMMAND, MAKEWPARAM(control->id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(control));
        return 0;
    default:
        return 0;
    }
}

LRESULT Dispatch(StandinWindow* window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!window->isDialog)
        return ControlMessage(window, message, wParam, lParam);
    // A dialog's caption is changed here without asking its procedure and without a journal entry,
    // while a control's text change is journalled.
    if (message == WM_SETTEXT) {
        const char* text = reinterpret_cast<const char*>(lParam);
        window->text = text ? text : "";
        return TRUE;
    }
    if (window->procedure == nullptr)
        return 0;
    // Declared outside the try block, so it lasts through the handlers below and ends when this
    // function is left, by return or by exception.
    const ProgramWork program;
    try {
        return window->procedure(window, message, wParam, lParam);
    } catch (const Unanswered&) {
        throw; // the test's own end, not the program's
    } catch (...) {
        // The platform's code cannot pass an exception on (under Wine the
        // program ends): noted for the test, then passed on all the same.
        ++Ui().exceptionsThroughProcedures;
        throw;
    }
}

// Delivers one posted message; false when none is waiting.
bool DeliverOne()
{
    if (Ui().queue.empty())
        return false;
    // Copied and removed before delivery, because the procedure may post more messages or open
    // another dialog that works on the same queue.
    const Posted posted = Ui().queue.front();
    Ui().queue.pop_front();
    // A message whose window has gone is dropped, yet the answer is still true: the queue became
    // shorter, and the caller should look at it again.
    if (StandinWindow* window = Live(posted.window))
        Dispatch(window, posted.message, posted.wParam, posted.lParam);
    return true;
}

// Enter presses a dialog's default push button; without one, IDOK.
StandinWindow* DefaultButton(StandinWindow* dialog)
{
    for (auto* control : dialog->controls)
        if (SameIgnoringCase(control->className, "Button") && (control->style & 0x0Fu) == 1u) // BS_DEFPUSHBUTTON
            return control;
    return nullptr;
}

// The next key waiting in the keyboard input, journalled as taken by the
// dialog (0: a message box) with the button it pressed.
Posted TakeKey(int dialog, int pressed)
{
    // The input must not be empty; both callers check that first. The key is copied because
    // removing it destroys the queue's entry.
    const Posted key = Ui().input.front();
    Ui().input.pop_front();
    UiEvent event(UiEvent::KeyTaken);
    event.dialog = dialog;
    event.control = static_cast<int>(key.wParam);
    event.message = key.message;
    event.result = pressed;
    Record(event);
    return key;
}

bool IsKeyDown(const Posted& key, int virtualKey)
{
    return key.message == WM_KEYDOWN && key.wParam == static_cast<WPARAM>(virtualKey);
}

// The dialog manager's part of a modal dialog: a key waiting in the input
// is taken before anything the script says. False when none waits.
bool TakeKeyInDialog(StandinWindow* dialog)
{
    if (Ui().input.empty())
        return false;
    // Refers into the queue and dangles once TakeKey has removed the entry, so the command must be
    // worked out before that call.
    const Posted& next = Ui().input.front();
    StandinWindow* button = nullptr;
    int command = 0;
    if (IsKeyDown(next, VK_RETURN)) {
        button = DefaultButton(dialog);
        command = button != nullptr ? button->id : IDOK;
    } else if (IsKeyDown(next, VK_ESCAPE)) {
        // IDCANCEL is sent even when the dialog has no such control; the command then carries a
        // null handle.
        button = ControlOf(dialog, IDCANCEL);
        command = IDCANCEL;
    }
    // Other keys and key releases are taken too, with command 0. A typed Enter thus needs two
    // rounds, and if the press closes the dialog, its release is left for the next dialog or box.
    TakeKey(dialog->dialogId, command);
    if (command != 0)
        Dispatch(dialog, WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    return true;
}

Answer TakeAnswer(const std::string& waiting)
{
    if (Ui().script.empty())
        throw Unanswered("not answered by the script: " + waiting);
    // Removed before it is acted on, so a box opened while this answer is carried out gets the
    // following one.
    Answer answer = Ui().script.front();
    Ui().script.pop_front();
    return answer;
}

// Gives one answer of the script to a modal dialog.
void AnswerDialog(StandinWindow* dialog)
{
    const std::string waiting = Describe(dialog);
    Answer answer = TakeAnswer(waiting);
    // The answer must name the dialog now showing. It has already left the script when the
    // mismatch is raised.
    if (answer.dialog != dialog->dialogId || answer.kind == Answer::Button)
        throw Unanswered("the script answers " + DescribeAnswer(answer) + ", but this is showing: " + waiting);
    StandinWindow* clicked = nullptr;
    if (answer.kind == Answer::Click) {
        clicked = ControlOf(dialog, answer.id);
        if (clicked == nullptr)
            throw Unanswered("the script clicks " + std::to_string(answer.id) + ", which is not in " + waiting);
    }
    // Runs before the texts are collected, so whatever it changes in the dialog appears in the
    // journal entry.
    if (answer.first)
        answer.first();
    UiEvent event(UiEvent::DialogAnswered);
    event.dialog = dialog->dialogId;
    event.owner = OwnerId(dialog->owner);
    event.answer = answer.kind;
    event.control = answer.kind == Answer::Click ? answer.id : IDCANCEL;
    event.texts = TextsOf(dialog);
    Record(event);
    // The command does not close the dialog by itself. Unless the procedure calls EndDialog, the
    // loop in DialogBoxParamA comes back for another answer.
    if (clicked != nullptr)
        Dispatch(dialog, WM_COMMAND, MAKEWPARAM(answer.id, BN_CLICKED), reinterpret_cast<LPARAM>(clicked));
    else
        Dispatch(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), reinterpret_cast<LPARAM>(ControlOf(dialog, IDCANCEL)));
}

// The order counts, since Enter picks the first button. The mask removes icon bits: 0x24 becomes
// 4, which gives Yes and No. An unknown type gives an empty list, which no button answer can
// match.
std::vector<int> ButtonsOf(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OK: return {IDOK};
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {};
    }
}

bool Has(const std::vector<int>& buttons, int id)
{
    for (int button : buttons)
        if (button == id)
            return true;
    return false;
}

std::string Convert(const std::string& text, const char* to, const char* from)
{
    iconv_t converter = iconv_open(to, from);
    // Without a converter for this pair the text is returned as it came.
    if (converter == reinterpret_cast<iconv_t>(-1))
        return text;
    std::string out;
    // A copy is needed because iconv takes a pointer to non-const input and moves it forward.
    std::vector<char> input(text.begin(), text.end());
    char* in = input.data();
    std::size_t inLeft = input.size();
    char buffer[256];
    // Each round converts up to one buffer of output and keeps what was written. E2BIG only means
    // that the buffer was full, so the next round goes on where the input pointer stopped.
    while (inLeft > 0) {
        char* at = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t done = iconv(converter, &in, &inLeft, &at, &outLeft);
        out.append(buffer, static_cast<std::size_t>(at - buffer));
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // A byte that is no character: shown as an escape, then skipped.
            char escape[8];
            // The pointer stands at the start of the sequence that failed, also when a character
            // is cut off at the end. A refused byte 0xFF is written as the four characters \xFF;
            // skipping one byte each time makes sure the loop ends.
            std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(*in));
            out += escape;
            ++in;
            --inLeft;
        }
    }
    iconv_close(converter);
    return out;
}

} // namespace

HINSTANCE NewModule()
{
    // The counter is raised first, so the first module gets 0x00410000 and the second 0x00420000.
    const std::uintptr_t value = 0x00400000u + 0x10000u * ++Ui().nextModule;
    // Indexing is enough to create the module's empty set of templates.
    Ui().modules[value];
    return reinterpret_cast<HINSTANCE>(value);
}

void AddDialogTemplate(HINSTANCE module, const DialogTemplate& dialog)
{
    // A template with the same id is replaced, and a module handle not seen before gets its entry
    // here.
    Ui().modules[reinterpret_cast<std::uintptr_t>(module)][dialog.id] = dialog;
}

// The dialog number is left alone, as MessageBoxA refuses an answer that names a dialog.
Answer Reply(int button, std::function<void()> first)
{
    Answer answer;
    answer.kind = Answer::Button;
    answer.id = button;
    answer.first = std::move(first);
    return answer;
}

Answer ReplyEscape()
{
    Answer answer;
    answer.kind = Answer::Escape;
    return answer;
}

Answer Click(int dialog, int id, std::function<void()> first)
{
    Answer answer;
    answer.kind = Answer::Click;
    answer.dialog = dialog;
    answer.id = id;
    answer.first = std::move(first);
    return answer;
}

// Differs from ReplyEscape only in the dialog number, which decides whether a dialog or a message
// box accepts it.
Answer PressEscape(int dialog)
{
    Answer answer;
    answer.kind = Answer::Escape;
    answer.dialog = dialog;
    return answer;
}

// Appends, so several calls build one script in the order they are made.
void Script(const std::vector<Answer>& answers)
{
    for (const auto& answer : answers)
        Ui().script.push_back(answer);
}

int UnusedAnswers() { return static_cast<int>(Ui().script.size()); }

// Each key adds two entries, a press and a release, so KeysWaiting rises by 2. No window is named;
// whichever dialog or box is showing takes them.
void TypeAhead(int virtualKey)
{
    const auto key = static_cast<WPARAM>(virtualKey);
    Ui().input.push_back(Posted{nullptr, WM_KEYDOWN, key, 1});
    Ui().input.push_back(Posted{nullptr, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u)});
}

int KeysWaiting() { return static_cast<int>(Ui().input.size()); }

// A view of the live journal, not a copy. Later events may move the entries, so a reference to a
// single event should not be kept across further calls.
const std::vector<UiEvent>& UiJournal() { return Ui().journal; }
int ExceptionsThroughProcedures() { return Ui().exceptionsThroughProcedures; }
void ClearUiJournal() { Ui().journal.clear(); }

// A control that is not in the event and one with empty text both give an empty string.
std::string TextOf(const UiEvent& event, int control)
{
    for (const auto& [id, text] : event.texts)
        if (id == control)
            return text;
    return std::string();
}

std::string Utf8(const std::string& cp949) { return Convert(cp949, "UTF-8", "CP949"); }
std::string Cp949(const std::string& utf8) { return Convert(utf8, "CP949", "UTF-8"); }

} // namespace standin

using namespace standin;

INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure,
                               LPARAM parameter)
{
    const standin::OwnWork own;
    if (ShouldFail("DialogBoxParamA"))
        return -1;
    const DialogTemplate* dialogTemplate = FindTemplate(instance, templateName);
    if (dialogTemplate == nullptr) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return -1;
    }
    if (owner != nullptr && LiveOrFail(owner) == nullptr)
        return -1;
    StandinWindow* dialog = MakeDialog(*dialogTemplate, owner, procedure);
    if (dialog == nullptr)
        return -1;
    // The dialog goes when this call ends, also when an Unanswered leaves it.
    struct Closer {
        StandinWindow* dialog;
        ~Closer() { Destroy(dialog); }
    } closer{dialog};

    UiEvent opened(UiEvent::DialogOpened);
    opened.dialog = dialog->dialogId;
    opened.owner = OwnerId(owner);
    opened.texts = TextsOf(dialog);
    // Journalled before WM_INITDIALOG, so these are the template's texts; what the procedure fills
    // in shows up in later entries.
    Record(opened);

    HWND focus = nullptr;
    for (auto* control : dialog->controls)
        if (control->style & 0x00010000u) { // WS_TABSTOP
            focus = control;
            break;
        }
    // The first tab stop is passed as the control to get the focus, or null when there is none.
    // The procedure's answer is not used.
    Dispatch(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(focus), parameter);
    // One thing is handled per round and the end flag is checked again after it. A dialog ended
    // during WM_INITDIALOG skips the loop and uses up no key or answer.
    while (!dialog->ended)
        if (!DeliverOne() && !TakeKeyInDialog(dialog))
            AnswerDialog(dialog);

    UiEvent closed(UiEvent::DialogClosed);
    closed.dialog = dialog->dialogId;
    closed.owner = opened.owner;
    closed.result = dialog->result;
    closed.texts = TextsOf(dialog);
    Record(closed);
    return dialog->result;
}

BOOL WINAPI IsWindow(HWND window)
{
    const standin::OwnWork own;
    return Live(window) != nullptr;
}

BOOL WINAPI EndDialog(HWND dialog, INT_PTR result)
{
    const standin::OwnWork own;
    StandinWindow* found = LiveOrFail(dialog);
    if (found == nullptr || !found->isDialog)
        return FALSE;
    // Only leaves a note for the dialog's loop: the window stays alive until DialogBoxParamA
    // returns, and a second call before then replaces the result.
    found->ended = true;
    found->result = result;
    return TRUE;
}

BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const standin::OwnWork own;
    if (ShouldFail("PostMessageA"))
        return FALSE;
    if (LiveOrFail(window) == nullptr)
        return FALSE;
    // The window is checked now and again at delivery, since it may be destroyed in between.
    Ui().queue.push_back(Posted{window, message, wParam, lParam});
    return TRUE;
}

BOOL WINAPI PeekMessageA(LPMSG message, HWND window, UINT first, UINT last, UINT remove)
{
    if (window != nullptr)
        Unimplemented("PeekMessageA for the messages of one window");
    if ((remove & ~PM_REMOVE) != 0)
        Unimplemented("PeekMessageA flags other than PM_REMOVE");
    const bool any = first == 0 && last == 0;
    for (std::deque<Posted>* queue : {&Ui().queue, &Ui().input}) {
        for (auto at = queue->begin(); at != queue->end(); ++at) {
            // Messages outside the range stay queued and are passed over: WM_KEYFIRST to
            // WM_KEYLAST skips a posted WM_COMMAND, as 0x0111 lies above 0x0109.
            if (!any && (at->message < first || at->message > last))
                continue;
            *message = MSG{at->window, at->message, at->wParam, at->lParam, 0, POINT{0, 0}};
            if (remove & PM_REMOVE)
                queue->erase(at);
            return TRUE;
        }
    }
    return FALSE;
}

LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const standin::OwnWork own;
    StandinWindow* found = LiveOrFail(window);
    if (found == nullptr)
        return 0;
    // Delivered at once, ahead of anything still in the queue.
    return Dispatch(found, message, wParam, lParam);
}

HWND WINAPI GetDlgItem(HWND dialog, int id)
{
    const standin::OwnWork own;
    StandinWindow* found = LiveOrFail(dialog);
    if (found == nullptr)
        return nullptr;
    StandinWindow* control = ControlOf(found, id);
    if (control == nullptr)
        SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return control;
}

BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text)
{
    const standin::OwnWork own;
    if (ShouldFail("SetDlgItemTextA"))
        return FALSE;
    HWND control = GetDlgItem(dialog, id);
    if (control == nullptr)
        return FALSE;
    return static_cast<BOOL>(ControlMessage(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)));
}

UINT WINAPI GetDlgItemTextA(HWND dialog, int id, LPSTR text, int size)
{
    const standin::OwnWork own;
    HWND control = GetDlgItem(dialog, id);
    if (control == nullptr) {
        if (size > 0)
            text[0] = '\0';
        return 0;
    }
    // A negative size becomes 0, which copies nothing; cast directly to the unsigned WPARAM it
    // would turn into a huge limit.
    return static_cast<UINT>(ControlMessage(control, WM_GETTEXT, static_cast<WPARAM>(size < 0 ? 0 : size),
                                            reinterpret_cast<LPARAM>(text)));
}

BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text)
{
    const standin::OwnWork own;
    StandinWindow* found = LiveOrFail(window);
    if (found == nullptr)
        return FALSE;
    return static_cast<BOOL>(Dispatch(found, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)));
}

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    const standin::OwnWork own;
    if (ShouldFail("MessageBoxA"))
        return 0;
    if (owner != nullptr && LiveOrFail(owner) == nullptr)
        return 0;
    // The queue is emptied before the box is journalled, so events caused by posted messages come
    // before it.
    while (DeliverOne()) {
    }
    UiEvent event(UiEvent::Box);
    event.owner = OwnerId(owner);
    event.text = text ? text : "";
    event.caption = caption ? caption : "";
    event.flags = type;
    // An index, not a reference: keys and the answer's own action can add events and move the
    // journal's storage before the result is filled in.
    const std::size_t index = Ui().journal.size();
    // Written before any answer is sought, so a box that ends in Unanswered is in the journal too.
    Record(event);

    const std::string waiting = "message box \"" + Utf8(event.text) + "\" (" + Utf8(event.caption) + ")";
    const std::vector<int> buttons = ButtonsOf(type);
    // Keys waiting in the input come first: Enter is the first button, the
    // default one; Escape what the script's Escape is.
    while (!Ui().input.empty()) {
        const Posted& next = Ui().input.front();
        int result = 0;
        if (IsKeyDown(next, VK_RETURN) && !buttons.empty())
            result = buttons[0];
        else if (IsKeyDown(next, VK_ESCAPE))
            result = Has(buttons, IDCANCEL) ? IDCANCEL : (buttons.size() == 1 && buttons[0] == IDOK ? IDOK : 0);
        // A key that presses nothing, such as a release or Escape in a Yes/No box, is still used
        // up, and the box goes on to the next one.
        TakeKey(0, result);
        if (result != 0) {
            Ui().journal[index].result = result;
            return result;
        }
    }
    // Comes round again only for an Escape that the box ignores; that answer is spent, and the
    // script must supply another.
    for (;;) {
        Answer answer = TakeAnswer(waiting);
        if (answer.dialog != 0 || answer.kind == Answer::Click)
            throw Unanswered("the script answers " + DescribeAnswer(answer) + ", but this is showing: " + waiting);
        if (answer.kind == Answer::Button && !Has(buttons, answer.id))
            throw Unanswered("the script answers " + DescribeAnswer(answer) + ", which it does not have: " +
                             waiting);
        if (answer.first)
            answer.first();
        int result = answer.id;
        if (answer.kind == Answer::Escape) {
            if (Has(buttons, IDCANCEL))
                result = IDCANCEL;
            else if (buttons.size() == 1 && buttons[0] == IDOK)
                result = IDOK;
            else
                continue; // Escape does nothing here; the box waits on
        }
        Ui().journal[index].result = result;
        return result;
    }
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    const standin::OwnWork own;
    const auto value = reinterpret_cast<std::uintptr_t>(name);
    if (instance != nullptr || value >= 0x10000)
        Unimplemented("LoadCursorA for cursors other than the system's");
    if (value < 32512 || value > 32650) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // The id itself serves as the handle, so SetCursor can journal it as a plain number: IDC_WAIT
    // appears as 32514.
    return reinterpret_cast<HCURSOR>(value);
}

HCURSOR WINAPI SetCursor(HCURSOR cursor)
{
    const standin::OwnWork own;
    UiEvent event(UiEvent::Cursor);
    event.control = static_cast<int>(reinterpret_cast<std::uintptr_t>(cursor));
    Record(event);
    HCURSOR previous = Ui().cursor;
    Ui().cursor = cursor;
    return previous;
}

BOOL WINAPI UpdateWindow(HWND window)
{
    const standin::OwnWork own;
    if (ShouldFail("UpdateWindow"))
        return FALSE;
    StandinWindow* found = LiveOrFail(window);
    if (found == nullptr)
        return FALSE;
    UiEvent event(UiEvent::Repaint);
    // Nothing is drawn; the call only leaves this entry. For a control it carries the id of its
    // dialog.
    event.dialog = found->dialogId;
    Record(event);
    return TRUE;
}

void WINAPI InitCommonControls()
{
    const standin::OwnWork own;
    // Stays set until the state is reset; calling again changes nothing but adds another journal
    // entry.
    Ui().commonControls = true;
    Record(UiEvent(UiEvent::CommonControls));
}
