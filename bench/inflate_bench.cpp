// Decoding speed of our Inflate against zlib's inflate and libdeflate on the
// same raw deflate streams, in one run.
//
// Streams: a large text (documentation text from /usr/share/doc, repeated to
// 8 MB when there is less), a large executable from /usr/bin and a tar of
// /usr/include, each compressed by zlib at levels 6 and 9. Then the cost of
// each entry: 16,000 small pieces of the text (about 2 KB each, most of them
// one dynamic block when deflated at level 6, as in an archive of many small
// files), each decoded as a stream of its own; zlib reuses one inflate state
// (inflateReset) and libdeflate one decompressor, as an extractor would.
//
// `inflate-bench small` runs the small entries alone (for a profiler).
//
// Our decoder runs through its real feed and window: the memory source of
// tests/inflate/memory_stream.h serves the compressed bytes 5000 at a time,
// and its sink appends each flushed window to the output. zlib inflates into a 32 KB buffer that is copied out the
// same way; libdeflate decodes the whole buffer at once.
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "inflate/inflate.h"
#include "tests/inflate/memory_stream.h"
#include "tests/inflate/zlib_oracle.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadFile(const std::filesystem::path& path, size_t cap) {
    Bytes data;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return data;
    uint8_t chunk[65536];
    size_t n;
    while (data.size() < cap && (n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        data.insert(data.end(), chunk, chunk + n);
    std::fclose(f);
    if (data.size() > cap) data.resize(cap);
    return data;
}

bool LooksLikeText(const Bytes& data) {
    if (data.empty()) return false;
    size_t printable = 0;
    for (uint8_t c : data) printable += (c >= 32 && c < 127) || c == '\n' || c == '\t' || c == '\r';
    return printable * 100 >= data.size() * 97;
}

Bytes DocumentationText(size_t wanted) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator("/usr/share/doc", ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        if (it->is_regular_file(ec) && !it->is_symlink(ec)) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    Bytes text;
    for (const auto& file : files) {
        Bytes data = ReadFile(file, 1 << 22);
        if (LooksLikeText(data)) text.insert(text.end(), data.begin(), data.end());
        if (text.size() >= wanted) break;
    }
    if (text.empty()) text.assign(1, '\n');
    for (size_t have = text.size(); text.size() < wanted;) text.insert(text.end(), text.begin(), text.begin() + have);
    text.resize(wanted);
    return text;
}

Bytes LargestExecutable(size_t cap) {
    std::filesystem::path best;
    uintmax_t bestSize = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/bin", ec)) {
        if (!entry.is_regular_file(ec) || entry.is_symlink(ec)) continue;
        uintmax_t size = entry.file_size(ec);
        if (!ec && size > bestSize) {
            bestSize = size;
            best = entry.path();
        }
    }
    std::printf("binary: %s\n", best.c_str());
    return ReadFile(best, cap);
}

Bytes TarOfInclude(size_t cap) {
    Bytes data;
    FILE* pipe = popen("tar cf - -C /usr include 2>/dev/null", "r");
    if (pipe == nullptr) return data;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) {
        if (data.size() < cap) data.insert(data.end(), chunk, chunk + n);
    }
    pclose(pipe);
    if (data.size() > cap) data.resize(cap);
    return data;
}

// The output stays in memoryOutput, whose room the first run makes.
bool DecodeOurs(const Bytes& stream) {
    StartMemoryStream(stream.data(), stream.size());
    return Inflate(&memoryRecord) == 1;
}

bool DecodeZlib(const Bytes& stream, Bytes& out) {
    z_stream z = {};
    if (inflateInit2(&z, -15) != Z_OK) return false;
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    uint8_t window[32768];
    size_t written = 0;
    int rc;
    do {
        z.next_out = window;
        z.avail_out = sizeof window;
        rc = inflate(&z, Z_NO_FLUSH);
        size_t produced = sizeof window - z.avail_out;
        if (written + produced > out.size()) break;
        std::memcpy(out.data() + written, window, produced);
        written += produced;
    } while (rc == Z_OK);
    inflateEnd(&z);
    return rc == Z_STREAM_END && written == out.size();
}

bool DecodeLibdeflate(libdeflate_decompressor* d, const Bytes& stream, Bytes& out) {
    size_t actual = 0;
    return libdeflate_deflate_decompress(d, stream.data(), stream.size(), out.data(), out.size(), &actual) ==
               LIBDEFLATE_SUCCESS &&
           actual == out.size();
}

struct Speeds {
    double ours;
    double zlib;
    double libdeflate;
};

