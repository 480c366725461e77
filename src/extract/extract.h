// Extraction: the driver, the entry writer, the folder services and the
// writer that receives decoded output. It provides the decoder's input and
// output (inflate/inflate.h), and asks and tells the user through its front
// end (extract/front_end.h).
#pragma once

#include <cstddef>

#include "common/globals.h"
#include "extract/front_end.h"
#include "inflate/inflate.h"
#include "platform/kernel/kernel.h"
#include "platform/types.h"

// ---- Driver and entry writer ------------------------------------------------

// The destination folder; during extraction the output path of the entry
// (the folder, a backslash and the entry's name, as the texts show it).
extern char destPath[PATH_SIZE];
// Uncompressed bytes written in this run, for the progress.
extern int32_t bytesDone;

// Extracts every entry of the catalogue below the folder in destPath,
// asking and reporting through extractFrontEnd. destPath holds the folder
// again on return.
void ExtractAll();

// Where an entry's data lies and what it must come to, from its headers.
struct EntryData {
    int32_t dataOffset;         // absolute offset of its first byte
    WORD method;                // 0 stored, 8 deflated
    int32_t compressedSize;     // bytes of data in the archive
    uint32_t uncompressedSize;  // bytes it gives, no more and no fewer
    uint32_t crc32;             // of the bytes it gives
};

// Writes one entry's data into a new file at `path` (OEM bytes; its parent
// folders are made first). Returns 1 only when the whole entry was written,
// closed, and gave exactly its size with its CRC-32; 0 otherwise, and then
// decoding stopped as soon as it passed that size, or as soon as the front
// end asked to stop.
int16_t ExtractEntry(char* path, int16_t archive, const EntryData& entry);

// Decodes one entry's data as ExtractEntry does and checks its size and
// CRC-32, with nothing written anywhere: 1 when the entry is sound.
int16_t TestEntry(int16_t archive, const EntryData& entry);

// Whether the extractor refuses the entry whatever its data: encrypted
// (general purpose bit 0: it cannot ask for a password), or compressed
// with a method other than stored and deflated. Sets entryFailure when it
// does.
bool IsRefusedEntry(WORD flags, WORD method);
// The name of a compression method it refuses ("Deflate64"), or null.
const char* MethodName(WORD method);

// Decodes a symbolic link's entry as TestEntry does, its bytes (the link's
// target) into `target` of `size` bytes, NUL-terminated: 1 when the entry is
// sound and its target fits with its terminator and holds no NUL.
int16_t ReadLinkTarget(int16_t archive, const EntryData& entry, char* target, uint32_t size);

// ---- Entries made on Unix ----------------------------------------------------

// What an entry made on Unix records beside its DOS attributes: the upper
// half of its external attributes (type and permission bits) and the system
// it was made on (the high byte of "version made by").
struct HostMode {
    WORD attributes;
    BYTE system;
};

// Makes a symbolic link's entry at `path` (OEM; `name` is its part below the
// destination), its target read from the archive as TestEntry reads an
// entry: 1 when the link was made, else 0 with entryFailure saying why
// (FAIL_LINK: it would lead outside the destination, or cannot be made).
int16_t ExtractLinkEntry(char* path, const char* name, int16_t archive, const EntryData& entry);

// A folder entry's mode, given to the folder at `path` by ApplyFolderModes
// once everything is extracted (nothing for a folder made elsewhere than on
// Unix); ApplyFolderModes gives the modes noted, deepest folder first.
void NoteFolderMode(const char* path, HostMode mode);
void ApplyFolderModes();

// Why the last entry could not be written (or tested); FAIL_NONE when it
// was. The driver hands it to the front end with the entry.
extern EntryFailure entryFailure;
// Set by a front end that never retries an entry (the command line): a file
// the entry writer made and could not finish is removed, rather than left
// half written under the entry's name.
extern int16_t removeUnfinishedOutput;

