#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>

// A TCP server whose connections speak TLS once it has a certificate and key.
class CTestTcpServer : public QTcpServer
{
    Q_OBJECT

public:
    void SetTls(const QSslCertificate &certificate, const QSslKey &key);
    bool UsesTls() const;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    QSslCertificate m_certificate;
    QSslKey m_key;
};