// Best of several runs of each decoder, in MB/s of output, the three taking
// turns so that a change in the machine's load hits all of them alike. 0 for
// a decoder that fails or whose output differs from the original.
Speeds MeasureSpeeds(const Bytes& original, const Bytes& stream, libdeflate_decompressor* ld) {
    Bytes out(original.size());
    bool good[3];
    good[0] = DecodeOurs(stream) && memoryOutput == original;
    good[1] = DecodeZlib(stream, out) && out == original;
    good[2] = DecodeLibdeflate(ld, stream, out) && out == original;
    double best[3] = {1e30, 1e30, 1e30};
    auto begin = std::chrono::steady_clock::now();
    for (int run = 0; run < 40; run++) {
        for (int which = 0; which < 3; which++) {
            auto start = std::chrono::steady_clock::now();
            if (which == 0) DecodeOurs(stream);
            if (which == 1) DecodeZlib(stream, out);
            if (which == 2) DecodeLibdeflate(ld, stream, out);
            double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            best[which] = std::min(best[which], seconds);
        }
        if (run >= 6 && std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() > 3) break;
    }
    double megabytes = static_cast<double>(original.size()) / 1e6;
    return {good[0] ? megabytes / best[0] : 0, good[1] ? megabytes / best[1] : 0, good[2] ? megabytes / best[2] : 0};
}

// Pieces of `text` with sizes drawn around 1.3 KB (lognormal, 40 bytes to
// 40 KB, as the small files of the extraction benchmark), each deflated on
// its own.
struct SmallEntries {
    std::vector<Bytes> originals;
    std::vector<Bytes> streams;
    size_t totalSize = 0;
};

SmallEntries MakeSmallEntries(const Bytes& text, size_t count) {
    SmallEntries entries;
    std::mt19937 rng(1989);
    std::lognormal_distribution<double> sizes(7.2, 0.9);
    size_t at = 0;
    for (size_t i = 0; i < count; i++) {
        size_t size = std::clamp(static_cast<size_t>(sizes(rng)), size_t{40}, size_t{40000});
        if (at + size > text.size()) at = 0;
        Bytes piece(text.begin() + static_cast<long>(at), text.begin() + static_cast<long>(at + size));
        at += size;
        entries.totalSize += size;
        entries.streams.push_back(ZlibDeflateRaw(piece, 6, Z_DEFAULT_STRATEGY));
        entries.originals.push_back(std::move(piece));
    }
    return entries;
}

bool DecodeEntriesOurs(const SmallEntries& entries, bool check) {
    for (size_t i = 0; i < entries.streams.size(); i++) {
        if (!DecodeOurs(entries.streams[i])) return false;
        if (check && memoryOutput != entries.originals[i]) return false;
    }
    return true;
}

bool DecodeEntriesZlib(const SmallEntries& entries, bool check) {
    z_stream z = {};
    if (inflateInit2(&z, -15) != Z_OK) return false;
    uint8_t window[32768];
    Bytes out;
    bool good = true;
    for (size_t i = 0; i < entries.streams.size() && good; i++) {
        inflateReset(&z);
        z.next_in = const_cast<Bytef*>(entries.streams[i].data());
        z.avail_in = static_cast<uInt>(entries.streams[i].size());
        out.clear();
        int rc;
        do {
            z.next_out = window;
            z.avail_out = sizeof window;
            rc = inflate(&z, Z_NO_FLUSH);
            out.insert(out.end(), window, window + (sizeof window - z.avail_out));
        } while (rc == Z_OK);
        good = rc == Z_STREAM_END && (!check || out == entries.originals[i]);
    }
    inflateEnd(&z);
    return good;
}

bool DecodeEntriesLibdeflate(libdeflate_decompressor* d, const SmallEntries& entries, bool check) {
    Bytes out(40000);
    for (size_t i = 0; i < entries.streams.size(); i++) {
        size_t actual = 0;
        if (libdeflate_deflate_decompress(d, entries.streams[i].data(), entries.streams[i].size(), out.data(),
                                          out.size(), &actual) != LIBDEFLATE_SUCCESS)
            return false;
        if (check && !std::equal(out.begin(), out.begin() + static_cast<long>(actual), entries.originals[i].begin(),
                                 entries.originals[i].end()))
            return false;
    }
    return true;
}

// Best time per entry of each decoder over several turns, in microseconds;
// 0 for a decoder that fails or gets an entry wrong.
Speeds MeasureSmallEntries(const SmallEntries& entries, libdeflate_decompressor* ld, int rounds) {
    bool good[3] = {DecodeEntriesOurs(entries, true), DecodeEntriesZlib(entries, true),
                    DecodeEntriesLibdeflate(ld, entries, true)};
    double best[3] = {1e30, 1e30, 1e30};
    for (int run = 0; run < rounds; run++) {
        for (int which = 0; which < 3; which++) {
            auto start = std::chrono::steady_clock::now();
            if (which == 0) DecodeEntriesOurs(entries, false);
            if (which == 1) DecodeEntriesZlib(entries, false);
            if (which == 2) DecodeEntriesLibdeflate(ld, entries, false);
            double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            best[which] = std::min(best[which], seconds);
        }
    }
    double perEntry = 1e6 / static_cast<double>(entries.streams.size());
    return {good[0] ? best[0] * perEntry : 0, good[1] ? best[1] * perEntry : 0, good[2] ? best[2] * perEntry : 0};
}

