// Deleting a file at the next restart of the system: for a file that is in
// use now (the running engine) or that resists deletion.
#pragma once

// On NT a delayed MoveFileExA. On the 95 family a line NUL=path in the
// section [rename] of WININIT.INI in the Windows directory, added to the
// lines already there. Reports nothing: a file that cannot be scheduled
// stays where it is.
void DeleteAtRestart(const char* path);
