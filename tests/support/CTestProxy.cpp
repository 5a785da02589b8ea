/*
 * Accepts loopback connections and gives each a CTestProxyConnection, which reads one request
 * head, checks its host against m_hosts and then relays bytes to a server on 127.0.0.1. Only the
 * first head is interpreted; later client data passes through unread. Connections are children of
 * the proxy and append to its m_requestLog.
 */
#include "CTestProxy.h"

#include <QTcpSocket>
#include <QUrl>

// One client connection: reads the request head, then passes bytes both ways until either side
// closes. Deletes itself when done.
class CTestProxyConnection : public QObject
{
public:
    CTestProxyConnection(CTestProxy *proxy, QTcpSocket *client) : QObject(proxy), m_proxy(proxy), m_client(client)
    {
        // Taken over from the listening server, so that the socket lives exactly as long as this
        // object.
        m_client->setParent(this);
        connect(m_client, &QTcpSocket::readyRead, this, &CTestProxyConnection::OnClientData);
        connect(m_client, &QTcpSocket::disconnected, this, &CTestProxyConnection::Close);
    }

private:
    void OnClientData()
    {
        // An existing upstream socket marks the head as dealt with.
        if (m_upstream) {
            m_upstream->write(m_client->readAll());
            return;
        }
        m_head += m_client->readAll();
        // The head may arrive in several pieces; m_head collects them until the blank line.
        if (!m_head.contains("\r\n\r\n"))
            return;
        const int lineEnd = m_head.indexOf("\r\n");
        const QList<QByteArray> request = m_head.left(lineEnd).split(' ');
        if (request.size() != 3) {
            Close();
            return;
        }
        const QUrl target(QString::fromLatin1(request.at(1)));
        // Logged before the host check, so refused requests show up too.
        m_proxy->m_requestLog << QString::fromLatin1(request.at(0) + ' ' + request.at(1));
        if (!m_proxy->m_hosts.contains(target.host())) {
            m_client->write("HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            m_client->disconnectFromHost();
            return;
        }
        m_upstream = new QTcpSocket(this);
        connect(m_upstream, &QTcpSocket::readyRead, this, [this] { m_client->write(m_upstream->readAll()); });
        connect(m_upstream, &QTcpSocket::disconnected, this, &CTestProxyConnection::Close);
        // The URL must name its port, since QUrl supplies no default.
        m_upstream->connectToHost(QHostAddress::LocalHost, quint16(target.port()));
        // The origin server expects the path alone on the request line.
        const QByteArray path = target.path(QUrl::FullyEncoded).toLatin1();
        m_upstream->write(request.at(0) + ' ' + path + ' ' + request.at(2) + m_head.mid(lineEnd));
    }

    // Called when either side is done, and again once the client is gone: the client socket must
    // live until what is still queued for it has been sent.
    void Close()
    {
        if (!m_closing) {
            m_closing = true;
            if (m_upstream && m_upstream->bytesAvailable())
                m_client->write(m_upstream->readAll());
            // Queued bytes are still sent before the socket disconnects; its disconnected() signal
            // then calls Close() again, and that second call reaches the deletion below.
            m_client->disconnectFromHost();
            if (m_upstream)
                m_upstream->disconnectFromHost();
        }
        if (m_client->state() == QAbstractSocket::UnconnectedState)
            deleteLater();
    }

    CTestProxy *m_proxy;
    QTcpSocket *m_client;
    QTcpSocket *m_upstream = nullptr;
    QByteArray m_head;
    bool m_closing = false;
};

CTestProxy::CTestProxy(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &CTestProxy::OnNewConnection);
}

bool CTestProxy::Start()
{
    return m_server.listen(QHostAddress::LocalHost, 0);
}

quint16 CTestProxy::Port() const
{
    return m_server.serverPort();
}

void CTestProxy::AddHost(const QString &name)
{
    // QUrl gives host names in lower case and the lookup is case-sensitive, so name must be lower
    // case.
    m_hosts << name;
}

QStringList CTestProxy::RequestLog() const
{
    return m_requestLog;
}

void CTestProxy::OnNewConnection()
{
    while (QTcpSocket *client = m_server.nextPendingConnection())
        new CTestProxyConnection(this, client);
}
