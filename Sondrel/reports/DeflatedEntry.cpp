/*
 * Compresses a file's bytes in one pass and later hands the result to libzip, which copies it into
 * the archive without compressing it again. deflate() builds the whole entry: checksum, original
 * size and raw stream. source() then wraps it in a callback that libzip drives while it writes the
 * archive. The callback state holds a pointer to the entry, not a copy, so the entry has to stay
 * in place until the archive is closed.
 */
#include "Sondrel/reports/DeflatedEntry.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include <zlib.h>

namespace Sondrel {

namespace {

// What libzip asks of a source while it copies an entry: its state between open and close.
struct Reading {
    const DeflatedEntry* entry;
    std::size_t offset = 0;
    zip_error_t error;
};

zip_int64_t readCallback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* reading = static_cast<Reading*>(state);
    const std::string& bytes = reading->entry->compressed();
    switch (command) {
    case ZIP_SOURCE_OPEN:
        reading->offset = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        // Clamped to what is left: with 100 bytes and offset 64, a request for 50 copies 36. Once
        // everything is copied the count is 0, which libzip takes as the end of the data.
        const std::size_t count = std::min<std::size_t>(length, bytes.size() - reading->offset);
        std::memcpy(data, bytes.data() + reading->offset, count);
        reading->offset += count;
        return zip_int64_t(count);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* status = static_cast<zip_stat_t*>(data);
        zip_stat_init(status);
        // Declaring the data as deflated, with both sizes and the checksum, is what lets libzip
        // store the stream as it is.
        status->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC |
                        ZIP_STAT_ENCRYPTION_METHOD;
        status->size = reading->entry->size();
        status->comp_size = bytes.size();
        status->comp_method = ZIP_CM_DEFLATE;
        status->crc = reading->entry->crc();
        status->encryption_method = ZIP_EM_NONE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&reading->error, data, length);
    case ZIP_SOURCE_FREE:
        // The source owns its state; this command is the last one it gets.
        delete reading;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&reading->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

} // namespace

DeflatedEntry DeflatedEntry::deflate(std::string_view bytes, int level) {
    DeflatedEntry entry;
    entry.size_ = bytes.size();
    entry.crc_ = std::uint32_t(::crc32_z(::crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.data()),
                                         bytes.size()));
    z_stream stream{};
    if (bytes.size() > std::numeric_limits<uInt>::max()) {
        entry.failed_ = true;
        return entry;
    }
    // Negative window bits: a raw deflate stream, without the zlib header a zip entry does not have.
    if (::deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        entry.failed_ = true;
        return entry;
    }
    const uLong bound = ::deflateBound(&stream, uLong(bytes.size()));
    entry.compressed_.resize_and_overwrite(bound, [&](char* out, std::size_t capacity) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        stream.avail_in = uInt(bytes.size());
        stream.next_out = reinterpret_cast<Bytef*>(out);
        stream.avail_out = uInt(capacity);
        // A buffer of deflateBound's size lets a single Z_FINISH call take all the input. Any
        // result but Z_STREAM_END marks the entry failed and leaves its bytes empty.
        entry.failed_ = ::deflate(&stream, Z_FINISH) != Z_STREAM_END;
        return entry.failed_ ? std::size_t(0) : std::size_t(stream.total_out);
    });
    ::deflateEnd(&stream);
    return entry;
}

zip_source_t* DeflatedEntry::source(zip_t* archive) const {
    auto* reading = new Reading{this, 0, {}};
    zip_error_init(&reading->error);
    zip_source_t* source = zip_source_function(archive, readCallback, reading);
    // Without a source no free command will ever arrive, so the state is released here.
    if (!source) delete reading;
    return source;
}

} // namespace Sondrel
