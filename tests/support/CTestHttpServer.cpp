/*
 * Keeps what a loopback test server serves, how it misbehaves per path and what it was asked.
 * OnNewConnection() hands every accepted socket to a CTestHttpConnection together with a pointer
 * to this object, whose lookups and counters serve that connection. The request log is three
 * parallel lists; LogRequest() returns the index that CountSent(), RequestHeader() and
 * BodyBytesSent() take. Scripts and in-memory bodies are found by the exact path string, so
 * serving, scripting and asking must spell it alike.
 */
#include "CTestHttpServer.h"

#include "CTestHttpConnection.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QLocale>
#include <QProcess>
#include <QSslKey>
#include <QTcpSocket>

CTestHttpServer::CTestHttpServer(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, SIGNAL(newConnection()), this, SLOT(OnNewConnection()));
}

CTestHttpServer::~CTestHttpServer() = default;

bool CTestHttpServer::EnableTls(const QString &folder)
{
    const QString keyFile = QDir(folder).filePath(QStringLiteral("test-server-key.pem"));
    const QString certFile = QDir(folder).filePath(QStringLiteral("test-server-cert.pem"));
    QProcess openssl;
    // -nodes leaves the key unencrypted, so it can be read back without a passphrase. The address
    // is also given as subjectAltName, where clients look when they check a certificate against an
    // IP address.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                   QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"),
                   QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                   QStringLiteral("-keyout"), keyFile, QStringLiteral("-out"), certFile});
    // waitForFinished() also returns false when the program could not be started, so a missing
    // openssl ends here too.
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0)
        return false;
    QFile key(keyFile);
    QFile cert(certFile);
    if (!key.open(QIODevice::ReadOnly) || !cert.open(QIODevice::ReadOnly))
        return false;
    // The algorithm must match the rsa:2048 requested above, or the key comes out null.
    const QSslKey privateKey(&key, QSsl::Rsa);
    m_certificate = QSslCertificate(&cert);
    if (privateKey.isNull() || m_certificate.isNull())
        return false;
    // Reached only when both files parsed, so a failure leaves the server on plain http.
    m_server.SetTls(m_certificate, privateKey);
    return true;
}

QSslCertificate CTestHttpServer::Certificate() const
{
    return m_certificate;
}

bool CTestHttpServer::Start(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port);
}

quint16 CTestHttpServer::Port() const
{
    return m_server.serverPort();
}

QString CTestHttpServer::BaseUrl() const
{
    // The port is 0 until Start() has succeeded, so URLs must be built after it.
    return (m_server.UsesTls() ? QStringLiteral("https://127.0.0.1:%1/") : QStringLiteral("http://127.0.0.1:%1/")).arg(Port());
}

QString CTestHttpServer::Url(const QString &path) const
{
    return BaseUrl() + path;
}

void CTestHttpServer::ServeFolder(const QString &folder)
{
    m_folder = folder;
}

void CTestHttpServer::ServeData(const QString &path, const QByteArray &body)
{
    m_data.insert(path, body);
    // One counter serves all paths: serving a, then b, then a again gives a version 3. Serving
    // identical bytes again still moves the date, while the entity tag, a hash of the body, stays
    // the same.
    m_dataVersion.insert(path, ++m_versions);
}

void CTestHttpServer::SetStatus(const QString &path, int status)
{
    // operator[] creates a default script on first use, so each setter changes its own fields and
    // leaves faults set earlier on that path in place.
    m_scripts[path].status = status;
}

void CTestHttpServer::SetRedirect(const QString &path, const QString &location, int status)
{
    TestHttpScript &script = m_scripts[path];
    script.status = status;
    script.location = location.toUtf8();
}

void CTestHttpServer::SetAnnouncedLength(const QString &path, qint64 length)
{
    m_scripts[path].announcedLength = length;
}

void CTestHttpServer::SetCutAfter(const QString &path, qint64 bytes)
{
    m_scripts[path].cutAfter = bytes;
}

void CTestHttpServer::SetStallAfter(const QString &path, qint64 bytes)
{
    m_scripts[path].stallAfter = bytes;
}

void CTestHttpServer::SetDrip(const QString &path, int bytes, int intervalMs)
{
    TestHttpScript &script = m_scripts[path];
    script.dripBytes = bytes;
    script.dripIntervalMs = intervalMs;
}

void CTestHttpServer::AddHeader(const QString &path, const QByteArray &name, const QByteArray &value)
{
    m_scripts[path].headers.append(qMakePair(name, value));
}

