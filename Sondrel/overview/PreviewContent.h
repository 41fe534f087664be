#pragma once

#include <cstdint>
#include <string>

#include <QImage>
#include <QString>

namespace Sondrel {

// What the preview shows of one item: a picture, the start of a text, or the item's facts.
struct PreviewContent {
    enum class Kind : uint8_t { image, text, facts };

    Kind kind = Kind::facts;
    QImage image;   // fits in `largestSide` pixels
    QString text;   // the first `textBytes` bytes, invalid UTF-8 repaired
    QString name;   // for the title and the facts
    QString kindText;
    uint64_t size = 0;

    static constexpr int largestSide = 1000;
    static constexpr size_t textBytes = 64 * 1024;
    // Pictures whose pixels would take more than this many megabytes are not decoded.
    static constexpr int imageMegabytes = 256;

    // Reads the item at `path` (exact bytes). Only a regular file is opened, once, without following a
    // final link and without waiting; everything is read from that descriptor. Any thread.
    static PreviewContent load(const std::string& path);
};

} // namespace Sondrel
