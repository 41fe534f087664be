#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <zip.h>

namespace Sondrel {

// One file's bytes already deflated, with the checksum and size the archive's directory records. Deflating
// each file on a thread of its own before the archive is written is what keeps a package of several full
// logs quick: libzip would otherwise compress them one after the other while it writes.
class DeflatedEntry {
public:
    // Raw deflate at `level` (1 fastest … 9 smallest), as a zip entry stores it.
    static DeflatedEntry deflate(std::string_view bytes, int level);

    // A source libzip copies into the archive as it stands, without compressing it again; nullptr on
    // failure (the archive's error says why). The entry must outlive the archive's close.
    zip_source_t* source(zip_t* archive) const;

    const std::string& compressed() const { return compressed_; }
    std::uint32_t crc() const { return crc_; }
    std::uint64_t size() const { return size_; }
    bool failed() const { return failed_; }

private:
    std::string compressed_;
    std::uint32_t crc_ = 0;
    std::uint64_t size_ = 0;
    bool failed_ = false;
};

} // namespace Sondrel
