// The allocations of the engine, counted and failed on demand by this test
// program's own global operator new (and new[], and their nothrow forms).
// Only allocations made while counting is on and no call of the stand-in is
// under way count: the stand-in's own work and the test's callbacks that it
// runs (the script's answers) are left out.
#pragma once

#include <cstddef>

namespace counting_new {

// Counts from now on; the nth allocation counted throws std::bad_alloc
// (0: none does).
void Start(long failAt);
void Stop();
// Allocations counted since Start, and the size of the one that failed (0:
// none failed).
long Counted();
std::size_t FailedSize();

} // namespace counting_new
