#include "download/DownloadFailure.h"

#include "tables/TextRows.h"
#include "tables/TextTables.h"

#include <algorithm>

namespace {

bool IsTimeError(const QSslError &error)
{
    return error.error() == QSslError::CertificateExpired || error.error() == QSslError::CertificateNotYetValid;
}

DownloadFailure::Kind CertificateFailure(const QList<QSslError> &errors)
{
    // A wrong clock makes a sound certificate look expired or not yet valid; saying so points the
    // user at the clock, whatever else the check found.
    if (std::any_of(errors.begin(), errors.end(), IsTimeError))
        return DownloadFailure::CertificateExpired;
    if (std::any_of(errors.begin(), errors.end(),
                    [](const QSslError &error) { return error.error() == QSslError::HostNameMismatch; }))
        return DownloadFailure::CertificateOtherName;
    return DownloadFailure::CertificateUntrusted;
}

} // namespace

DownloadFailure DownloadFailure::FromReply(QNetworkReply::NetworkError error, const QList<QSslError> &sslErrors, int status,
                                           bool throughProxy)
{
    DownloadFailure failure;
    failure.httpStatus = status;
    switch (error) {
    case QNetworkReply::SslHandshakeFailedError:
        failure.kind = sslErrors.isEmpty() ? Network : CertificateFailure(sslErrors);
        return failure;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
        failure.kind = throughProxy ? ProxyUnreachable : Network;
        return failure;
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        failure.kind = ProxyUnreachable;
        return failure;
    case QNetworkReply::TimeoutError:
    // The transfer timeout aborts the reply; a cancel by the user never reaches this point.
    case QNetworkReply::OperationCanceledError:
        failure.kind = TimedOut;
        return failure;
    default:
        break;
    }
    // A redirect that may not be followed, or an error page, still came with the server's status.
    failure.kind = status != 0 && (status < 200 || status >= 300) ? HttpStatus : Network;
    return failure;
}

QString DownloadFailure::Cause() const
{
    switch (kind) {
    case CertificateUntrusted: return GetText(TextCertificateUntrusted);
    case CertificateExpired: return GetText(TextCertificateExpired);
    case CertificateOtherName: return GetText(TextCertificateOtherName);
    case ProxyUnreachable: return GetText(TextProxyUnreachable);
    case HttpStatus: return GetText(TextServerAnswered).arg(httpStatus);
    case TimedOut: return GetText(TextTimedOut);
    default: return QString();
    }
}
