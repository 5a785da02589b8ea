#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>

// A throw-away Ed25519 key for tests: signs manifests the way the signing tool does, so that tests
// can sign with a key the installer does not know or build manifests of their own.
class CTestSigner
{
public:
    CTestSigner();
    // The key of a private key file in PEM form, as the signing tool makes it; invalid when the file
    // holds none.
    explicit CTestSigner(const QString &privateKeyPem);

    // The public key in DER form, as the installer keeps it.
    QByteArray PublicKey() const;
    QByteArray Sign(const QByteArray &data) const;

    // A manifest listing files (path below the server's base URL -> content), with its serial, its end
    // of validity (by default a day from now) and, when given, the next key.
    static QByteArray Manifest(const QMap<QString, QByteArray> &files, qint64 serial = 1,
                               const QDateTime &validUntil = QDateTime(), const QByteArray &nextKey = QByteArray());
    // The fields of a manifest's text before its files, replaced: serial, end of validity, next key.
    static QByteArray WithFields(const QByteArray &manifest, qint64 serial, const QDateTime &validUntil,
                                 const QByteArray &nextKey = QByteArray());

private:
    QByteArray m_seed;
};
