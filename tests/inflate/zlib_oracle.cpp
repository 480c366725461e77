/*
 * Compresses and expands raw deflate data with zlib itself, a whole buffer per call, so that other
 * deflate code can be compared with it.
 */
#include "tests/inflate/zlib_oracle.h"

#include <zlib.h>

std::vector<uint8_t> ZlibDeflateRaw(const std::vector<uint8_t>& data, int level, int strategy) {
    z_stream z = {};
    deflateInit2(&z, level, Z_DEFLATED, -15, 8, strategy);
    // Taken after deflateInit2, as the bound depends on the stream's settings; it leaves room for
    // one Z_FINISH call to complete.
    std::vector<uint8_t> out(deflateBound(&z, data.size()) + 16);
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

bool ZlibInflateRaw(const std::vector<uint8_t>& stream, std::vector<uint8_t>& out) {
    out.clear();
    z_stream z = {};
    if (inflateInit2(&z, -15) != Z_OK) return false;
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    uint8_t chunk[32768];
    int rc;
    do {
        z.next_out = chunk;
        z.avail_out = sizeof chunk;
        // A stream cut short ends in Z_BUF_ERROR, which leaves the loop with the partial output
        // still in `out`.
        rc = inflate(&z, Z_NO_FLUSH);
        out.insert(out.end(), chunk, chunk + (sizeof chunk - z.avail_out));
    } while (rc == Z_OK);
    inflateEnd(&z);
    return rc == Z_STREAM_END;
}
