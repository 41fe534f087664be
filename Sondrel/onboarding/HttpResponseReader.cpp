/*
 * An incremental parser: feed() appends bytes to pending_, readHead() takes whole lines until the
 * empty one, and readBody() or readChunks() then moves the rest into body_. Each stage returns
 * when the bytes run out and resumes from the stored fields on the next call. Once the state is
 * complete or malformed it stays so. closed() must be called at the end of the connection, since a
 * body without a length has no other end.
 */
#include "Sondrel/onboarding/HttpResponseReader.h"

#include <algorithm>

namespace Sondrel {

namespace {

// Signs, spaces and empty text are refused. The cap on length keeps a later conversion from
// overflowing.
bool allDigits(QByteArrayView text, qsizetype most) {
    return !text.isEmpty() && text.size() <= most &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "HTTP/1.1 200 OK": the status, or nothing.
std::optional<int> statusOf(QByteArrayView line) {
    // Positions are fixed: the space at 8, the status at 9 to 11. "HTTP/1.1 200" is 12 characters,
    // the shortest line accepted; a thirteenth must be a space, so "2000" is refused.
    if (line.size() < 12 || !line.startsWith("HTTP/1.") || line[8] != ' ') return std::nullopt;
    const QByteArrayView code = line.sliced(9, 3);
    if (!allDigits(code, 3) || (line.size() > 12 && line[12] != ' ')) return std::nullopt;
    return code.toInt();
}

} // namespace

HttpResponseReader::State HttpResponseReader::feed(QByteArrayView bytes) {
    if (state_ != State::reading) return state_;
    pending_.append(bytes);
    if (!headRead_) readHead();
    // The head alone may have settled the answer, as a 204 or a malformed line does; the body is
    // read only if it has not.
    if (headRead_ && state_ == State::reading) readBody();
    // What was read is dropped once per call, not once per line.
    pending_.remove(0, at_);
    // searched_ counts from the start of pending_, so it moves back with the bytes removed. It is
    // never below at_, so it cannot turn negative.
    searched_ -= at_;
    at_ = 0;
    return state_;
}

HttpResponseReader::State HttpResponseReader::closed() {
    if (state_ != State::reading) return state_;
    // Only a body with neither a length nor chunks ends with the connection; a sized or chunked
    // one was cut short.
    if (headRead_ && !chunked_ && !contentLength_) return state_ = State::complete;
    return fail();
}

// The next line ending in CRLF (or a bare LF); false until it is whole. Bytes already searched are not
// searched again, so a long line arriving a byte at a time costs its length once.
bool HttpResponseReader::takeLine(QByteArray& line) {
    const qsizetype end = pending_.indexOf('\n', std::max(at_, searched_));
    if (end < 0) {
        searched_ = pending_.size();
        return false;
    }
    line = pending_.sliced(at_, end - at_);
    if (line.endsWith('\r')) line.chop(1);
    at_ = searched_ = end + 1;
    return true;
}

// The view points into pending_ and is valid only until that changes; feed() removes bytes only
// after the readers are done.
QByteArrayView HttpResponseReader::unread() const { return QByteArrayView(pending_).sliced(at_); }

HttpResponseReader::State HttpResponseReader::readHead() {
    QByteArray line;
    while (takeLine(line)) {
        // Zero means that no status line has been read yet, also after an interim answer.
        if (status_ == 0) {
            const std::optional<int> status = statusOf(line);
            if (!status) return fail();
            status_ = *status;
            continue;
        }
        if (line.isEmpty()) {
            // An interim answer: the real one follows.
            if (status_ >= 100 && status_ < 200) {
                // Everything the interim head set is cleared, so after "100 Continue" and its
                // empty line the next line is read as a status line again.
                status_ = 0;
                contentLength_.reset();
                chunked_ = false;
                location_.clear();
                continue;
            }
            headRead_ = true;
            // These answers have no body, whatever length their headers give.
            if (status_ == 204 || status_ == 304) return state_ = State::complete;
            return state_;
        }
        const qsizetype colon = line.indexOf(':');
        // A line folded onto the one before, or one without a name, is not taken on trust.
        if (colon <= 0 || line.front() == ' ' || line.front() == '\t') return fail();
        const QByteArray name = line.left(colon).toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        // "Content-Length : 5" fails here, because the name still holds the space before the
        // colon.
        if (name.contains(' ') || name.contains('\t')) return fail();
        if (name == "content-length") {
            // Eighteen digits always fit in an int64_t.
            if (!allDigits(value, 18)) return fail();
            const int64_t length = value.toLongLong();
            // A repeated length is accepted only if it agrees; two different ones would leave the
            // end of the body undecided.
            if (contentLength_ && *contentLength_ != length) return fail();
            contentLength_ = length;
        } else if (name == "transfer-encoding") {
            // Only chunked is asked for; anything else cannot be read.
            if (value.toLower() != "chunked" || chunked_) return fail();
            chunked_ = true;
        } else if (name == "location") {
            location_ = value;
        }
    }
    return state_;
}

HttpResponseReader::State HttpResponseReader::readBody() {
    // Chunks take precedence: a Content-Length beside them is not used.
    if (chunked_) return readChunks();
    const QByteArrayView bytes = unread();
    at_ = searched_ = pending_.size();
    if (!contentLength_) {
        body_.append(bytes);
        return state_;
    }
    // With a length of 10 and 4 bytes held, 6 are wanted; of 9 arriving, the last 3 are dropped. A
    // length of 0 completes at once.
    const int64_t wanted = *contentLength_ - body_.size();
    body_.append(bytes.first(qsizetype(std::min<int64_t>(wanted, bytes.size()))));
    if (body_.size() == *contentLength_) state_ = State::complete;
    return state_;
}

// Walks size, data, dataEnd and back to size until a chunk of size 0 leads to the trailer. "5",
// "hello", an empty line, "0" and an empty line give the body "hello".
HttpResponseReader::State HttpResponseReader::readChunks() {
    QByteArray line;
    while (state_ == State::reading) {
        switch (chunkPart_) {
        case ChunkPart::size: {
            if (!takeLine(line)) return state_;
            // Anything after a semicolon is ignored: "1a;x=y" is a chunk of 26 bytes.
            const qsizetype extension = line.indexOf(';');
            const QByteArray size = (extension < 0 ? line : line.left(extension)).trimmed();
            bool ok = false;
            // Eight hex digits reach 4,294,967,295 at most; a longer size leaves ok false and
            // fails.
            chunkLeft_ = size.size() <= 8 ? size.toLongLong(&ok, 16) : -1;
            if (!ok || chunkLeft_ < 0) return fail();
            chunkPart_ = chunkLeft_ == 0 ? ChunkPart::trailer : ChunkPart::data;
            break;
        }
        case ChunkPart::data: {
            const QByteArrayView bytes = unread();
            if (bytes.isEmpty()) return state_;
            const qsizetype taken = qsizetype(std::min<int64_t>(chunkLeft_, bytes.size()));
            body_.append(bytes.first(taken));
            at_ += taken;
            searched_ = std::max(searched_, at_);
            chunkLeft_ -= taken;
            if (chunkLeft_ == 0) chunkPart_ = ChunkPart::dataEnd;
            break;
        }
        case ChunkPart::dataEnd:
            if (!takeLine(line)) return state_;
            // The line end after the data must follow directly; anything else means the chunk's
            // size was wrong.
            if (!line.isEmpty()) return fail();
            chunkPart_ = ChunkPart::size;
            break;
        case ChunkPart::trailer:
            if (!takeLine(line)) return state_;
            // Trailer lines are read and dropped; the empty one ends the answer.
            if (line.isEmpty()) state_ = State::complete;
            break;
        }
    }
    return state_;
}

} // namespace Sondrel
