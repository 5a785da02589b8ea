/*
 * Answers one HTTP request per connection, with the faults its script asks for. OnReadyRead
 * collects bytes until the head is complete, Answer settles status, headers and body and writes
 * the head, and SendMore then delivers the body, driven by the socket's bytesWritten or by the
 * drip timer. m_sent counts body bytes against m_toSend, which may be less than the announced
 * length. The object deletes itself once the socket has disconnected.
 */
#include "CTestHttpConnection.h"

#include <QDateTime>
#include <QTcpSocket>
#include <QUrl>

#include <algorithm>

namespace {

const qint64 PieceSize = 256 * 1024;
// Refill the socket only below this, so that a large file is never buffered whole.
const qint64 SocketHighWater = 1024 * 1024;

// The first and last byte of a single range "bytes=N-" or "bytes=N-M"; false for anything else.
bool ParseRange(const QByteArray &header, qint64 length, qint64 &first, qint64 &last)
{
    if (!header.startsWith("bytes=") || header.contains(','))
        return false;
    // "bytes=-5" splits into an empty part and "5"; the empty part is no number, so suffix ranges
    // return false and get the whole body.
    const QList<QByteArray> ends = header.mid(6).split('-');
    bool ok = ends.size() == 2;
    first = ok ? ends.at(0).trimmed().toLongLong(&ok) : 0;
    if (!ok)
        return false;
    // An open or too distant end stops at the last byte: with length 50, both "bytes=10-" and
    // "bytes=10-99" give 10 to 49. A start beyond the end is left for the caller to refuse.
    last = length - 1;
    if (!ends.at(1).trimmed().isEmpty())
        last = std::min(last, ends.at(1).trimmed().toLongLong(&ok));
    return ok && first >= 0;
}

} // namespace

CTestHttpConnection::CTestHttpConnection(CTestHttpServer *server, QTcpSocket *socket)
    : QObject(server)
    , m_server(server)
    , m_socket(socket)
{
    m_socket->setParent(this);
    connect(m_socket, SIGNAL(readyRead()), this, SLOT(OnReadyRead()));
    connect(m_socket, SIGNAL(disconnected()), this, SLOT(deleteLater()));
    connect(&m_dripTimer, SIGNAL(timeout()), this, SLOT(SendMore()));
}

void CTestHttpConnection::OnReadyRead()
{
    m_request += m_socket->readAll();
    const int end = m_request.indexOf("\r\n\r\n");
    // The head may arrive in several parts, so the bytes are kept until the blank line shows up.
    // Bytes that come after the answer has begun must not start a second one.
    if (m_answered || end < 0)
        return;
    m_answered = true;
    const QList<QByteArray> requestLine = m_request.left(m_request.indexOf("\r\n")).split(' ');
    const QUrl target(QString::fromLatin1(requestLine.value(1)));
    // Escapes are decoded and the leading slash dropped: "/files/a%20b" is looked up as "files/a
    // b".
    Answer(target.path(QUrl::FullyDecoded).mid(1), m_request.left(end));
}

