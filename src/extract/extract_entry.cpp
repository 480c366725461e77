// The entry writer: one archive entry, stored or deflated, into a new file.
// A file counts as written only when all of its bytes reached the file, the
// file closed cleanly and their CRC-32 is the one the archive recorded (which
// also turns away encrypted entries, whose bytes are not the file's).
#include <cstring>

#include "common/globals.h"
#include "extract/extract.h"

int16_t entryFailure;
int16_t removeUnfinishedOutput;

// The decoder reads the entry's data from the archive file, which the entry
// writer has placed at its first byte.
int16_t ReadInput(BYTE* buffer, uint16_t count) { return _read(inputFile, buffer, count); }

namespace {

// Copies inputLimit bytes from the archive's current position through
// inputBuffer (into the CRC alone while outputDiscarded is set). False, with
// entryFailure saying why, when the archive ends or a read fails first, or
// a write fails or comes out short.
bool CopyStored(int16_t archive) {
    while (inputLimit > 0) {
        uint16_t wanted = inputLimit < INPUT_BUFFER_SIZE ? static_cast<uint16_t>(inputLimit) : INPUT_BUFFER_SIZE;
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
        inputLimit -= count;
    }
    return true;
}

bool Decode(int16_t archive) {
    inputFill = 0;
    inputPos = 0;
    inputFile = archive;
    outputWriteFailed = 0;
    if (Inflate() == 0) {
        entryFailure = outputWriteFailed ? FAIL_WRITE : FAIL_BAD_DATA;
        return false;
    }
    if (outputWriteFailed) entryFailure = FAIL_WRITE;
    return outputWriteFailed == 0;
}

// The entry's data from `dataOffset`, copied or decoded into outputFile.
bool TransferData(int16_t archive, int32_t dataOffset, WORD method, int32_t compressedSize) {
    _lseek(archive, dataOffset, 0);
    inputConsumed = 0;
    inputLimit = compressedSize;
    outputCrc = 0;
    return method != 0 ? Decode(archive) : CopyStored(archive);
}

}  // namespace

int16_t ExtractEntry(char* path, int16_t archive, int32_t dataOffset, WORD method, int32_t compressedSize,
                     uint32_t expectedCrc) {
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

    bool written = TransferData(archive, dataOffset, method, compressedSize);
    bool closed = _lclose(outputFile) == 0;
    if (written && !closed) entryFailure = FAIL_WRITE;
    if (written && closed && outputCrc != expectedCrc) entryFailure = FAIL_BAD_CRC;
    if (entryFailure == FAIL_NONE) return 1;
    // Once the run is being stopped nobody retries the entry: what it left
    // is no file of the archive's and must not stay under the entry's name.
    if (cancelRequested || removeUnfinishedOutput) RemoveFile(path);
    return 0;
}

int16_t TestEntry(int16_t archive, int32_t dataOffset, WORD method, int32_t compressedSize, uint32_t expectedCrc) {
    entryFailure = FAIL_NONE;
    outputDiscarded = 1;
    bool sound = TransferData(archive, dataOffset, method, compressedSize);
    outputDiscarded = 0;
    if (sound && outputCrc != expectedCrc) entryFailure = FAIL_BAD_CRC;
    return entryFailure == FAIL_NONE ? 1 : 0;
}

int16_t ReadLinkTarget(int16_t archive, int32_t dataOffset, WORD method, int32_t compressedSize, uint32_t expectedCrc,
                       char* target, uint32_t size) {
    outputCapture = target;
    outputCaptureSize = size;
    outputCaptured = 0;
    int16_t sound = TestEntry(archive, dataOffset, method, compressedSize, expectedCrc);
    outputCapture = nullptr;
    if (!sound) return 0;
    bool fits = outputCaptured < size && std::memchr(target, '\0', outputCaptured) == nullptr;
    target[fits ? outputCaptured : 0] = '\0';
    if (!fits) entryFailure = FAIL_LINK;
    return fits ? 1 : 0;
}
