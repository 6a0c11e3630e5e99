// Program code that the stand-in calls back (a dialog procedure): the depth
// of the stand-in's own work is 0 while it runs, and restored after it,
// also when an exception leaves it.
#pragma once

namespace standin {

class ProgramWork {
public:
    ProgramWork();
    ~ProgramWork();
    ProgramWork(const ProgramWork&) = delete;
    ProgramWork& operator=(const ProgramWork&) = delete;

private:
    int saved;
};

} // namespace standin
