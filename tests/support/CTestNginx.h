#pragma once

#include <QProcess>
#include <QSslCertificate>
#include <QString>

// Debian's nginx serving a folder over https on 127.0.0.1 (configuration nginx.conf.in), with a
// throw-away certificate for 127.0.0.1 that openssl makes; started by Start() and stopped with the
// object.
class CTestNginx
{
public:
    // work: a folder of the test's own for the configuration, certificate, logs and scratch files.
    CTestNginx(const QString &root, const QString &work);
    ~CTestNginx();

    // False, with the reason, when nginx or openssl is missing or the server does not come up.
    bool Start(QString *reason);
    // "https://127.0.0.1:<port>/"
    QString BaseUrl() const;
    QSslCertificate Certificate() const;
    // Request lines ("GET /path") that nginx logged; only those it sent compressed when asked.
    QStringList RequestLog(bool compressedOnly = false) const;

private:
    bool MakeCertificate(QString *reason);
    bool WriteConfiguration(quint16 port);
    bool WaitUntilListening(quint16 port);

    QString m_root;
    QString m_work;
    quint16 m_port = 0;
    QSslCertificate m_certificate;
    QProcess m_nginx;
};