// Set by a front end that extracts only some of the entries: the entry at
// `index` (catalogue order, from 0) is passed over without a word when it
// returns 0. Null, as it starts: every entry.
extern int16_t (*entryChosen)(int32_t index);

// The progress value sent for `done` bytes of `total`, in per mille.
int32_t PerMille(int32_t done, int32_t total);

// ---- Output writer ------------------------------------------------------------

// The decoder's record for the entries the extraction decodes, its source
// and sink set: ReadInput reads the archive file from the position the
// entry writer sets; WriteOutput writes the decoded bytes at their offset
// of outputFile after accounting them as progress, and stops the decoder
// as said below. The stored copy reads through the record's inputBuffer.
extern InflateStream entryStream;
int16_t ReadInput(InflateStream* stream, BYTE* buffer, uint16_t count);
void WriteOutput(InflateStream* stream, const BYTE* buffer, int32_t offset, uint32_t count);

// Accounts `count` bytes of decoded output: a progress report, and the front
// end's pump after every 100,000 bytes or so.
void AddProgress(int32_t count);

// The file the entry writer is filling.
extern HFILE outputFile;
// Bytes accounted since AddProgress last dispatched messages; carries over
// from one entry to the next.
extern int32_t bytesSinceYield;
// Set by WriteOutput when a write fails or comes out short. The entry writer
// clears it before each entry and fails the entry when it is set.
extern int16_t outputWriteFailed;
// The size the entry's output must have: WriteOutput writes nothing past it,
// sets outputTooLong and stops the decoder instead. The entry writer sets
// it for each entry; no limit until then.
extern uint32_t outputSize;
extern int16_t outputTooLong;
// The bytes of output WriteOutput took for the entry so far.
extern uint32_t outputGiven;
// Set by WriteOutput when the front end asked to stop: the decoder is
// stopped with it.
extern int16_t outputCancelled;
// CRC-32 of what has been written to the output file so far; the entry
// writer starts it at 0 and both the stored copy and WriteOutput extend it.
extern uint32_t outputCrc;
// Set while an entry is only tested: the bytes go into outputCrc and nowhere
// else.
extern int16_t outputDiscarded;
// Where a discarded entry's bytes are kept, when it is set (a link's
// target): outputCaptureSize bytes at most, outputCaptured counting all.
extern char* outputCapture;
extern uint32_t outputCaptureSize;
extern uint32_t outputCaptured;
void CaptureOutput(const BYTE* buffer, uint32_t length);

// ---- CRC-32 -------------------------------------------------------------------

// Extends the CRC-32 (the ZIP and zlib polynomial) `crc` of earlier bytes
// over `length` more. Crc32(0, data, n) is the CRC of data alone.
uint32_t Crc32(uint32_t crc, const BYTE* data, size_t length);

// ---- Folders and long-name file services ------------------------------------

// Makes every folder on the way to the last component of `path` (which is
// restored before return); paths under three characters make none.
void MakeParentFolders(char* path);
// Makes the folder `path` after all its parents, ignoring failures.
void MakeFolderChain(const char* path);
// As MakeFolderChain; 1 when the last folder was made by this call, else 0.
int16_t MakeFolderTree(const char* path);

// Set at start when the long-name services may be used.
extern int16_t longNameSupport;
// 0 on success, -1 on failure. With longNameSupport set these go through the
// long-name services 7139h, 7141h and 7160h; otherwise the plain DOS ones.
int16_t MakeFolder(const char* path);
int16_t RemoveFile(const char* path);
// The 8.3 form of `path` in `out`: its length, or 0 on failure.
WORD ShortPathName(const char* path, char* out, WORD outSize);
// Issues INT 21h function `function` (into AX) with the registers and
// segments given; returns the carry flag (0 success, 1 failure).
WORD CallLongNameService(WORD function, DOSREGS* registers, DOSSEGS* segments);
