// The entry writer: one archive entry, stored or deflated, into a new file.
// A file counts as written only when all of its bytes reached the file, the
// file closed cleanly and their CRC-32 is the one the archive recorded (which
// also turns away encrypted entries, whose bytes are not the file's).
#include <cstring>

#include "common/globals.h"
#include "extract/extract.h"

// The decoder reads the entry's data from the archive file, which the entry
// writer has placed at its first byte.
int16_t ReadInput(BYTE* buffer, uint16_t count) { return _read(inputFile, buffer, count); }

namespace {

// Copies inputLimit bytes from the archive's current position through
// inputBuffer. False when the archive ends or a read fails first, or a
// write fails or comes out short.
bool CopyStored(int16_t archive) {
    while (inputLimit > 0) {
        uint16_t wanted = inputLimit < INPUT_BUFFER_SIZE ? static_cast<uint16_t>(inputLimit) : INPUT_BUFFER_SIZE;
        int16_t count = _read(archive, inputBuffer, wanted);
        if (count <= 0) return false;
        UINT length = static_cast<UINT>(count);
        if (_lwrite(outputFile, inputBuffer, length) != length) return false;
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
    return Inflate() != 0 && outputWriteFailed == 0;
}

}  // namespace

int16_t ExtractEntry(char* path, int16_t archive, int32_t dataOffset, WORD method, int32_t compressedSize,
                     uint32_t expectedCrc) {
    MakeParentFolders(path);
    // Only the creation takes the Windows form of the name.
    char ansiPath[PATH_SIZE];
    std::strncpy(ansiPath, path, PATH_SIZE - 1);
    ansiPath[PATH_SIZE - 1] = '\0';
    OemToAnsi(ansiPath, ansiPath);
    outputFile = _lcreat(ansiPath, 0);
    if (outputFile < 0) return 0;

    _lseek(archive, dataOffset, 0);
    inputConsumed = 0;
    inputLimit = compressedSize;
    outputCrc = 0;
    bool written = method != 0 ? Decode(archive) : CopyStored(archive);
    bool closed = _lclose(outputFile) == 0;
    if (written && closed && outputCrc == expectedCrc) return 1;
    // Once the run is being stopped nobody retries the entry: what it left
    // is no file of the archive's and must not stay under the entry's name.
    if (cancelRequested) RemoveFile(path);
    return 0;
}
