#pragma once

#include <QByteArray>

#include <memory>

struct evp_md_ctx_st;

// SHA-256 of data that arrives piece by piece. OpenSSL's, which uses the processor's SHA
// instructions: Qt 5's own is many times slower and would cap the speed of a checked download.
class CSha256
{
public:
    CSha256();
    ~CSha256();
    CSha256(const CSha256 &) = delete;
    CSha256 &operator=(const CSha256 &) = delete;

    void Reset();
    void AddData(const char *data, qint64 size);
    // The 32-byte hash of everything added since the last Reset(); empty if OpenSSL failed.
    QByteArray Result();

private:
    struct ContextRelease
    {
        void operator()(evp_md_ctx_st *context) const;
    };
    std::unique_ptr<evp_md_ctx_st, ContextRelease> m_context;
    bool m_ok = false;
};
