// The C++ runtime's handler for an exception that nobody catches.
//
// Its default prints the exception's type to the standard error stream,
// which a windowed program does not have, and for that links the C++ name
// demangler and MinGW's C99 formatting: together some 75 KB of the program.
// Defined here, the runtime's own is never linked. The outcome is unchanged:
// the program aborts, and the system reports the abnormal end.
#include <cstdlib>

namespace __gnu_cxx {

void __verbose_terminate_handler()
{
    std::abort();
}

} // namespace __gnu_cxx
