// LZ expansion calls of the stand-in: files packed in the "SZDD" format that
// the platform's LZ compressor writes. A 14-byte header (8 magic bytes, the
// mode byte 'A', the character left out of the name, the expanded length as
// 32-bit little-endian), then LZSS over a 4096-byte window of blanks written
// from position 4096 - 16: each flag byte read from its lowest bit, a set bit
// a literal byte, a clear bit a 2-byte match of 3 to 18 bytes at an absolute
// window position.
//
// As the platform: a file opened for reading that is not packed is read
// unchanged; a mode byte other than 'A' is an unknown algorithm; expansion
// decodes until the packed data ends, whatever the header's length says,
// which only bounds LZSeek. At most 16 packed files are open at once. The
// files underneath are opened with the stand-in's own file calls, so their
// share modes, attributes and faults hold here too.
//
// Handles, as the platform's: a packed file gets an LZ handle of its own
// (0x400 and up); any other file is used through its file handle as an
// HFILE, (HFILE)(INT_PTR)handle, which the calls take back to a HANDLE. A
// file that is not packed is so read from its own position on.
#pragma once

#include "standin/base.h"

#define OFS_MAXPATHNAME 128

struct OFSTRUCT {
    BYTE cBytes;
    BYTE fFixedDisk;
    WORD nErrCode;
    WORD Reserved1;
    WORD Reserved2;
    CHAR szPathName[OFS_MAXPATHNAME];
};
typedef OFSTRUCT* LPOFSTRUCT;

#define OF_READ 0x0000
#define OF_WRITE 0x0001
#define OF_READWRITE 0x0002
#define OF_SHARE_COMPAT 0x0000
#define OF_SHARE_EXCLUSIVE 0x0010
#define OF_SHARE_DENY_WRITE 0x0020
#define OF_SHARE_DENY_READ 0x0030
#define OF_SHARE_DENY_NONE 0x0040
#define OF_PARSE 0x0100
#define OF_DELETE 0x0200
#define OF_VERIFY 0x0400
#define OF_CANCEL 0x0800
#define OF_CREATE 0x1000
#define OF_PROMPT 0x2000
#define OF_EXIST 0x4000
#define OF_REOPEN 0x8000

#define LZERROR_BADINHANDLE (-1)
#define LZERROR_BADOUTHANDLE (-2)
#define LZERROR_READ (-3)
#define LZERROR_WRITE (-4)
#define LZERROR_GLOBALLOC (-5)
#define LZERROR_GLOBLOCK (-6)
#define LZERROR_BADVALUE (-7)
#define LZERROR_UNKNOWNALG (-8)

// Takes a file opened for reading (the HFILE of a CreateFileA handle) and
// reads its header from the file's position: a packed file gets an LZ
// handle, which LZClose closes together with the file; any other file is
// put back at its start and the HFILE itself is returned. On failure the
// file stays open: LZERROR_BADINHANDLE (not an open file), LZERROR_READ
// (the header cannot be read), LZERROR_UNKNOWNALG, LZERROR_GLOBALLOC (16
// packed files already open; also what an injected fault returns).
INT WINAPI LZInit(HFILE source);
// Opens name with the style's access and sharing. OF_READ (with any share
// flag) reads the header as LZInit does and closes the file when that
// fails. Any other style (OF_CREATE creates or empties the file for
// writing) gives the file's HFILE. Returns a handle of 0 or more, or LZERROR_BADINHANDLE (the file
// cannot be opened; like the platform's, names of OFS_MAXPATHNAME characters
// or more are refused), LZERROR_GLOBALLOC (16 packed files already open),
// LZERROR_READ (the header cannot be read) or LZERROR_UNKNOWNALG.
INT WINAPI LZOpenFileA(LPSTR name, LPOFSTRUCT reopen, WORD style);
// Writes source's expanded contents, from its current position on, to
// destination (a file opened for writing: an HFILE, or what LZOpenFileA
// gave for it). Returns the bytes written, or
// LZERROR_BADINHANDLE, LZERROR_BADOUTHANDLE, LZERROR_READ, LZERROR_WRITE,
// LZERROR_GLOBALLOC.
LONG WINAPI LZCopy(INT source, INT destination);
// Moves a read handle's position (origin 0 start, 1 current, 2 end of the
// expanded data: the header's length for a packed file) and returns it, or
// LZERROR_BADINHANDLE or LZERROR_BADVALUE.
LONG WINAPI LZSeek(INT handle, LONG offset, INT origin);
// Closes the handle and the file under it (an HFILE is closed itself).
void WINAPI LZClose(INT handle);
