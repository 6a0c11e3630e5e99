#include "standin/control.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "standin/internal.h"
#include "standin/own_work.h"

namespace standin {
namespace {

struct ActiveFault {
    Fault fault;
    int seen = 0;
};

// Statics inside functions are built at first use, so code that runs during the initialisation of
// other files' globals can already use them.
std::vector<ActiveFault>& Faults() { static std::vector<ActiveFault> f; return f; }
std::map<std::string, int>& Counts() { static std::map<std::string, int> c; return c; }
std::vector<void (*)()>& ResetHooks() { static std::vector<void (*)()> h; return h; }
int& Total() { static int t = 0; return t; }
bool& Logging() { static bool on = false; return on; }
std::vector<Call>& Log() { static std::vector<Call> log; return log; }
thread_local DWORD lastError = 0;

} // namespace

void Reset()
{
    // Hooks run before the clearing, so calls they cause leave no counts behind. They stay
    // registered, and a hook must not register a new one, as growing the vector would break this
    // loop.
    for (auto hook : ResetHooks())
        hook();
    ResetFiles();
    Faults().clear();
    Counts().clear();
    Total() = 0;
    Logging() = false;
    Log().clear();
    lastError = 0;
}

void AddResetHook(void (*hook)())
{
    for (auto existing : ResetHooks())
        if (existing == hook)
            return;
    ResetHooks().push_back(hook);
}

void FailCall(const Fault& fault) { Faults().push_back(ActiveFault{fault, 0}); }
void ClearFaults() { Faults().clear(); }

int CallCount(const std::string& function)
{
    auto it = Counts().find(function);
    return it == Counts().end() ? 0 : it->second;
}

int TotalCalls() { return Total(); }

void LogCalls(bool on) { Logging() = on; }
const std::vector<Call>& CallLog() { return Log(); }

bool ShouldFail(const char* function, const std::string& path)
{
    ++Counts()[function];
    ++Total();
    if (Logging())
        Log().push_back(Call{function, path});
    for (auto& active : Faults()) {
        if (active.fault.function != function)
            continue;
        if (!active.fault.pathContains.empty() && path.find(active.fault.pathContains) == std::string::npos)
            continue;
        // Only calls matching both function and path advance the rule. With nth 2 the second match
        // fails and the third passes, unless andAfter is set.
        ++active.seen;
        if (active.seen == active.fault.nth || (active.fault.andAfter && active.seen > active.fault.nth)) {
            lastError = active.fault.error;
            // Later rules do not see this call: of two equal rules with nth 1, the second fails
            // the next call.
            return true;
        }
    }
    return false;
}

void Unimplemented(const char* what)
{
    std::fprintf(stderr, "stand-in: %s is not implemented\n", what);
    std::abort();
}

} // namespace standin

DWORD WINAPI GetLastError()
{
    const standin::OwnWork own;
    return standin::lastError;
}

void WINAPI SetLastError(DWORD code)
{
    const standin::OwnWork own;
    standin::lastError = code;
}
