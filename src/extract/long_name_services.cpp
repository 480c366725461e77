// The three elementary file services, each with two forms: the long-name
// services of INT 21h function 71h when longNameSupport is set, so that long
// names work, else the plain DOS services, which take 8.3 names.
#include <cstring>

#include "extract/extract.h"

int16_t longNameSupport;

namespace {

// A plain DOS service on one path in DS:DX: 0, or -1 with the carry set.
int16_t CallPathService(WORD ax, const char* path) {
    DOSREGS registers = {};
    DOSSEGS segments = {};
    registers.ax = ax;
    segments.ds = const_cast<char*>(path);
    return DOS3Call(&registers, &segments) ? -1 : 0;
}

}  // namespace

WORD CallLongNameService(WORD function, DOSREGS* registers, DOSSEGS* segments) {
    registers->ax = function;
    DOS3Call(registers, segments);
    return registers->cflag;
}

int16_t MakeFolder(const char* path) {
    if (!longNameSupport) return CallPathService(0x3900, path);
    DOSREGS registers = {};
    DOSSEGS segments = {};
    segments.ds = const_cast<char*>(path);
    return CallLongNameService(0x7139, &registers, &segments) ? -1 : 0;
}

int16_t RemoveFile(const char* path) {
    if (!longNameSupport) return CallPathService(0x4100, path);
    DOSREGS registers = {};
    DOSSEGS segments = {};
    registers.cx = 0x0025;  // CL: read-only, system and archive files; CH: no must-match bits
    registers.si = 0;       // one name, no wildcards
    segments.ds = const_cast<char*>(path);
    return CallLongNameService(0x7141, &registers, &segments) ? -1 : 0;
}

// Without the long-name services every name is already an 8.3 name. The
// service itself fills up to 260 bytes; a buffer under 80 is refused.
WORD ShortPathName(const char* path, char* out, WORD outSize) {
    if (!longNameSupport) {
        std::strcpy(out, path);
        return static_cast<WORD>(std::strlen(out));
    }
    if (outSize < 80) return 0;
    out[0] = '\0';
    DOSREGS registers = {};
    DOSSEGS segments = {};
    registers.cx = 0x0001;  // CL 01h: short form; CH 00h: SUBST drives not expanded
    segments.ds = const_cast<char*>(path);
    segments.es = out;
    if (CallLongNameService(0x7160, &registers, &segments)) return 0;
    return static_cast<WORD>(std::strlen(out));
}
