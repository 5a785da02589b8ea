/*
 * Leaves accepted connections to QTcpServer until a certificate is set, then wraps them in TLS;
 * the choice is made per connection, so SetTls() affects only later ones.
 */
#include "CTestTcpServer.h"

#include <QSslSocket>

void CTestTcpServer::SetTls(const QSslCertificate &certificate, const QSslKey &key)
{
    m_certificate = certificate;
    m_key = key;
}

bool CTestTcpServer::UsesTls() const
{
    return !m_certificate.isNull();
}

void CTestTcpServer::incomingConnection(qintptr descriptor)
{
    if (!UsesTls()) {
        QTcpServer::incomingConnection(descriptor);
        return;
    }
    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    socket->setLocalCertificate(m_certificate);
    socket->setPrivateKey(m_key);
    // The certificate and key must be in place before the handshake starts.
    socket->startServerEncryption();
    addPendingConnection(socket);
}
