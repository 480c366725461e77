// Speed of the CRC-32 that checks every extracted file, beside zlib's crc32,
// best of five runs each: over one 64 MB buffer, over it in 32 KB pieces
// (the decoder's flushes) and 5000-byte pieces (the stored copy), and over
// one 32 KB piece again and again (a flushed window is still in the cache).
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "extract/extract.h"

namespace {

constexpr size_t BUFFER_SIZE = 64u << 20;

template <typename Function>
double BestGigabytesPerSecond(Function run) {
    double best = 0;
    for (int round = 0; round < 5; round++) {
        auto start = std::chrono::steady_clock::now();
        run();
        std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
        best = std::max(best, BUFFER_SIZE / seconds.count() / 1e9);
    }
    return best;
}

}  // namespace

int main() {
    std::vector<BYTE> data(BUFFER_SIZE);
    std::mt19937_64 random(42);
    for (BYTE& b : data) b = static_cast<BYTE>(random());
    volatile uint32_t sink = 0;
    std::printf("%-22s %10s %10s\n", "crc32", "ours GB/s", "zlib GB/s");
    for (size_t piece : {BUFFER_SIZE, size_t{32768}, size_t{5000}}) {
        double ours = BestGigabytesPerSecond([&] {
            uint32_t crc = 0;
            for (size_t at = 0; at < data.size(); at += piece)
                crc = Crc32(crc, &data[at], std::min(piece, data.size() - at));
            sink = crc;
        });
        double zlib = BestGigabytesPerSecond([&] {
            uLong crc = 0;
            for (size_t at = 0; at < data.size(); at += piece) {
                crc = crc32(crc, &data[at], static_cast<uInt>(std::min(piece, data.size() - at)));
            }
            sink = static_cast<uint32_t>(crc);
        });
        std::printf("pieces of %-12zu %10.2f %10.2f\n", piece, ours, zlib);
    }
    double ours = BestGigabytesPerSecond([&] {
        uint32_t crc = 0;
        for (size_t at = 0; at < data.size(); at += 32768) crc = Crc32(crc, data.data(), 32768);
        sink = crc;
    });
    double zlib = BestGigabytesPerSecond([&] {
        uLong crc = 0;
        for (size_t at = 0; at < data.size(); at += 32768) crc = crc32(crc, data.data(), 32768);
        sink = static_cast<uint32_t>(crc);
    });
    std::printf("%-22s %10.2f %10.2f\n", "one window in cache", ours, zlib);
    (void)sink;
    return 0;
}
