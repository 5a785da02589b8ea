/*
 * Feeds each piece to one OpenSSL digest context; m_ok carries a failure through to Result(), and
 * Reset() starts over.
 */
#include "download/CSha256.h"

#include <openssl/evp.h>

void CSha256::ContextRelease::operator()(evp_md_ctx_st *context) const
{
    EVP_MD_CTX_free(context);
}

CSha256::CSha256() : m_context(EVP_MD_CTX_new())
{
    Reset();
}

CSha256::~CSha256() = default;

void CSha256::Reset()
{
    // Also false when no context could be allocated.
    m_ok = m_context && EVP_DigestInit_ex(m_context.get(), EVP_sha256(), nullptr) == 1;
}

void CSha256::AddData(const char *data, qint64 size)
{
    m_ok = m_ok && EVP_DigestUpdate(m_context.get(), data, size_t(size)) == 1;
}

QByteArray CSha256::Result()
{
    QByteArray hash(EVP_MAX_MD_SIZE, '\0');
    unsigned int size = 0;
    // A failed hash matches nothing: an empty result never equals an expected one.
    if (!m_ok || EVP_DigestFinal_ex(m_context.get(), reinterpret_cast<unsigned char *>(hash.data()), &size) != 1)
        return QByteArray();
    // Finalising ends the digest: until Reset(), further data is ignored and another Result() is
    // empty.
    m_ok = false;
    hash.resize(int(size));
    return hash;
}
