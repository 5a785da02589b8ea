#pragma once

#include <QList>
#include <QNetworkReply>
#include <QSslError>
#include <QString>

// Why a download failed, in the terms a user can act on.
struct DownloadFailure
{
    enum Kind {
        None,
        Network,
        CertificateUntrusted,
        CertificateExpired,
        CertificateOtherName,
        ProxyUnreachable,
        HttpStatus,
        TimedOut,
        // The body broke what the owner expected of it: size, hash, or size limit.
        Mismatch,
        WriteFailed
    };

    Kind kind = None;
    // The status the server answered with, for HttpStatus.
    int httpStatus = 0;

    // The failure of a reply that ended with error (NoError for a status that is not a success),
    // after the certificate problems sslErrors and with the HTTP status (0 when none came);
    // throughProxy: the request went to a proxy, so a connection that failed was the proxy's.
    static DownloadFailure FromReply(QNetworkReply::NetworkError error, const QList<QSslError> &sslErrors, int status,
                                     bool throughProxy = false);
    // One line naming the cause for the user; empty when nothing more can be said than that it failed.
    QString Cause() const;
};
