// The INT 21h services behind DOS3Call. Each takes the caller's registers,
// sets its result registers and returns 0 or a DOS error code; DOS3Call
// turns a nonzero result into the carry flag and AX.
#pragma once

#include <ctime>
#include <string_view>

#include "platform/kernel/dos_path.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/service_arguments.h"

// Host times to DOS packed date and time (local time) and back. Dates
// outside 1980-2107 are clamped to that range; out-of-range fields of a DOS
// date or time are taken as the nearest valid value.
void PackDosDateTime(time_t when, WORD* date, WORD* time);
time_t UnpackDosDateTime(WORD date, WORD time);

WORD ServiceSelectDrive(DOSREGS* regs);
WORD ServiceCurrentDrive(DOSREGS* regs);
WORD ServiceMakeFolder(DOSREGS* regs, DOSSEGS* segs);
WORD ServiceRemoveFolder(DOSREGS* regs, DOSSEGS* segs);
WORD ServiceChangeFolder(DOSREGS* regs, DOSSEGS* segs);
WORD ServiceCurrentFolder(DOSREGS* regs, DOSSEGS* segs);

WORD ServiceDeleteFile(DOSREGS* regs, DOSSEGS* segs);
WORD ServiceAttributes(DOSREGS* regs, DOSSEGS* segs);
WORD ServiceShortPathName(DOSREGS* regs, DOSSEGS* segs);
WORD ServiceDateTime(DOSREGS* regs);

WORD ServiceSetTransferArea(DOSREGS* regs, DOSSEGS* segs);
WORD ServiceGetTransferArea(DOSREGS* regs, DOSSEGS* segs);
WORD ServiceFindFirst(DOSREGS* regs, DOSSEGS* segs);
WORD ServiceFindNext(DOSREGS* regs, DOSSEGS* segs);
void ResetFindState();
