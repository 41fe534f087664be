#pragma once

#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QByteArrayView>

namespace Sondrel {

// Reads one HTTP/1.x answer from its bytes as they arrive: the status line, the few headers that matter
// (Content-Length, Transfer-Encoding, Location) and the body, whether sized, chunked or running to the
// close. It keeps no more than the bytes it is given, so the caller's cap on those is the cap on memory.
// Interim 1xx answers are skipped.
class HttpResponseReader {
public:
    enum class State : uint8_t { reading, complete, malformed };

    // Takes the next bytes; the state after them. Bytes past a complete answer are ignored.
    State feed(QByteArrayView bytes);
    // The server closed the connection: an answer whose body runs to the close is complete now, any
    // other that is not complete yet never will be.
    State closed();

    State state() const { return state_; }
    int status() const { return status_; }
    const QByteArray& location() const { return location_; }
    const QByteArray& body() const { return body_; }

private:
    State readHead();
    State readBody();
    State readChunks();
    bool takeLine(QByteArray& line);
    QByteArrayView unread() const;
    State fail() { return state_ = State::malformed; }

    State state_ = State::reading;
    // Bytes given and not yet dropped; those before `at_` are read, those before `searched_` hold no line end.
    QByteArray pending_;
    qsizetype at_ = 0;
    qsizetype searched_ = 0;
    bool headRead_ = false;
    int status_ = 0;
    std::optional<int64_t> contentLength_;
    bool chunked_ = false;
    QByteArray location_;
    QByteArray body_;

    enum class ChunkPart : uint8_t { size, data, dataEnd, trailer };
    ChunkPart chunkPart_ = ChunkPart::size;
    int64_t chunkLeft_ = 0;
};

} // namespace Sondrel
