#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// A throw-away Ed25519 key for tests: signs manifests the way the signing tool does, so that tests
// can sign with a key the installer does not know or build manifests of their own.
class CTestSigner
{
public:
    CTestSigner();

    // The public key in DER form, as the installer keeps it.
    QByteArray PublicKey() const;
    QByteArray Sign(const QByteArray &data) const;

    // A manifest listing files (path below the server's base URL -> content).
    static QByteArray Manifest(const QMap<QString, QByteArray> &files);

private:
    QByteArray m_seed;
};
