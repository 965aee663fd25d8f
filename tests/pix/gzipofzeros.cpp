/*
 * Builds a gzip stream of a given number of zero bytes by feeding zlib one reused mebibyte of
 * zeros per pass, so the input is never held whole. The last chunk is sent with Z_FINISH, which
 * closes the stream.
 */
#include "gzipofzeros.h"

#include <zlib.h>

#include <algorithm>

std::string gzipOfZeros(size_t size)
{
    z_stream stream{};
    // Window bits of 15 + 16 ask zlib for a gzip wrapper around a 32 KiB window.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    const std::string zeros(1 << 20, '\0');
    std::string out;
    char buffer[1 << 16];
    size_t left = size;
    int flush = Z_NO_FLUSH;
    do {
        const size_t chunk = std::min(left, zeros.size());
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.data()));
        stream.avail_in = static_cast<uInt>(chunk);
        left -= chunk;
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        // Output is drained until deflate leaves room in the 64 KiB buffer.
        do {
            stream.next_out = reinterpret_cast<Bytef *>(buffer);
            stream.avail_out = sizeof buffer;
            deflate(&stream, flush);
            out.append(buffer, sizeof buffer - stream.avail_out);
        } while (stream.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&stream);
    return out;
}
