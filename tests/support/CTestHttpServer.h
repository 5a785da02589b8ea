#pragma once

#include "CTestTcpServer.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QSslCertificate>

// How the server answers one path. The default serves the file or data whole with 200, or 404.
struct TestHttpScript
{
    int status = 0;               // answer with this status and a short text body instead
    QByteArray location;          // Location header sent with the status
    qint64 announcedLength = -1;  // Content-Length to announce instead of the real one
    qint64 cutAfter = -1;         // close the connection after this many body bytes
    qint64 stallAfter = -1;       // send this many body bytes, then stay silent with the connection open
    int dripBytes = 0;            // send the body in pieces of this size ...
    int dripIntervalMs = 0;       // ... one piece per interval
    QList<QPair<QByteArray, QByteArray>> headers;  // sent as they are, after the standard ones
    bool ignoreRanges = false;    // answer a range request with the whole body, as some servers do
    bool sendEtag = true;         // the validators sent with a body
    bool sendLastModified = true;
};

// A loopback HTTP/1.1 server for tests and benchmarks: serves a folder and in-memory bodies,
// and misbehaves per path on demand. One request per connection, answered with "Connection: close".
// A body comes with a strong entity tag and a modification date; a single range ("bytes=N-" or
// "bytes=N-M") is answered with 206, unless an If-Range names neither, which sends the whole body.
class CTestHttpServer : public QObject
{
    Q_OBJECT

public:
    explicit CTestHttpServer(QObject *parent = nullptr);
    ~CTestHttpServer() override;

    // Switches to https with a throw-away key and certificate for 127.0.0.1 that openssl makes in
    // folder; call before Start(). False when they cannot be made. Clients must trust Certificate().
    bool EnableTls(const QString &folder);
    QSslCertificate Certificate() const;

    // Listens on 127.0.0.1; port 0 takes a free port. False when it cannot listen.
    bool Start(quint16 port = 0);
    quint16 Port() const;
    // "http://127.0.0.1:<port>/", or https after EnableTls()
    QString BaseUrl() const;
    // BaseUrl() followed by path (without a leading "/").
    QString Url(const QString &path) const;

    // GET /a/b answers with the file folder/a/b; paths that leave the folder get 404.
    void ServeFolder(const QString &folder);
    // GET /path answers with body; takes precedence over the folder. Serving new data at a path
    // gives it a new entity tag and a later modification date.
    void ServeData(const QString &path, const QByteArray &body);

    // Faults per path (as in Url(), without a leading "/"); they add up and stay until ClearScripts().
    void SetStatus(const QString &path, int status);
    void SetRedirect(const QString &path, const QString &location, int status = 302);
    void SetAnnouncedLength(const QString &path, qint64 length);
    void SetCutAfter(const QString &path, qint64 bytes);
    void SetStallAfter(const QString &path, qint64 bytes);
    void SetDrip(const QString &path, int bytes, int intervalMs);
    void AddHeader(const QString &path, const QByteArray &name, const QByteArray &value);
    void SetIgnoreRanges(const QString &path);
    void SetValidators(const QString &path, bool etag, bool lastModified);
    void ClearScripts();

    // Paths of the requests received so far, decoded and without the leading "/", in order.
    QStringList RequestLog() const;
    // The value of a header of request number index in RequestLog(); empty when it did not send one.
    QByteArray RequestHeader(int index, const QByteArray &name) const;
    // The body bytes sent in answer to request number index in RequestLog().
    qint64 BodyBytesSent(int index) const;
    void ClearRequestLog();

    // Used by the connections.
    TestHttpScript ScriptFor(const QString &path) const;
    bool HasData(const QString &path) const;
    QByteArray Data(const QString &path) const;
    // The file that serves path, or an empty string.
    QString FileFor(const QString &path) const;
    // time as HTTP writes it, for example "Wed, 01 Jan 2020 00:00:01 GMT".
    static QByteArray HttpDate(const QDateTime &time);
    // The entity tag and the modification date of what serves path.
    QPair<QByteArray, QByteArray> Validators(const QString &path) const;
    // head: the request line and headers as received; returns the request's number.
    int LogRequest(const QString &path, const QByteArray &head);
    void CountSent(int index, qint64 bytes);

signals:
    void requested(const QString &path);

private slots:
    void OnNewConnection();

private:
    CTestTcpServer m_server;
    QSslCertificate m_certificate;
    QString m_folder;
    QHash<QString, QByteArray> m_data;
    // Each ServeData() call is a new version of its path.
    QHash<QString, int> m_dataVersion;
    int m_versions = 0;
    QHash<QString, TestHttpScript> m_scripts;
    QStringList m_requestLog;
    QList<QByteArray> m_requestHeads;
    QList<qint64> m_sentBytes;
};
