#pragma once

#include <QByteArray>
#include <QString>

// Checks the detached Ed25519 signature of the server's manifest against the public key built in.
class CManifestSignature
{
public:
    // publicKey is the key in DER form (SubjectPublicKeyInfo); false, with the reason, unless
    // signature is a valid signature of data by exactly that key.
    static bool Verify(const QByteArray &publicKey, const QByteArray &data, const QByteArray &signature,
                       QString *reason);
};