void CTestHttpServer::SetIgnoreRanges(const QString &path)
{
    m_scripts[path].ignoreRanges = true;
}

void CTestHttpServer::SetValidators(const QString &path, bool etag, bool lastModified)
{
    TestHttpScript &script = m_scripts[path];
    script.sendEtag = etag;
    script.sendLastModified = lastModified;
}

void CTestHttpServer::ClearScripts()
{
    m_scripts.clear();
}

QStringList CTestHttpServer::RequestLog() const
{
    return m_requestLog;
}

QByteArray CTestHttpServer::RequestHeader(int index, const QByteArray &name) const
{
    // An unknown index yields an empty head and so an empty result. The first matching header
    // wins, and trimmed() also drops the '\r' that splitting at '\n' leaves behind.
    const QList<QByteArray> lines = m_requestHeads.value(index).split('\n');
    for (const QByteArray &line : lines) {
        const int colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
            return line.mid(colon + 1).trimmed();
    }
    return QByteArray();
}

qint64 CTestHttpServer::BodyBytesSent(int index) const
{
    return m_sentBytes.value(index);
}

void CTestHttpServer::ClearRequestLog()
{
    // The three lists share their indexes and must be cleared together; numbering then starts at 0
    // again.
    m_requestLog.clear();
    m_requestHeads.clear();
    m_sentBytes.clear();
}

TestHttpScript CTestHttpServer::ScriptFor(const QString &path) const
{
    return m_scripts.value(path);
}

bool CTestHttpServer::HasData(const QString &path) const
{
    return m_data.contains(path);
}

QByteArray CTestHttpServer::Data(const QString &path) const
{
    return m_data.value(path);
}

QString CTestHttpServer::FileFor(const QString &path) const
{
    // An empty folder name would make QDir mean the current directory.
    if (m_folder.isEmpty())
        return QString();
    // Cleaning comes first so that inner dots are resolved: "a/../b" becomes "b" and passes,
    // "a/../../b" becomes "../b" and is refused. Absolute paths are refused because filePath()
    // would return them unchanged, outside the folder.
    const QString clean = QDir::cleanPath(path);
    if (clean == QLatin1String("..") || clean.startsWith(QLatin1String("../")) || QDir::isAbsolutePath(clean))
        return QString();
    const QString file = QDir(m_folder).filePath(clean);
    return QFileInfo(file).isFile() ? file : QString();
}

QByteArray CTestHttpServer::HttpDate(const QDateTime &time)
{
    // The C locale keeps day and month names English on every machine, and the conversion to UTC
    // makes the literal GMT true.
    return QLocale::c().toString(time.toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'")).toLatin1();
}

QPair<QByteArray, QByteArray> CTestHttpServer::Validators(const QString &path) const
{
    if (m_data.contains(path)) {
        // Dates long past, one second apart per version, so that every version is told apart.
        const QDateTime base(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
        const QByteArray hash = QCryptographicHash::hash(m_data.value(path), QCryptographicHash::Sha1).toHex().left(16);
        return qMakePair('"' + hash + '"', HttpDate(base.addSecs(m_dataVersion.value(path))));
    }
    const QFileInfo file(FileFor(path));
    const QDateTime modified = file.lastModified();
    // The tag joins the modification time in milliseconds and the size, both in hexadecimal: 4096
    // ms and 255 bytes give "1000-ff". It can thus tell apart two changes within one second, which
    // the date cannot.
    return qMakePair('"' + QByteArray::number(modified.toMSecsSinceEpoch(), 16) + '-' + QByteArray::number(file.size(), 16) + '"',
                     HttpDate(modified));
}

int CTestHttpServer::LogRequest(const QString &path, const QByteArray &head)
{
    // All three lists grow before the signal, so a slot connected to it already finds the request
    // in the log.
    m_requestLog.append(path);
    m_requestHeads.append(head);
    m_sentBytes.append(0);
    emit requested(path);
    return m_requestLog.size() - 1;
}

void CTestHttpServer::CountSent(int index, qint64 bytes)
{
    // The log may have been cleared since the request came.
    if (index < m_sentBytes.size())
        m_sentBytes[index] += bytes;
}

void CTestHttpServer::OnNewConnection()
{
    // One newConnection() may stand for several waiting sockets, so the queue is emptied.
    while (QTcpSocket *socket = m_server.nextPendingConnection())
        new CTestHttpConnection(this, socket);
}
