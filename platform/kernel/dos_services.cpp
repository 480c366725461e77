// DOS3Call: the INT 21h dispatcher and the services on open handles.
#include "platform/kernel/dos_services.h"

#include <cstring>

#include "platform/kernel/file_ops.h"

namespace {

void SetAX(DOSREGS* regs, WORD value) { regs->ax = value; }

// DS:DX names the file and CX goes to DosCreateFile as given. The handle is read only after a zero
// return, so AX still holds the function number until the call has succeeded.
WORD ServiceCreate(DOSREGS* regs, DOSSEGS* segs) {
    std::string_view path;
    if (!PathArgument(segs->ds, regs->dx, &path)) return DOS_ERROR_PATH_NOT_FOUND;
    int16_t handle;
    if (WORD error = DosCreateFile(path, regs->cx, &handle)) return error;
    SetAX(regs, static_cast<WORD>(handle));
    return 0;
}

// AL is masked to its low three bits before the open: AL = 42h asks for access mode 2.
WORD ServiceOpen(DOSREGS* regs, DOSSEGS* segs) {
    std::string_view path;
    if (!PathArgument(segs->ds, regs->dx, &path)) return DOS_ERROR_PATH_NOT_FOUND;
    int16_t handle;
    // The sharing and inheritance bits above the access mode are accepted and ignored.
    if (WORD error = DosOpenFile(path, LOBYTE(regs->ax) & 0x07, &handle)) return error;
    SetAX(regs, static_cast<WORD>(handle));
    return 0;
}

WORD ServiceClose(DOSREGS* regs) { return DosClose(static_cast<int16_t>(regs->bx)); }

WORD ServiceRead(DOSREGS* regs, DOSSEGS* segs) {
    char* buffer = FarPointer(segs->ds, regs->dx);
    // A null buffer is refused only when there are bytes to move; with CX = 0 the call still
    // reaches DosRead, which checks the handle's side of it.
    if (buffer == nullptr && regs->cx > 0) return DOS_ERROR_ACCESS_DENIED;
    uint16_t done;
    if (WORD error = DosRead(static_cast<int16_t>(regs->bx), buffer, regs->cx, &done)) return error;
    SetAX(regs, done);
    return 0;
}

WORD ServiceWrite(DOSREGS* regs, DOSSEGS* segs) {
    const char* buffer = FarPointer(segs->ds, regs->dx);
    if (buffer == nullptr && regs->cx > 0) return DOS_ERROR_ACCESS_DENIED;
    uint16_t done;
    if (WORD error = DosWrite(static_cast<int16_t>(regs->bx), buffer, regs->cx, &done)) return error;
    SetAX(regs, done);
    return 0;
}

WORD ServiceSeek(DOSREGS* regs) {
    // CX:DX form one signed 32-bit distance, so CX = FFFFh with DX = FFF0h moves 16 bytes back. CX
    // is widened before the shift because it would otherwise be shifted as a signed int, where a
    // high bit could overflow.
    int32_t offset = static_cast<int32_t>((static_cast<uint32_t>(regs->cx) << 16) | regs->dx);
    uint32_t position;
    if (WORD error = DosSeek(static_cast<int16_t>(regs->bx), offset, LOBYTE(regs->ax), &position)) return error;
    // The new position goes back as DX:AX: 00012345h gives DX = 0001h and AX = 2345h. AX can be
    // overwritten here because the origin in AL has already been used.
    regs->dx = HIWORD(position);
    SetAX(regs, LOWORD(position));
    return 0;
}

// AH is 71h here and AL holds the function. Folder creation and deletion share their services with
// plain 39h and 41h, since the arguments sit in the same registers.
WORD ServiceLongNames(DOSREGS* regs, DOSSEGS* segs) {
    switch (LOBYTE(regs->ax)) {
        case 0x39: return ServiceMakeFolder(regs, segs);
        case 0x41:
            // Only the plain form (SI = 0: one name, no wildcards) is offered.
            if (regs->si != 0) return DOS_ERROR_INVALID_FUNCTION;
            return ServiceDeleteFile(regs, segs);
        case 0x60:
            // CL picks the form of name wanted, and only 01h, the short one, is answered; CH is
            // not looked at.
            if (LOBYTE(regs->cx) != 0x01) return DOS_ERROR_INVALID_FUNCTION;
            return ServiceShortPathName(regs, segs);
        default: return DOS_ERROR_INVALID_FUNCTION;
    }
}

WORD Dispatch(DOSREGS* regs, DOSSEGS* segs) {
    switch (HIBYTE(regs->ax)) {
        case 0x0E: return ServiceSelectDrive(regs);
        case 0x19: return ServiceCurrentDrive(regs);
        case 0x1A: return ServiceSetTransferArea(regs, segs);
        case 0x2F: return ServiceGetTransferArea(regs, segs);
        case 0x39: return ServiceMakeFolder(regs, segs);
        case 0x3A: return ServiceRemoveFolder(regs, segs);
        case 0x3B: return ServiceChangeFolder(regs, segs);
        case 0x3C: return ServiceCreate(regs, segs);
        case 0x3D: return ServiceOpen(regs, segs);
        case 0x3E: return ServiceClose(regs);
        case 0x3F: return ServiceRead(regs, segs);
        case 0x40: return ServiceWrite(regs, segs);
        case 0x41: return ServiceDeleteFile(regs, segs);
        case 0x42: return ServiceSeek(regs);
        case 0x43: return ServiceAttributes(regs, segs);
        case 0x47: return ServiceCurrentFolder(regs, segs);
        case 0x4E: return ServiceFindFirst(regs, segs);
        case 0x4F: return ServiceFindNext(regs, segs);
        case 0x57: return ServiceDateTime(regs);
        case 0x71: return ServiceLongNames(regs, segs);
        default: return DOS_ERROR_INVALID_FUNCTION;
    }
}

}  // namespace

WORD DOS3Call(DOSREGS* regs, DOSSEGS* segs) {
    // Services read segs->ds and segs->es without checking segs itself, so a caller that passes
    // none gets a pair of null selectors instead.
    DOSSEGS none = {nullptr, nullptr};
    WORD error = Dispatch(regs, segs != nullptr ? segs : &none);
    // The carry flag is written on success too, which clears one left from an earlier call. AX
    // takes the error code only on failure, so a service's result in AX survives; the return value
    // is the flag, not the code.
    regs->cflag = error != 0;
    if (error != 0) regs->ax = error;
    return regs->cflag;
}