void CTestHttpConnection::Answer(const QString &path, const QByteArray &requestHead)
{
    m_index = m_server->LogRequest(path, requestHead);
    m_script = m_server->ScriptFor(path);

    int status = m_script.status;
    // A scripted status skips both lookups. Without one, data held by the server goes before a
    // file, and a path with neither becomes 404.
    if (status == 0 && m_server->HasData(path)) {
        m_body = m_server->Data(path);
        status = 200;
    } else if (status == 0) {
        const QString file = m_server->FileFor(path);
        m_file = std::make_unique<QFile>(file);
        if (!file.isEmpty() && m_file->open(QIODevice::ReadOnly)) {
            status = 200;
        } else {
            m_file.reset();
            status = 404;
        }
    }
    if (status != 200 || m_script.status != 0)
        m_body = QByteArray::number(status) + " from the test server\n";

    qint64 length = m_file ? m_file->size() : m_body.size();
    QByteArray rangeHeaders;
    if (status == 200) {
        const QPair<QByteArray, QByteArray> validators = m_server->Validators(path);
        if (m_script.sendEtag)
            rangeHeaders += "ETag: " + validators.first + "\r\n";
        if (m_script.sendLastModified)
            rangeHeaders += "Last-Modified: " + validators.second + "\r\n";
        if (!m_script.ignoreRanges) {
            rangeHeaders += "Accept-Ranges: bytes\r\n";
            const QByteArray ifRange = m_server->RequestHeader(m_index, "If-Range");
            // With If-Range, a part is sent only if the value matches a validator this script
            // sends; otherwise the full body goes out with 200, so that a client does not join
            // pieces of different contents.
            const bool same = ifRange.isEmpty() || (m_script.sendEtag && ifRange == validators.first)
                || (m_script.sendLastModified && ifRange == validators.second);
            qint64 first = 0;
            qint64 last = 0;
            if (same && ParseRange(m_server->RequestHeader(m_index, "Range"), length, first, last)) {
                if (first >= length || last < first) {
                    status = 416;
                    m_file.reset();
                    m_body.clear();
                    rangeHeaders += "Content-Range: bytes */" + QByteArray::number(length) + "\r\n";
                } else {
                    // For 1000 bytes, "bytes=200-299" gives "200-299/1000" and a length of 100. A
                    // file is only moved to its start; m_toSend stops it at the right end.
                    status = 206;
                    if (m_file)
                        m_file->seek(first);
                    else
                        m_body = m_body.mid(int(first), int(last - first + 1));
                    rangeHeaders += "Content-Range: bytes " + QByteArray::number(first) + '-' + QByteArray::number(last) + '/'
                        + QByteArray::number(length) + "\r\n";
                }
                length = status == 206 ? last - first + 1 : 0;
            }
        }
    }
    m_toSend = length;
    // Only the bytes sent are limited here, while the head still announces the full length: with
    // 1000 bytes and cutAfter 300, the client is promised 1000, gets 300 and sees the connection
    // close. A stall holds back the rest in the same way but leaves the connection open.
    if (m_script.cutAfter >= 0)
        m_toSend = std::min(m_toSend, m_script.cutAfter);
    if (m_script.stallAfter >= 0) {
        m_toSend = std::min(m_toSend, m_script.stallAfter);
        m_closeAtEnd = false;
    }

    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Status") + "\r\n";
    head += "Date: " + CTestHttpServer::HttpDate(QDateTime::currentDateTimeUtc()) + "\r\n";
    head += "Content-Type: application/octet-stream\r\n";
    head += rangeHeaders;
    head += "Content-Length: " + QByteArray::number(m_script.announcedLength >= 0 ? m_script.announcedLength : length) + "\r\n";
    if (!m_script.location.isEmpty())
        head += "Location: " + m_script.location + "\r\n";
    for (const auto &header : qAsConst(m_script.headers))
        head += header.first + ": " + header.second + "\r\n";
    head += "Connection: close\r\n\r\n";
    m_socket->write(head);

    if (m_script.dripBytes > 0) {
        m_dripTimer.start(m_script.dripIntervalMs);
    } else {
        // Connected only after the head is written. The direct call starts the body, and also ends
        // the answer at once when there is none.
        connect(m_socket, SIGNAL(bytesWritten(qint64)), this, SLOT(SendMore()));
        SendMore();
    }
}

QByteArray CTestHttpConnection::NextPiece(qint64 size)
{
    // A file keeps its own position, while memory is indexed by m_sent, so m_sent may advance only
    // after the piece is taken.
    if (m_file)
        return m_file->read(size);
    return m_body.mid(static_cast<int>(m_sent), static_cast<int>(size));
}

void CTestHttpConnection::SendMore()
{
    if (m_done)
        return;
    // Checked before each piece, so the buffer can pass the mark by less than one 256 KiB piece.
    // When it drains, bytesWritten calls this again.
    while (m_sent < m_toSend && m_socket->bytesToWrite() < SocketHighWater) {
        const qint64 size = m_script.dripBytes > 0 ? m_script.dripBytes : PieceSize;
        const QByteArray piece = NextPiece(std::min(size, m_toSend - m_sent));
        if (piece.isEmpty()) {
            m_toSend = m_sent;  // the file could not be read further: end the body here
            break;
        }
        m_socket->write(piece);
        m_sent += piece.size();
        m_server->CountSent(m_index, piece.size());
        // One piece per timer tick; the timer sets the pace.
        if (m_script.dripBytes > 0)
            break;
    }
    if (m_sent < m_toSend)
        return;
    // Set first because bytesWritten keeps firing while the socket empties. disconnectFromHost()
    // still sends what is buffered before it closes; after a stall the object lives until the
    // socket disconnects.
    m_done = true;
    m_dripTimer.stop();
    if (m_closeAtEnd)
        m_socket->disconnectFromHost();
}
