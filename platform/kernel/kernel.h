// KERNEL, KEYBOARD, the C run-time's low-level file calls and the DOS
// INT 21h services of our Windows-like layer.
//
// Paths are DOS paths. They land on the host file system through a drive
// table: every drive letter has a host folder as its root (set with
// SFX_DRIVE_<letter>=/some/dir; C: is the user's home folder by default) and
// the current drive at start, Z:, has the host root as its root with the
// host's working folder as its current folder. Components are separated by
// backslashes or slashes; empty components and "." are skipped, ".." climbs
// but never above the root of its drive.
//
// Names handed to the DOS services and the run-time calls are OEM bytes
// (code page 437); the Windows file calls (_lopen, _lcreat) take ANSI
// (Windows-1252) names and convert them with AnsiToOem first.
//
// Writes to a file handle are gathered, as a C run-time gathers them, and
// written out before anything else reads, seeks, dates or closes that file
// or names any file by path. Bytes the host refuses (a full disk) make a
// later write on the handle come up short and the handle's close fail.
#pragma once

#include "platform/types.h"

// ---- Windows file calls -----------------------------------------------------

#define OF_READ 0x0000
#define OF_WRITE 0x0001
#define OF_READWRITE 0x0002

HFILE _lopen(LPCSTR path, int16_t mode);
HFILE _lcreat(LPCSTR path, int16_t attribute);
LONG _llseek(HFILE file, LONG offset, int16_t origin);  // origin 0 start, 1 current, 2 end
UINT _lread(HFILE file, void* buffer, UINT count);      // (UINT)HFILE_ERROR on failure
UINT _lwrite(HFILE file, const void* buffer, UINT count);
// 0 on success, HFILE_ERROR on failure with errno ESTALE when the file's
// folder was moved or replaced while it was open (EIO for any other fault).
HFILE _lclose(HFILE file);

// ---- C run-time low-level file calls (binary mode, DOS handles) -------------

#define _O_RDONLY 0x0000
#define _O_WRONLY 0x0001
#define _O_RDWR 0x0002
#define _O_BINARY static_cast<int16_t>(0x8000)  // the sign bit of the 16-bit flags

// Handle, or -1 with errno set as the C run-time sets it: EMFILE when no
// handle is left, ENOENT when there is no such file, EACCES otherwise.
int16_t _open(const char* path, int16_t flags);
int16_t _read(int16_t handle, void* buffer, uint16_t count);     // count read, or -1
int32_t _lseek(int16_t handle, int32_t offset, int16_t origin);  // new position, or -1
int16_t _close(int16_t handle);                                  // 0, or -1

// ---- Module and system information -----------------------------------------

// Low byte: major version; next byte: minor version. 3.95 unless
// SFX_WINVER=<major>.<minor> says otherwise.
DWORD GetVersion();

#define WF_PMODE 0x0001
#define WF_CPU386 0x0004
#define WF_ENHANCED 0x0020
#define WF_WINNT 0x4000
// WF_WINNT is reported only when SFX_WINNT=1.
DWORD GetWinFlags();

// The running program's own file as a DOS path (OEM bytes) on the host-root
// drive. Returns the length copied, 0 on failure.
int16_t GetModuleFileName(HINSTANCE instance, LPSTR buffer, int16_t size);

// A layer extension for a command line that takes any host folder: maps the
// first drive letter from D: to Y: that no drive uses to `hostFolder` (an
// absolute host path, UTF-8), so that DOS paths below it hold the host's
// names whatever characters the folder's own path has. Its root ("X:\\")
// goes into `root` (4 bytes). FALSE when no letter is free or the folder is
// not absolute.
BOOL MapFreeDrive(const char* hostFolder, LPSTR root);

// ---- KEYBOARD: character set conversion -------------------------------------

// OEM (code page 437) to ANSI (Windows-1252) and back. The two are exact
// inverses of each other: every byte has exactly one counterpart.
// Source and destination may be the same buffer.
BOOL OemToAnsi(LPCSTR oem, LPSTR ansi);
BOOL AnsiToOem(LPCSTR ansi, LPSTR oem);

// ---- DOS INT 21h ------------------------------------------------------------

// The general registers and the carry flag of one INT 21h call.
struct DOSREGS {
    WORD ax;
    WORD bx;
    WORD cx;
    WORD dx;
    WORD si;
    WORD di;
    WORD cflag;  // 1 when the carry flag came back set
};

