// Deleting a file at the next restart of the system: for a file that is in
// use now (the running engine) or that resists deletion.
#pragma once

// On NT a delayed MoveFileExA. On the 95 family a line NUL=path in the
// section [rename] of WININIT.INI in the Windows directory, added to the
// lines already there; the path is the file's short path where the system
// gives one, since the 95 family reads that file before it knows long
// names. Needs no memory from the heap. Reports nothing: a file that cannot
// be scheduled stays where it is.
void DeleteAtRestart(const char* path);
