// The stand-in's own work, told apart from the program's: a test that
// counts the program's allocations leaves out those the stand-in makes for
// itself (its maps, strings and journal), and those of the test's own
// callbacks that the stand-in runs (the script's answers).
#pragma once

namespace standin {

// How deep the stand-in's calls are nested on this thread: 0 while program
// code runs, also when the stand-in has called back into it.
int OwnWorkDepth();

// Raises the depth for the length of one call of the stand-in: each call
// of the platform's interface declares one first.
class OwnWork {
public:
    OwnWork();
    ~OwnWork();
    OwnWork(const OwnWork&) = delete;
    OwnWork& operator=(const OwnWork&) = delete;
};

} // namespace standin
