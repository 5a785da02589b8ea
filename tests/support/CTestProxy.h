#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTcpServer>

// A loopback web proxy for tests: forwards plain http requests (absolute URL) to 127.0.0.1 only. Host names are those the test declares, so that a client that
// reaches the server by such a name can only have come through the proxy.
class CTestProxy : public QObject
{
    Q_OBJECT

public:
    explicit CTestProxy(QObject *parent = nullptr);

    // Listens on 127.0.0.1 at a free port.
    bool Start();
    quint16 Port() const;
    // Requests to name (any port) go to 127.0.0.1 at the same port.
    void AddHost(const QString &name);
    // "GET <url>" for every request received, in order.
    QStringList RequestLog() const;

private slots:
    void OnNewConnection();

private:
    friend class CTestProxyConnection;
    QTcpServer m_server;
    QStringList m_hosts;
    QStringList m_requestLog;
};
