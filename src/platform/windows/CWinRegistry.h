#pragma once

#include "platform/windows/WinSystem.h"

#include <QString>

#include <vector>

// The registry as the Windows installation manager uses it: string values written only when they
// differ, read with a missing value counting as no failure, and keys deleted whole. A failure is
// one debug-log line and never stops the caller.
class CWinRegistry
{
public:
    explicit CWinRegistry(CWinSystem &system);

    // True when the value was read (into value) or does not exist (value untouched).
    bool RegGet(WinRoot root, const QString &subKey, const QString &valueName, QString &value);
    void RegSet(WinRoot root, const QString &subKey, const QString &valueName, const QString &text);
    void RegDelete(WinRoot root, const QString &subKey);

    // The text of a string value's stored bytes: UTF-16 units up to the terminating zero; a value
    // stored without one is taken whole.
    static QString StoredString(const std::vector<unsigned char> &data);

private:
    QString ErrorText(long code) const;

    CWinSystem &m_system;
};
