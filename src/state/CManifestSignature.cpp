/*
 * Verifies a detached Ed25519 signature over a block of bytes through OpenSSL's EVP interface. The
 * key is decoded and its type checked, then the signature's length, and only then is the data
 * verified in a single call. Each failure returns false with a reason, while success leaves the
 * reason untouched.
 */
#include "state/CManifestSignature.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>

namespace {

constexpr int Ed25519SignatureSize = 64;

// Lets unique_ptr free the OpenSSL key on every return path.
struct KeyRelease
{
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
struct ContextRelease
{
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};

} // namespace

bool CManifestSignature::Verify(const QByteArray &publicKey, const QByteArray &data, const QByteArray &signature,
                                QString *reason)
{
    // d2i_PUBKEY advances the pointer it is given, so it gets this separate variable.
    const auto *der = reinterpret_cast<const unsigned char *>(publicKey.constData());
    const std::unique_ptr<EVP_PKEY, KeyRelease> key(d2i_PUBKEY(nullptr, &der, publicKey.size()));
    if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519) {
        *reason = QStringLiteral("the built-in key is not an Ed25519 public key");
        return false;
    }
    if (signature.size() != Ed25519SignatureSize) {
        *reason = QStringLiteral("the signature has %1 bytes instead of %2").arg(signature.size()).arg(Ed25519SignatureSize);
        return false;
    }
    // Only a result of 1 means success; OpenSSL reports errors with other values, some negative,
    // which a plain truth test would accept.
    const std::unique_ptr<EVP_MD_CTX, ContextRelease> context(EVP_MD_CTX_new());
    // Ed25519 hashes the message itself, so no digest is named.
    const bool valid = context && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1
        && EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                            size_t(signature.size()), reinterpret_cast<const unsigned char *>(data.constData()),
                            size_t(data.size()))
            == 1;
    if (!valid)
        *reason = QStringLiteral("the signature does not match the manifest and the built-in key");
    return valid;
}
