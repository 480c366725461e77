// The extraction's front end: everything the extraction driver asks of the
// user or reports to him goes through these calls, which the program's
// front end (the wizard, or the command line) implements. The front end
// fills extractFrontEnd, every member, before it calls ExtractAll.
//
// All calls come from inside ExtractAll, on the program's one thread. The
// questions name the file in destPath: the destination folder as given,
// then the entry's name as the file is named (its stored OEM characters
// turned into Windows-1252, backslashes). Progress is in per mille of
// totalBytes; it can pass 1000 when a retried entry counts twice.
#pragma once

#include "platform/types.h"

// Answers of the overwrite question.
#define OW_YES 0
#define OW_NO 1
#define OW_YESALL 2

// Answers of the retry question.
#define RETRY_AGAIN 0
#define RETRY_SKIP 1
#define RETRY_STOP 2

struct ExtractFrontEnd {
    // Handles what waits for the front end, the user's requests among them
    // (the wizard dispatches its queued messages; its Cancel button is taken
    // there), and returns without waiting for more. Called before each entry
    // and after every 100,000 bytes or so of decoded output.
    void (*PumpMessages)();
    // Nonzero once the user asked to stop. Asked after the pump before each
    // entry, which then is not begun; while an entry is written, after each
    // window of decoded output and about every megabyte of stored data,
    // which then stops at once, its file removed; and at the end: a stop
    // asked during the last entry ends the run without ReportDone.
    int16_t (*CancelRequested)();
    // Progress: when `status` is set an entry begins and it is the status
    // line naming it (Windows-1252); else decoded bytes were accounted. The
    // stopped run's last report is progress 0 with its " Copie annulée" line.
    void (*ReportProgress)(int32_t perMille, const char* status);
    // The run is over: 1 when every entry was processed (destPath holds the
    // folder again), 0 when it stopped (CancelRequested said so, or the
    // retry question was answered RETRY_STOP). Called once at most.
    void (*ReportDone)(int16_t completed);
    // Asked before an existing file is replaced, when confirmOverwrite is
    // set: OW_YES replaces it, OW_NO keeps it and goes on with the next
    // entry, OW_YESALL replaces it and clears confirmOverwrite, so that no
    // other file is asked about.
    int16_t (*AskOverwrite)();
    // The entry could not be written (or its name does not fit, or it has
    // none, or it is refused: encrypted or of a method the extractor cannot
    // decode; or its folder cannot be made): RETRY_AGAIN processes it again,
    // RETRY_SKIP goes on with the next entry, RETRY_STOP ends the run as a
    // cancel. A file left unfinished is removed unless it is tried again.
    int16_t (*AskRetry)();
};

// Installed by the front end before ExtractAll.
extern ExtractFrontEnd extractFrontEnd;
