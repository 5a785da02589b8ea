#include "CTestSigner.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>

namespace {

constexpr int SeedSize = 32;

struct KeyRelease
{
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
struct ContextRelease
{
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyRelease>;

Key PrivateKey(const QByteArray &seed)
{
    return Key(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr,
                                            reinterpret_cast<const unsigned char *>(seed.constData()), SeedSize));
}

} // namespace

CTestSigner::CTestSigner() : m_seed(SeedSize, '\0')
{
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(m_seed.data()), SeedSize / 4);
}

QByteArray CTestSigner::PublicKey() const
{
    const Key key = PrivateKey(m_seed);
    unsigned char *der = nullptr;
    const int size = key ? i2d_PUBKEY(key.get(), &der) : -1;
    if (size <= 0)
        return QByteArray();
    const QByteArray result(reinterpret_cast<const char *>(der), size);
    OPENSSL_free(der);
    return result;
}

QByteArray CTestSigner::Sign(const QByteArray &data) const
{
    const Key key = PrivateKey(m_seed);
    const std::unique_ptr<EVP_MD_CTX, ContextRelease> context(EVP_MD_CTX_new());
    QByteArray signature(64, '\0');
    size_t size = size_t(signature.size());
    if (!key || !context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1
        || EVP_DigestSign(context.get(), reinterpret_cast<unsigned char *>(signature.data()), &size,
                          reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size()))
            != 1)
        return QByteArray();
    signature.resize(int(size));
    return signature;
}

QByteArray CTestSigner::Manifest(const QMap<QString, QByteArray> &files)
{
    QByteArray text("manifest 1\n");
    for (auto file = files.constBegin(); file != files.constEnd(); ++file) {
        const QByteArray size = QByteArray::number(file.value().size());
        text += QCryptographicHash::hash(file.value(), QCryptographicHash::Sha256).toHex() + ' ' + size + ' ' + size
            + ' ' + file.key().toUtf8() + '\n';
    }
    return text;
}
