/*
 * Runs a real nginx as a child process. Start() makes a certificate, then picks a port, fills in
 * the configuration template and launches the server, repeating from the port on when it does not
 * come up. Certificate, configuration and logs lie in m_work, where RequestLog() later reads the
 * access log. BaseUrl() is useful only once Start() has succeeded.
 */
#include "CTestNginx.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace {

// Listening on port 0 lets the system choose; the probe closes on return, which frees the number
// for nginx. 0 means that no port could be had.
quint16 FreePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

} // namespace

CTestNginx::CTestNginx(const QString &root, const QString &work) : m_root(root), m_work(work) {}

CTestNginx::~CTestNginx()
{
    if (m_nginx.state() != QProcess::NotRunning) {
        // A polite stop first, with ten seconds to finish; kill() follows only if that runs out.
        m_nginx.terminate();
        if (!m_nginx.waitForFinished(10000)) {
            m_nginx.kill();
            m_nginx.waitForFinished(10000);
        }
    }
}

bool CTestNginx::Start(QString *reason)
{
    // With folders given, findExecutable() searches just those and not PATH, which often lacks
    // /usr/sbin for ordinary users.
    const QString nginx = QStandardPaths::findExecutable(QStringLiteral("nginx"), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
    if (nginx.isEmpty()) {
        *reason = QStringLiteral("nginx is not installed (Debian package nginx-light)");
        return false;
    }
    if (!MakeCertificate(reason))
        return false;
    // The free port is only free until someone takes it; a few tries cover a lost race.
    for (int attempt = 0; attempt < 5; ++attempt) {
        m_port = FreePort();
        if (m_port == 0 || !WriteConfiguration(m_port)) {
            *reason = QStringLiteral("no configuration could be written in %1").arg(m_work);
            return false;
        }
        // Merged, so that the readAll() in the failure message below returns error output as well.
        m_nginx.setProcessChannelMode(QProcess::MergedChannels);
        // -e sets the error log before the configuration is read, so a mistake in the
        // configuration is also recorded in the file quoted below.
        m_nginx.start(nginx, {QStringLiteral("-p"), m_work, QStringLiteral("-e"), m_work + QStringLiteral("/error.log"),
                              QStringLiteral("-c"), m_work + QStringLiteral("/nginx.conf")});
        if (WaitUntilListening(m_port))
            return true;
        // The same QProcess is started again in the next round, which it refuses while the old
        // process still runs.
        m_nginx.kill();
        m_nginx.waitForFinished(10000);
    }
    QFile log(m_work + QStringLiteral("/error.log"));
    *reason = QStringLiteral("nginx did not start: %1 %2")
                  .arg(QString::fromLocal8Bit(m_nginx.readAll()),
                       log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString());
    return false;
}

QString CTestNginx::BaseUrl() const
{
    return QStringLiteral("https://127.0.0.1:%1/").arg(m_port);
}

QSslCertificate CTestNginx::Certificate() const
{
    return m_certificate;
}

QStringList CTestNginx::RequestLog(bool compressedOnly) const
{
    QStringList requests;
    QFile log(m_work + QStringLiteral("/access.log"));
    if (!log.open(QIODevice::ReadOnly))
        return requests;
    // Each line: the quoted request line, then the compression ratio or "-" when sent as it is.
    for (const QByteArray &line : log.readAll().split('\n')) {
        // The line "GET /a HTTP/1.1" 2.50, with its quotes, splits into an empty field, the
        // request line and the ratio; the first two words, GET /a, are kept. The empty piece after
        // the last newline has one field and is skipped.
        const QList<QByteArray> fields = line.split('"');
        if (fields.size() == 3 && (!compressedOnly || fields.at(2).trimmed() != "-"))
            requests << QString::fromUtf8(fields.at(1)).section(QLatin1Char(' '), 0, 1);
    }
    return requests;
}

bool CTestNginx::MakeCertificate(QString *reason)
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"),
                   m_work + QStringLiteral("/key.pem"), QStringLiteral("-out"), m_work + QStringLiteral("/cert.pem")});
    // Opened only after openssl has finished, as the last operand of the condition below; before
    // that the file may be absent or incomplete.
    QFile cert(m_work + QStringLiteral("/cert.pem"));
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0
        || !cert.open(QIODevice::ReadOnly)) {
        *reason = QStringLiteral("openssl made no certificate: %1").arg(QString::fromLocal8Bit(openssl.readAllStandardError()));
        return false;
    }
    m_certificate = QSslCertificate(&cert);
    return !m_certificate.isNull();
}

bool CTestNginx::WriteConfiguration(quint16 port)
{
    // The macro must expand to a string literal holding the template's path.
    QFile source(QStringLiteral(NGINX_CONFIGURATION_TEMPLATE));
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QByteArray text = source.readAll();
    text.replace("@WORK@", m_work.toUtf8()).replace("@PORT@", QByteArray::number(port)).replace("@ROOT@", m_root.toUtf8());
    QFile file(m_work + QStringLiteral("/nginx.conf"));
    // write() may only fill a buffer, so flush() is needed to notice a failed write before nginx
    // reads the file.
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.flush();
}

bool CTestNginx::WaitUntilListening(quint16 port)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000) {
        // An early exit ends the wait at once instead of using up the ten seconds. It also means
        // nginx must stay in the foreground: if it detached, its first process would end and count
        // as a failed start.
        if (m_nginx.state() == QProcess::NotRunning)
            return false;
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        if (probe.waitForConnected(200))
            return true;
        // Waiting for a child process to come up; nothing signals it.
        QThread::msleep(50);
    }
    return false;
}