// The segment registers. A far pointer DS:DX is the host address `ds` plus
// the 16-bit offset DX; callers usually put the buffer in the segment and 0
// in the offset register.
struct DOSSEGS {
    void* es;
    void* ds;
};

// Issues INT 21h with the registers and segments given and stores the
// registers after the call back into `regs`. Returns the carry flag.
//
// Services: 0Eh select drive (DL, 0 = A), 19h current drive (AL, 0 = A),
// 1Ah set transfer area (DS:DX), 2Fh get transfer area, 39h make folder,
// 3Ah remove folder, 3Bh change folder, 3Ch create file (CX attributes),
// 3Dh open file (AL access mode), 3Eh close (BX), 3Fh read, 40h write,
// 41h delete file, 42h seek (AL origin, CX:DX offset), 4300h/4301h get/set
// attributes (CX), 47h current folder (DL drive, DS:SI 64-byte buffer),
// 4Eh/4Fh find first/next (CX attributes, DS:DX pattern; result in the
// transfer area), 5700h/5701h get/set date and time (BX, CX time, DX date),
// and the long-name services 7139h make folder, 7141h delete file,
// 7160h CL=01h short path name (DS:SI path, ES:DI 260-byte buffer).
// An unknown function sets the carry flag with AX = 1.
WORD DOS3Call(DOSREGS* regs, DOSSEGS* segs);

// DOS attribute bits.
#define _A_NORMAL 0x00
#define _A_RDONLY 0x01
#define _A_HIDDEN 0x02
#define _A_SYSTEM 0x04
#define _A_VOLID 0x08
#define _A_SUBDIR 0x10
#define _A_ARCH 0x20

// The transfer area that find-first fills, laid out byte for byte as DOS does.
#pragma pack(push, 1)
struct DOSFINDDATA {
    BYTE reserved[21];
    BYTE attrib;
    WORD wr_time;
    WORD wr_date;
    DWORD size;
    char name[13];
};
#pragma pack(pop)
static_assert(sizeof(DOSFINDDATA) == 43);

// ---- Host modes and symbolic links ------------------------------------------

// Beside the DOS attributes: what an archive made on Unix records in the
// upper half of an entry's external attributes (the host system is the high
// byte of its "version made by"), its type and permission bits.
#define HOST_SYSTEM_UNIX 3
#define HOST_TYPE_MASK 0xF000
#define HOST_TYPE_LINK 0xA000
#define HOST_TYPE_FOLDER 0x4000

// Gives the file or folder at `path` the permission bits (read, write and
// run for user, group and others) of `hostAttributes` under the process's
// umask, when the entry was made on `hostSystem` HOST_SYSTEM_UNIX; never
// setuid, setgid or sticky. A file that has no write bit (read-only, as its
// DOS attributes left it) gets none. Made on any other system: nothing is
// done. 0, or a DOS error: 2 not there, 5 a link or a file that has other
// names there, or refused. A mode already right costs no host call.
WORD SetHostMode(LPCSTR path, WORD hostAttributes, BYTE hostSystem);

// Whether an entry made on `hostSystem` with `hostAttributes` is a symbolic
// link.
BOOL IsHostLink(WORD hostAttributes, BYTE hostSystem);

// The longest target a link may have (the host's, terminator included).
#define HOST_LINK_TARGET_SIZE 4096

// Makes a symbolic link at `path` (OEM) that leads to `target` (the host's
// bytes, '/' between names), replacing a file or link that stands there.
// Only a relative target that never climbs more than `climbLimit` folders
// above the link's own (the folders between the link and the extraction's
// destination), at any step, is taken: a ".." is followed only out of a
// real folder (never out of a link, nor out of a name not there yet), and a
// name on the way that is a link must be one this layer made. A path on
// the way through a link this layer made is never followed by the file
// services, so nothing is written through it. 0, or a DOS error: 3 the
// folder is not there, 5 the target is refused (absolute, climbing out, too
// long, empty) or a folder stands there.
WORD MakeHostLink(LPCSTR path, LPCSTR target, WORD climbLimit);

// ---- Program entry ----------------------------------------------------------

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOW 5

// Provided by the program; the platform's start-up calls it once.
int16_t WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int16_t showCommand);

// The program's arguments one by one, as Microsoft's C run-times keep them
// beside WinMain's command tail (which joins them with spaces and so loses
// where one ends): __argv[0] is the program as it was started, and
// __argv[__argc] is a null pointer. The host's bytes, UTF-8 as a rule.
extern int __argc;
extern char** __argv;
