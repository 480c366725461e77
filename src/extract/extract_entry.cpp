// The entry writer: one archive entry, stored or deflated, into a new file.
// A file counts as written only when all of its bytes reached the file, the
// file closed cleanly, and they are as many as the archive recorded, with
// the CRC-32 it recorded.
#include <cerrno>
#include <cstring>

#include "archive/zip_records.h"
#include "extract/extract.h"

EntryFailure entryFailure;
int16_t removeUnfinishedOutput;

namespace {

// The archive file the decoder reads, placed by the entry writer at the
// first byte of the entry's data.
int16_t inputFile;

}  // namespace

// Zero at start, as all static data (its source and sink are set for each
// entry): set here, its 38 KB would be carried in the image.
InflateStream entryStream;

int16_t ReadInput(InflateStream*, BYTE* buffer, uint16_t count) { return _read(inputFile, buffer, count); }

namespace {

// A long stored entry is copied without a word to the front end but this
// one, about every megabyte, so that a stop asked meanwhile is taken at
// once; the front end handles what waits for it then, as while decoding.
constexpr int32_t STOP_CHECK_BYTES = 1 << 20;

bool StopAsked(int32_t* sinceCheck, int32_t count) {
    *sinceCheck += count;
    if (*sinceCheck < STOP_CHECK_BYTES) return false;
    *sinceCheck = 0;
    extractFrontEnd.PumpMessages();
    return extractFrontEnd.CancelRequested() != 0;
}

// Copies `size` bytes from the archive's current position through the
// decoder's inputBuffer (into the CRC alone while outputDiscarded is set).
// False, with entryFailure saying why, when the archive ends or a read
// fails first, a write fails or comes out short, or the front end asks to
// stop.
bool CopyStored(int16_t archive, int32_t size) {
    BYTE* inputBuffer = entryStream.inputBuffer;
    int32_t sinceCheck = 0;
    for (int32_t left = size; left > 0;) {
        uint16_t wanted = left < INPUT_BUFFER_SIZE ? static_cast<uint16_t>(left) : INPUT_BUFFER_SIZE;
        int16_t count = _read(archive, inputBuffer, wanted);
        if (count <= 0) {
            entryFailure = FAIL_ARCHIVE_ENDS;
            return false;
        }
        UINT length = static_cast<UINT>(count);
        if (!outputDiscarded && _lwrite(outputFile, inputBuffer, length) != length) {
            entryFailure = FAIL_WRITE;
            return false;
        }
        if (outputDiscarded) CaptureOutput(inputBuffer, length);
        outputCrc = Crc32(outputCrc, inputBuffer, length);
        left -= count;
        if (StopAsked(&sinceCheck, count)) {
            entryFailure = FAIL_STOPPED;
            return false;
        }
    }
    return true;
}

bool Decode(int16_t archive, const EntryData& entry) {
    entryStream.readInput = ReadInput;
    entryStream.writeOutput = WriteOutput;
    StartInflateFeed(&entryStream, entry.compressedSize);
    inputFile = archive;
    outputWriteFailed = 0;
    outputTooLong = 0;
    outputCancelled = 0;
    outputGiven = 0;
    outputSize = entry.uncompressedSize;
    int16_t decoded = Inflate(&entryStream);
    outputSize = 0xFFFFFFFF;
    if (outputWriteFailed) entryFailure = FAIL_WRITE;
    else if (outputCancelled) entryFailure = FAIL_STOPPED;
    else if (outputTooLong) entryFailure = FAIL_BAD_SIZE;
    else if (decoded == 0) entryFailure = FAIL_BAD_DATA;
    return entryFailure == FAIL_NONE;
}

// The entry's data, copied or decoded into outputFile. A stored entry whose
// two sizes differ is damaged before a byte is copied.
bool TransferData(int16_t archive, const EntryData& entry) {
    outputCrc = 0;
    if (entry.method == METHOD_STORED && static_cast<uint32_t>(entry.compressedSize) != entry.uncompressedSize) {
        entryFailure = FAIL_BAD_SIZE;
        return false;
    }
    _lseek(archive, entry.dataOffset, 0);
    return entry.method != METHOD_STORED ? Decode(archive, entry) : CopyStored(archive, entry.compressedSize);
}

// What the entry gave, once all of it is there: its size, then its CRC-32.
void CheckWhole(const EntryData& entry, uint32_t givenSize) {
    if (givenSize != entry.uncompressedSize) entryFailure = FAIL_BAD_SIZE;
    else if (outputCrc != entry.crc32) entryFailure = FAIL_BAD_CRC;
}

uint32_t BytesGiven(const EntryData& entry) {
    return entry.method == METHOD_STORED ? static_cast<uint32_t>(entry.compressedSize) : outputGiven;
}

}  // namespace

int16_t ExtractEntry(char* path, int16_t archive, const EntryData& entry) {
    entryFailure = FAIL_NONE;
    MakeParentFolders(path);
    // Only the creation takes the Windows form of the name.
    char ansiPath[PATH_SIZE];
    std::strncpy(ansiPath, path, PATH_SIZE - 1);
    ansiPath[PATH_SIZE - 1] = '\0';
    OemToAnsi(ansiPath, ansiPath);
    outputFile = _lcreat(ansiPath, 0);
    if (outputFile < 0) {
        entryFailure = FAIL_CREATE;
        return 0;
    }

    bool written = TransferData(archive, entry);
    bool closed = _lclose(outputFile) == 0;
    if (written && !closed) entryFailure = errno == ESTALE ? FAIL_FOLDER_MOVED : FAIL_WRITE;
    if (written && closed) CheckWhole(entry, BytesGiven(entry));
    if (entryFailure == FAIL_NONE) return 1;
    // Once the run is being stopped nobody retries the entry: what it left
    // is no file of the archive's and must not stay under the entry's name.
    if (extractFrontEnd.CancelRequested() || removeUnfinishedOutput || entryFailure == FAIL_STOPPED) RemoveFile(path);
    return 0;
}

int16_t TestEntry(int16_t archive, const EntryData& entry) {
    entryFailure = FAIL_NONE;
    outputDiscarded = 1;
    bool sound = TransferData(archive, entry);
    outputDiscarded = 0;
    if (sound) CheckWhole(entry, BytesGiven(entry));
    return entryFailure == FAIL_NONE ? 1 : 0;
}

int16_t ReadLinkTarget(int16_t archive, const EntryData& entry, char* target, uint32_t size) {
    outputCapture = target;
    outputCaptureSize = size;
    outputCaptured = 0;
    int16_t sound = TestEntry(archive, entry);
    outputCapture = nullptr;
    if (!sound) return 0;
    bool fits = outputCaptured < size && std::memchr(target, '\0', outputCaptured) == nullptr;
    target[fits ? outputCaptured : 0] = '\0';
    if (!fits) entryFailure = FAIL_LINK;
    return fits ? 1 : 0;
}
