/*
 * Feeds complete and broken HTTP answers to `HttpResponseReader` and checks its state, status and
 * body afterwards. The rows cover the ways a body can end: by a given length, by a last chunk, by
 * a status without a body, or by the server closing the connection. A malformed answer keeps what
 * was read up to the fault, so several of those rows expect a status and a partial body too.
 */
#include "Sondrel/onboarding/HttpResponseReaderTest.h"

#include <QtTest>

#include "Sondrel/onboarding/HttpResponseReader.h"

using namespace Sondrel;

namespace {

using State = HttpResponseReader::State;

// Names let the rows hold plain text and a failed comparison print a word. A value outside the
// enum gives an empty string, which matches no row.
QString nameOf(State state) {
    switch (state) {
    case State::reading: return QStringLiteral("reading");
    case State::complete: return QStringLiteral("complete");
    case State::malformed: return QStringLiteral("malformed");
    }
    return {};
}

} // namespace

// Each answer is read whole at once and again a byte at a time, with the same outcome; `closed` says
// whether the server then closes the connection.
void HttpResponseReaderTest::readsAnAnswer_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    const QString complete = QStringLiteral("complete"), malformed = QStringLiteral("malformed");
    // The length ends the body: five bytes are taken and " and more" is left out.
    QTest::newRow("sized") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello and more") << false << complete
                           << 200 << QByteArray("hello");
    QTest::newRow("bare line feeds") << QByteArray("HTTP/1.0 200 OK\nContent-Length: 2\n\nhi") << false << complete << 200
                                     << QByteArray("hi");
    // The coding's name matches in mixed case, and `;x=y` after a size is skipped. Chunks of 5 and
    // 1 bytes make "hello!"; the size 0, the trailer and the empty line end the answer.
    QTest::newRow("chunked") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\n"
                                           "5;x=y\r\nhello\r\n1\r\n!\r\n0\r\nTrailer: t\r\n\r\n")
                             << false << complete << 200 << QByteArray("hello!");
    QTest::newRow("to the close") << QByteArray("HTTP/1.1 200 OK\r\n\r\n{}") << true << complete << 200 << QByteArray("{}");
    // With neither a length nor chunks the body runs until the close. Without it the reader keeps
    // waiting, though the body so far can already be read.
    QTest::newRow("to the close, still open") << QByteArray("HTTP/1.1 200 OK\r\n\r\n{}") << false << "reading" << 200
                                              << QByteArray("{}");
    // The 100 answer is dropped, so the status is 404 from the one that follows.
    QTest::newRow("interim answer first")
        << QByteArray("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 404 Gone\r\nContent-Length: 0\r\n\r\n") << false << complete
        << 404 << QByteArray();
    QTest::newRow("no content") << QByteArray("HTTP/1.1 204 No Content\r\n\r\n") << false << complete << 204 << QByteArray();
    QTest::newRow("sized, closed early") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nhello") << true
                                         << malformed << 200 << QByteArray("hello");
    QTest::newRow("chunked, closed early") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel")
                                           << true << malformed << 200 << QByteArray("hel");
    // The status line is complete, so 200 is known although the head isn't.
    QTest::newRow("closed in the head") << QByteArray("HTTP/1.1 200 OK\r\nX: y") << true << malformed << 200 << QByteArray();
    QTest::newRow("not a status line") << QByteArray("<html>\r\n\r\n") << false << malformed << 0 << QByteArray();
    QTest::newRow("status of four digits") << QByteArray("HTTP/1.1 2000 OK\r\n\r\n") << false << malformed << 0
                                           << QByteArray();
    QTest::newRow("folded header") << QByteArray("HTTP/1.1 200 OK\r\nX: a\r\n b\r\n\r\n") << false << malformed << 200
                                   << QByteArray();
    // Lengths that contradict each other are refused before the body, so nothing of "ab" is kept.
    QTest::newRow("two lengths") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab")
                                 << false << malformed << 200 << QByteArray();
    QTest::newRow("length not a number") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n") << false << malformed
                                         << 200 << QByteArray();
    QTest::newRow("compressed") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n") << false
                                << malformed << 200 << QByteArray();
    QTest::newRow("chunk size not hex") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n") << false
                                        << malformed << 200 << QByteArray();
    // After the one byte "a" a line end is due, but "b" follows.
    QTest::newRow("chunk without its line end")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nab\r\n") << false << malformed << 200
        << QByteArray("a");
}

void HttpResponseReaderTest::readsAnAnswer() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, closed);
    QFETCH(QString, state);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    HttpResponseReader whole;
    whole.feed(bytes);
    HttpResponseReader bytewise;
    // Bytes after the end of an answer still come in here one by one, as in the first row, and
    // mustn't change the outcome.
    for (const char byte : bytes) bytewise.feed(QByteArrayView(&byte, 1));
    for (HttpResponseReader* reader : {&whole, &bytewise}) {
        // Told last, because it decides how an unfinished answer ends: complete if the body runs
        // to the close, malformed otherwise.
        if (closed) reader->closed();
        QCOMPARE(nameOf(reader->state()), state);
        QCOMPARE(reader->status(), status);
        QCOMPARE(reader->body(), body);
    }
}