// The small entries' line: microseconds per entry and how many times
// faster than ours each peer is (below 1.0, we are faster). `vsLibdeflate`
// gets our speed over libdeflate's (libdeflate's time over ours).
bool ReportSmallEntries(const Bytes& text, libdeflate_decompressor* ld, int rounds, double* vsLibdeflate = nullptr) {
    SmallEntries entries = MakeSmallEntries(text, 16000);
    Speeds perEntry = MeasureSmallEntries(entries, ld, rounds);
    std::printf("small entries: %zu, %.0f bytes each on average\n", entries.streams.size(),
                static_cast<double>(entries.totalSize) / static_cast<double>(entries.streams.size()));
    std::printf("%-12s %10s %10s %10s %10s %10s\n", "entries", "ours us", "zlib us", "ldef us", "zlib/ours",
                "ldef/ours");
    std::printf("%-12s %10.2f %10.2f %10.2f %10.2f %10.2f\n", "small", perEntry.ours, perEntry.zlib,
                perEntry.libdeflate, perEntry.ours > 0 ? perEntry.zlib / perEntry.ours : 0,
                perEntry.ours > 0 ? perEntry.libdeflate / perEntry.ours : 0);
    if (vsLibdeflate != nullptr) *vsLibdeflate = perEntry.ours > 0 ? perEntry.libdeflate / perEntry.ours : 0;
    return perEntry.ours > 0 && perEntry.zlib > 0 && perEntry.libdeflate > 0;
}

}  // namespace

int main(int argc, char** argv) {
    libdeflate_decompressor* ld = libdeflate_alloc_decompressor();
    if (argc > 1 && std::strcmp(argv[1], "small") == 0) {
        bool good = ReportSmallEntries(DocumentationText(8 << 20), ld, 5);
        libdeflate_free_decompressor(ld);
        return good ? 0 : 1;
    }
    struct Input {
        const char* name;
        Bytes data;
    };
    std::vector<Input> inputs;
    inputs.push_back({"text", DocumentationText(8 << 20)});
    inputs.push_back({"binary", LargestExecutable(32 << 20)});
    inputs.push_back({"include.tar", TarOfInclude(32 << 20)});

    double slowest = 1e30;
    // Our speed over libdeflate's, worst of the large streams, and where.
    double slowestLibdeflate = 1e30;
    std::string slowestLibdeflateStream;
    bool allGood = true;
    std::printf("%-12s %5s %8s %6s %10s %10s %10s %10s %10s\n", "stream", "level", "MB", "ratio", "ours MB/s",
                "zlib MB/s", "ldef MB/s", "ours/zlib", "ours/ldef");
    for (const Input& input : inputs) {
        for (int level : {6, 9}) {
            Bytes stream = ZlibDeflateRaw(input.data, level, Z_DEFAULT_STRATEGY);
            Speeds speeds = MeasureSpeeds(input.data, stream, ld);
            double ours = speeds.ours;
            double zlib = speeds.zlib;
            double libdeflate = speeds.libdeflate;
            if (ours == 0 || zlib == 0 || libdeflate == 0) allGood = false;
            double vsZlib = zlib > 0 ? ours / zlib : 0;
            double vsLibdeflate = libdeflate > 0 ? ours / libdeflate : 0;
            slowest = std::min(slowest, vsZlib);
            if (vsLibdeflate < slowestLibdeflate) {
                slowestLibdeflate = vsLibdeflate;
                slowestLibdeflateStream = std::string(input.name) + " -" + std::to_string(level);
            }
            std::printf("%-12s %5d %8.1f %6.2f %10.1f %10.1f %10.1f %10.2f %10.2f\n", input.name, level,
                        static_cast<double>(input.data.size()) / 1e6,
                        static_cast<double>(input.data.size()) / static_cast<double>(stream.size()), ours, zlib,
                        libdeflate, vsZlib, vsLibdeflate);
        }
    }
    double smallVsLibdeflate = 0;
    if (!ReportSmallEntries(inputs[0].data, ld, 10, &smallVsLibdeflate)) allGood = false;
    libdeflate_free_decompressor(ld);
    if (!allGood) std::printf("a decoder failed or produced wrong output (speed 0)\n");
    std::printf("slowest ratio vs zlib: %.2f\n", slowest);
    bool smallSlowest = smallVsLibdeflate < slowestLibdeflate;
    std::printf("slowest ratio vs libdeflate: %.2f (%s; large streams %.2f, small entries %.2f)\n",
                smallSlowest ? smallVsLibdeflate : slowestLibdeflate,
                smallSlowest ? "small entries" : slowestLibdeflateStream.c_str(), slowestLibdeflate, smallVsLibdeflate);
    return allGood ? 0 : 1;
}
