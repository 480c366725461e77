// The inflate decoder's sink: decoded output is accounted as progress, then
// written at its place in the output file.
#include <cstring>

#include "archive/catalogue.h"
#include "extract/extract.h"
#include "platform/kernel/kernel.h"

int32_t bytesDone;
HFILE outputFile;
int32_t bytesSinceYield;
int16_t outputWriteFailed;
uint32_t outputCrc;
int16_t outputDiscarded;
char* outputCapture;
uint32_t outputCaptureSize;
uint32_t outputCaptured;
uint32_t outputSize = 0xFFFFFFFF;
int16_t outputTooLong;
uint32_t outputGiven;
int16_t outputCancelled;

// Pumping the front end this often keeps the window alive while a large
// entry is decoded.
constexpr int32_t YIELD_BYTES = 100000;

// Signed 32-bit arithmetic that wraps as the 16-bit machine's does, rather
// than overflowing.
int32_t Wrap32(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value))); }

// Per mille of totalBytes, truncating; 0 while there is nothing to count
// (an archive of empty files and folders only).
int32_t PerMille(int32_t done, int32_t total) {
    if (total == 0) return 0;
    if (total <= 1000000) return Wrap32(static_cast<int64_t>(Wrap32(static_cast<int64_t>(done) * 1000)) / total);
    return done / (total / 1000);
}

void AddProgress(int32_t count) {
    if (count == 0 || totalBytes == 0) return;
    bytesDone = Wrap32(static_cast<int64_t>(bytesDone) + count);
    int32_t perMille = PerMille(bytesDone, totalBytes);
    extractFrontEnd.ReportProgress(perMille);
    bytesSinceYield = Wrap32(static_cast<int64_t>(bytesSinceYield) + count);
    if (bytesSinceYield > YIELD_BYTES) {
        extractFrontEnd.PumpMessages();
        bytesSinceYield = 0;
    }
}

void CaptureOutput(const BYTE* buffer, uint32_t length) {
    if (outputCapture == nullptr) return;
    uint32_t room = outputCaptured < outputCaptureSize ? outputCaptureSize - outputCaptured : 0;
    if (room > 0) std::memcpy(outputCapture + outputCaptured, buffer, length < room ? length : room);
    outputCaptured += length;  // past the size: the whole did not fit
}

// A failed or short write is remembered, and the CRC follows what is
// written, so that the entry writer does not report a damaged file as
// written. Output past the entry's size is not written at all, and stops
// the decoder: a few bytes of a hostile stream can give gigabytes. So does
// a stop the front end asked for while the entry is decoded.
void WriteOutput(InflateStream* stream, const BYTE* buffer, int32_t offset, uint32_t count) {
    if (stream->stopped) return;
    AddProgress(static_cast<int32_t>(count));
    UINT length = static_cast<UINT>(count & 0xFFFF);
    if (uint64_t{static_cast<uint32_t>(offset)} + length > outputSize) {
        outputTooLong = 1;
        stream->stopped = 1;
        return;
    }
    outputGiven = static_cast<uint32_t>(offset) + length;
    outputCrc = Crc32(outputCrc, buffer, length);
    if (outputDiscarded) {
        CaptureOutput(buffer, length);
    } else {
        _llseek(outputFile, offset, 0);
        if (_lwrite(outputFile, buffer, length) != length) {
            outputWriteFailed = 1;
            stream->stopped = 1;
        }
    }
    if (extractFrontEnd.CancelRequested()) {
        outputCancelled = 1;
        stream->stopped = 1;
    }
}
