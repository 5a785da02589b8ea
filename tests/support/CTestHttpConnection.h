#pragma once

#include "CTestHttpServer.h"

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QTimer>

#include <memory>

class QTcpSocket;

// One client connection of CTestHttpServer: reads the request, then sends the answer as its
// script says, in pieces, so that large files never sit in memory.
class CTestHttpConnection : public QObject
{
    Q_OBJECT

public:
    CTestHttpConnection(CTestHttpServer *server, QTcpSocket *socket);

private slots:
    void OnReadyRead();
    void SendMore();

private:
    void Answer(const QString &path, const QByteArray &requestHead);
    QByteArray NextPiece(qint64 size);

    CTestHttpServer *m_server;
    QTcpSocket *m_socket;
    // The request's number in the server's log.
    int m_index = -1;
    QByteArray m_request;
    bool m_answered = false;
    TestHttpScript m_script;
    QByteArray m_body;         // body held in memory (data bodies and status texts)
    std::unique_ptr<QFile> m_file;  // or streamed from this file
    qint64 m_sent = 0;
    qint64 m_toSend = 0;       // body bytes to send before the script's cut or stall
    bool m_closeAtEnd = true;  // false: stall with the connection open
    bool m_done = false;
    QTimer m_dripTimer;
};
