// The rule for the names an info file gives (a file's name on the medium
// and its name in the install directory): a name stays inside the folder it
// is joined to and names a plain file there.
#pragma once

// False when name holds an empty component, a component of dots and blanks
// only ('.', '..', and what Windows reads as one of them), or a component
// that is a device name (CON, PRN, AUX, NUL, CLOCK$, COM1-COM9, LPT1-LPT9,
// with or without an extension, in any case, blanks before the extension
// ignored); when it starts with a separator; or when it holds a ':' (a
// drive or a stream). Both '\' and '/' separate components, as the
// platform reads them. An empty name is refused. The name is code page 949
// text: none of '\', '/', ':', '.' and the blank is ever a trail byte.
bool StaysInFolder(const char* name);
