/*
 * Signs data with an Ed25519 key and builds manifest texts. An object holds just the 32-byte seed;
 * PublicKey() and Sign() rebuild the OpenSSL key from it on each call and return empty results
 * when there is no valid seed. Manifest() and WithFields() are static and sign nothing, so Sign()
 * has to come after the last change to the text.
 */
#include "CTestSigner.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <QFile>

#include <openssl/evp.h>
#include <openssl/pem.h>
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
    // An empty seed marks an invalid signer and ends here as a null key.
    if (seed.size() != SeedSize)
        return Key();
    return Key(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr,
                                            reinterpret_cast<const unsigned char *>(seed.constData()), SeedSize));
}

} // namespace

CTestSigner::CTestSigner() : m_seed(SeedSize, '\0')
{
    // fillRange() counts 32-bit words: 32 bytes are 8 of them.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(m_seed.data()), SeedSize / 4);
}

// On failure m_seed stays empty, which is what makes the signer invalid.
CTestSigner::CTestSigner(const QString &privateKeyPem)
{
    QFile file(privateKeyPem);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray pem = file.readAll();
    // The BIO reads from pem without copying it, so pem must outlive it.
    BIO *bio = BIO_new_mem_buf(pem.constData(), pem.size());
    const Key key(bio ? PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr) : nullptr);
    BIO_free(bio);
    size_t size = SeedSize;
    QByteArray seed(SeedSize, '\0');
    // size goes in as the buffer's capacity and comes back as the length written. Key types
    // without a raw form, such as RSA, fail here.
    if (key && EVP_PKEY_get_raw_private_key(key.get(), reinterpret_cast<unsigned char *>(seed.data()), &size) == 1
        && size == SeedSize)
        m_seed = seed;
}

QByteArray CTestSigner::PublicKey() const
{
    const Key key = PrivateKey(m_seed);
    unsigned char *der = nullptr;
    // Given a null pointer, i2d_PUBKEY() allocates the buffer itself, hence the copy and
    // OPENSSL_free().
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
    // No digest is named because Ed25519 does its own hashing and takes the whole message in one
    // call.
    if (!key || !context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1
        || EVP_DigestSign(context.get(), reinterpret_cast<unsigned char *>(signature.data()), &size,
                          reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size()))
            != 1)
        return QByteArray();
    signature.resize(int(size));
    return signature;
}

namespace {

QByteArray Fields(qint64 serial, const QDateTime &validUntil, const QByteArray &nextKey)
{
    const QDateTime until = validUntil.isValid() ? validUntil : QDateTime::currentDateTimeUtc().addDays(1);
    QByteArray text = "serial " + QByteArray::number(serial) + "\nvalid-until "
        + until.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")).toLatin1() + '\n';
    if (!nextKey.isEmpty())
        text += "next-key " + nextKey.toBase64() + '\n';
    return text;
}

} // namespace

QByteArray CTestSigner::WithFields(const QByteArray &manifest, qint64 serial, const QDateTime &validUntil,
                                   const QByteArray &nextKey)
{
    QList<QByteArray> lines = manifest.split('\n');
    // Removing index 1 pulls up the next line, so old fields go in whatever order they stand,
    // until the first other line.
    while (lines.size() > 1
           && (lines.at(1).startsWith("serial ") || lines.at(1).startsWith("valid-until ") || lines.at(1).startsWith("next-key ")))
        lines.removeAt(1);
    // A final newline survives: split() leaves an empty last element for it, which join() turns
    // back into one.
    return lines.first() + '\n' + Fields(serial, validUntil, nextKey) + lines.mid(1).join('\n');
}

QByteArray CTestSigner::Manifest(const QMap<QString, QByteArray> &files, qint64 serial, const QDateTime &validUntil,
                                 const QByteArray &nextKey)
{
    QByteArray text("manifest 1\n" + Fields(serial, validUntil, nextKey));
    // QMap iterates in key order, so equal files give equal lines however they were inserted.
    for (auto file = files.constBegin(); file != files.constEnd(); ++file) {
        const QByteArray size = QByteArray::number(file.value().size());
        // The size fills both number columns: a 5-byte file "a" gives its 64 hex digits, then "5 5
        // a".
        text += QCryptographicHash::hash(file.value(), QCryptographicHash::Sha256).toHex() + ' ' + size + ' ' + size
            + ' ' + file.key().toUtf8() + '\n';
    }
    return text;
}
