// The extraction's front end: everything the extraction driver asks of the
// user or reports to him goes through these calls, which the program's
// front end (the wizard, or the command line) implements. Each question and
// report about an entry is handed that entry; the front end words it in its
// own language. The front end fills extractFrontEnd, every member, before it
// calls ExtractAll; until then the silent front end stands there.
//
// All calls come from inside ExtractAll (or the entry writer), on the
// program's one thread. Progress is in per mille of totalBytes; it can pass
// 1000 when a retried entry counts twice.
#pragma once

#include "platform/types.h"

// Why an entry could not be written (or tested), for a front end that says
// so; FAIL_NONE when it was. FAIL_CLIMBS_OUT is the one the driver passes
// over without a question.
enum EntryFailure : int16_t {
    FAIL_NONE,
    FAIL_CLIMBS_OUT,     // a ".." in the name would leave the destination
    FAIL_NO_NAME,        // the name is empty
    FAIL_NAME_TOO_LONG,  // the full path does not fit in destPath
    FAIL_CREATE,         // the output file cannot be created
    FAIL_WRITE,          // a write failed or came out short, or the close failed
    FAIL_ARCHIVE_ENDS,   // the archive ends inside the stored data
    FAIL_BAD_DATA,       // the decoder found the deflated data damaged
    FAIL_BAD_CRC,        // all there, but not the bytes the archive recorded
    FAIL_LINK,           // a symbolic link that would lead outside the destination, or cannot be made
    FAIL_BAD_SIZE,       // the data gives more or fewer bytes than recorded
    FAIL_STOPPED,        // the front end asked to stop in the middle of it
    FAIL_FOLDER,         // a folder entry's folder cannot be made
    FAIL_ENCRYPTED,      // the entry is encrypted
    FAIL_METHOD,         // compressed with a method other than 0 and 8
    FAIL_FOLDER_MOVED,   // the file's folder was moved or replaced before it was closed
};

// Answers of the overwrite question.
enum OverwriteAnswer : int16_t {
    OW_YES = 0,     // replace it
    OW_NO = 1,      // keep it, and go on with the next entry
    OW_YESALL = 2,  // replace it, and ask about no other file
};

// Answers of the retry question.
enum RetryAnswer : int16_t {
    RETRY_AGAIN = 0,  // process the entry again, from its pump
    RETRY_SKIP = 1,   // go on with the next entry
    RETRY_STOP = 2,   // end the run as a cancel
};

// The entry a report or a question is about, valid for the call only.
struct EntryReport {
    // The output path as the texts name it: the destination folder as given,
    // a backslash, then the entry's name as the file is named (its stored
    // OEM characters turned into Windows-1252, backslashes). It is destPath.
    const char* path;
    // Its part below the destination folder (within `path`).
    const char* name;
    // The size the archive records for its data once extracted.
    uint32_t size;
    // Why it could not be written; FAIL_NONE while nothing failed.
    EntryFailure failure;
    // Its compression method (the one named when it is FAIL_METHOD).
    WORD method;
};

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
    // An entry begins (again, when it is retried), with the progress so far:
    // the wizard's status line names it.
    void (*EntryBegins)(const EntryReport& entry, int32_t perMille);
    // Decoded bytes were accounted: the progress is now `perMille`.
    void (*ReportProgress)(int32_t perMille);
    // The entry is over and will not be tried again; entry.failure says how:
    // FAIL_NONE when it was written (or kept, on OW_NO), FAIL_CLIMBS_OUT when
    // it was passed over without a question, FAIL_STOPPED when a stop came
    // in the middle of it (its file removed), else the failure the retry
    // question was asked about.
    void (*EntryEnds)(const EntryReport& entry);
    // The run is over: 1 when every entry was processed (destPath holds the
    // folder again), 0 when it stopped (CancelRequested said so, or the
    // retry question was answered RETRY_STOP). Called once at most.
    void (*ReportDone)(int16_t completed);
    // Asked before an existing file is replaced, when confirmOverwrite is
    // set; OW_YESALL also clears confirmOverwrite.
    OverwriteAnswer (*AskOverwrite)(const EntryReport& entry);
    // The entry could not be written (or its name does not fit, or it has
    // none, or it is refused: encrypted or of a method the extractor cannot
    // decode; or its folder cannot be made), entry.failure saying why. A file
    // left unfinished is removed unless it is tried again.
    RetryAnswer (*AskRetry)(const EntryReport& entry);
};

// Installed by the front end before ExtractAll; the silent one until then.
extern ExtractFrontEnd extractFrontEnd;

// Nobody to ask or tell: nothing is pumped, no stop is ever asked, reports
// go nowhere, an existing file is kept and a failed entry skipped.
extern const ExtractFrontEnd silentFrontEnd;
