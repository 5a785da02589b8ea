/*
 * Carries string values between QString and the wide strings and raw bytes of CWinSystem. RegSet
 * reads through RegGet before it writes, and RegGet decodes the bytes with StoredString. Result
 * codes end here: RegGet reduces them to a bool, while RegSet and RegDelete return nothing.
 */
#include "platform/windows/CWinRegistry.h"

#include <QCoreApplication>
#include <QDebug>

namespace {

// A value longer than this counts as an error.
constexpr std::uint32_t ValueBufferSize = 1000;

QString tr(const char *text)
{
    return QCoreApplication::translate("CWinSetupManager", text);
}

} // namespace

CWinRegistry::CWinRegistry(CWinSystem &system)
    : m_system(system)
{
}

QString CWinRegistry::ErrorText(long code) const
{
    return QString::fromStdWString(m_system.ErrorText(code));
}

bool CWinRegistry::RegGet(WinRoot root, const QString &subKey, const QString &valueName, QString &value)
{
    std::uint32_t type = 0;
    std::vector<unsigned char> data;
    const long result = m_system.QueryValue(root, subKey.toStdWString(), valueName.toStdWString(), ValueBufferSize,
                                            type, data);
    // With value left untouched, RegSet still sees its empty string and goes on to create the
    // entry.
    if (result == WinResult::FileNotFound)
        return true;
    if (result != WinResult::Success) {
        qDebug().noquote() << tr("RegGetValue( %1 ) : %2").arg(subKey, ErrorText(result));
        return false;
    }
    if (type != WinValueType::String) {
        qDebug().noquote() << tr("RegGetValue( %1 ) found type unhandled %2").arg(subKey, QString::number(type));
        return false;
    }
    value = StoredString(data);
    return true;
}

QString CWinRegistry::StoredString(const std::vector<unsigned char> &data)
{
    QString text;
    // Units are stored low byte first: 0x43 0x00 gives C. Testing at + 1 keeps empty data out of
    // the loop and drops an odd last byte.
    for (std::size_t at = 0; at + 1 < data.size(); at += 2) {
        const char16_t unit = char16_t(data[at] | (data[at + 1] << 8));
        if (unit == 0)
            break;
        text += QChar(unit);
    }
    return text;
}

void CWinRegistry::RegSet(WinRoot root, const QString &subKey, const QString &valueName, const QString &text)
{
    QString current;
    // An entry that cannot be read as a string, such as one of another type, is left as it is.
    if (!RegGet(root, subKey, valueName, current))
        return;
    // An empty current means missing or stored empty, which RegGet does not tell apart, so an
    // empty text is written rather than skipped.
    if (!current.isEmpty() && current == text) {
        qDebug().noquote() << tr("RegSet( \"%1\" \"%2\" ): already correct").arg(subKey, text);
        return;
    }
    WinKey key = 0;
    const long created = m_system.CreateKey(root, subKey.toStdWString(), key);
    if (created != WinResult::Success) {
        qDebug().noquote() << tr("RegCreateKeyEx( %1 ): %2").arg(subKey, ErrorText(created));
        return;
    }
    const long written = m_system.SetStringValue(key, valueName.toStdWString(), text.toStdWString());
    if (written != WinResult::Success)
        qDebug().noquote() << tr("RegSetValueEx( %1 ): %2").arg(subKey, ErrorText(written));
    else if (!current.isEmpty())
        qDebug().noquote() << tr("RegSet( %1 ): changed \"%2\" to \"%3\"").arg(subKey, current, text);
    else
        qDebug().noquote() << tr("RegSet( %1 ): set to \"%2\"").arg(subKey, text);
    // Reached after a failed write too, so an opened key is closed on both paths.
    m_system.CloseKey(key);
}

void CWinRegistry::RegDelete(WinRoot root, const QString &subKey)
{
    const long result = m_system.DeleteTree(root, subKey.toStdWString());
    if (result != WinResult::Success)
        qDebug().noquote() << tr("RegDeleteTree( %1 ): %2").arg(subKey, ErrorText(result));
}
