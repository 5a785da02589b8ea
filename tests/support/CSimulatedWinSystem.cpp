/*
 * Imitates the registry in memory and does the file operations on the host's own disk. Registry
 * calls turn root and subkey into one full path and look it up case-folded in m_keys, while the
 * path and value names as written are kept beside the data. Writing goes through a handle:
 * CreateKey issues it, SetStringValue resolves it through m_open, and CloseKey drops it. Elevated
 * starts and association notices are only appended to m_log.
 */
#include "CSimulatedWinSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>

namespace {

QString Q(const std::wstring &text)
{
    return QString::fromStdWString(text);
}

// Key and value names compare without regard to case, as in the registry.
std::wstring Folded(const std::wstring &text)
{
    return Q(text).toCaseFolded().toStdWString();
}

} // namespace

// One key must have one path whichever root it is reached by: ".abc" under ClassesRoot and
// "SOFTWARE\Classes\.abc" under LocalMachine both give "HKLM\SOFTWARE\Classes\.abc".
std::wstring CSimulatedWinSystem::FullPath(WinRoot root, const std::wstring &subKey)
{
    // The classes root shows the machine's classes; the user's own classes are not simulated.
    switch (root) {
    case WinRoot::LocalMachine:
        return L"HKLM\\" + subKey;
    case WinRoot::CurrentUser:
        return L"HKCU\\" + subKey;
    case WinRoot::ClassesRoot:
        break;
    }
    return L"HKLM\\SOFTWARE\\Classes\\" + subKey;
}

bool CSimulatedWinSystem::IsReadOnly(const std::wstring &fullPath) const
{
    const std::wstring folded = Folded(fullPath);
    for (const std::wstring &locked : m_readOnly) {
        // The backslash belongs to the compared prefix, so locking "HKLM\Foo" covers
        // "HKLM\Foo\Bar" but not "HKLM\Foobar". The entries of m_readOnly were folded when they
        // were added.
        if (folded == locked || folded.compare(0, locked.size() + 1, locked + L"\\") == 0)
            return true;
    }
    return false;
}

long CSimulatedWinSystem::QueryValue(WinRoot root, const std::wstring &subKey, const std::wstring &name,
                                     std::uint32_t bufferSize, std::uint32_t &type, std::vector<unsigned char> &data)
{
    data.clear();
    type = 0;
    const auto key = m_keys.find(Folded(FullPath(root, subKey)));
    if (key == m_keys.end())
        return WinResult::FileNotFound;
    const auto value = key->second.values.find(Folded(name));
    if (value == key->second.values.end())
        return WinResult::FileNotFound;
    // The type is set before the size check, so a caller that gets MoreData still learns it while
    // data stays empty. Sizes are in bytes with the terminating zero: "abc" needs 8.
    type = value->second.type;
    if (value->second.data.size() > bufferSize)
        return WinResult::MoreData;
    data = value->second.data;
    return WinResult::Success;
}

long CSimulatedWinSystem::CreateKey(WinRoot root, const std::wstring &subKey, WinKey &key)
{
    const std::wstring full = FullPath(root, subKey);
    const auto existing = m_keys.find(Folded(full));
    // An existing key opens even when it is read-only; SetStringValue then refuses the write. Only
    // creating a new key is refused here.
    if (existing == m_keys.end()) {
        if (IsReadOnly(full))
            return WinResult::AccessDenied;
        // Every missing parent comes into being with the key.
        std::size_t at = full.find(L'\\');
        // The search starts after the root name's backslash: "HKLM\A\B\C" adds "HKLM\A", then
        // "HKLM\A\B", and the line after the loop adds the key itself. insert() leaves parents
        // that already exist, and their values, untouched.
        for (at = full.find(L'\\', at + 1); at != std::wstring::npos; at = full.find(L'\\', at + 1))
            m_keys.insert({ Folded(full.substr(0, at)), Key{ full.substr(0, at), {} } });
        m_keys.insert({ Folded(full), Key{ full, {} } });
    }
    key = m_nextKey++;
    // The handle stores the path and not a pointer to the key, so it can outlive the key: after
    // DeleteTree, SetStringValue finds no such path and reports the key as deleted.
    m_open[key] = Folded(full);
    return WinResult::Success;
}

long CSimulatedWinSystem::SetStringValue(WinKey key, const std::wstring &name, const std::wstring &text)
{
    const auto open = m_open.find(key);
    if (open == m_open.end())
        return 6; // ERROR_INVALID_HANDLE
    const auto found = m_keys.find(open->second);
    if (found == m_keys.end())
        return 1018; // ERROR_KEY_DELETED
    if (IsReadOnly(found->second.path))
        return WinResult::AccessDenied;
    // Stored as UTF-16 with its terminating zero, as the system stores it.
    const QString value = Q(text);
    std::vector<unsigned char> data;
    // Low byte first: "Ab" becomes 41 00 62 00, and with the two zero bytes below it is 6 bytes
    // long.
    for (const QChar c : value) {
        data.push_back(static_cast<unsigned char>(c.unicode() & 0xff));
        data.push_back(static_cast<unsigned char>(c.unicode() >> 8));
    }
    data.push_back(0);
    data.push_back(0);
    found->second.values[Folded(name)] = Value{ name, WinValueType::String, data };
    return WinResult::Success;
}

void CSimulatedWinSystem::CloseKey(WinKey key)
{
    m_open.erase(key);
}

long CSimulatedWinSystem::DeleteTree(WinRoot root, const std::wstring &subKey)
{
    const std::wstring full = FullPath(root, subKey);
    const std::wstring folded = Folded(full);
    if (m_keys.find(folded) == m_keys.end())
        return WinResult::FileNotFound;
    if (IsReadOnly(full))
        return WinResult::AccessDenied;
    // The whole map is walked because a subtree need not be contiguous in it: "hklm\a!" sorts
    // between "hklm\a" and "hklm\a\b", so stopping at the first other key would leave children
    // behind.
    for (auto it = m_keys.begin(); it != m_keys.end();) {
        if (it->first == folded || it->first.compare(0, folded.size() + 1, folded + L"\\") == 0)
            it = m_keys.erase(it);
        else
            ++it;
    }
    return WinResult::Success;
}

std::wstring CSimulatedWinSystem::ErrorText(long code)
{
    switch (code) {
    case WinResult::FileNotFound:
        return L"The system cannot find the file specified.";
    case WinResult::AccessDenied:
        return L"Access is denied.";
    case WinResult::MoreData:
        return L"More data is available.";
    default:
        return std::wstring();
    }
}

// Runs nothing: it only requires that the file exists, logs the start and hands back the exit code
// the test has set. When it returns false, exitCode is left as it was.
bool CSimulatedWinSystem::StartElevated(const std::wstring &file, const std::wstring &parameters,
                                        unsigned long &exitCode)
{
    if (!QFileInfo(Q(file)).isFile())
        return false;
    m_log.push_back(L"elevated " + file + L" " + parameters);
    exitCode = m_elevatedExitCode;
    return true;
}

bool CSimulatedWinSystem::CreateLink(const std::wstring &linkFile, const std::wstring &target,
                                     const std::wstring &iconFile, int iconIndex)
{
    // Windows refuses these characters in a file name.
    static const QRegularExpression invalid(QStringLiteral("[<>:\"/\\\\|?*\\x00-\\x1f]"));
    const QFileInfo link(QDir::fromNativeSeparators(Q(linkFile)));
    // The characters are checked here because other hosts accept many of them in file names. A
    // missing folder is a failure too; it is not created.
    if (link.fileName().isEmpty() || invalid.match(link.fileName()).hasMatch() || !link.dir().exists())
        return false;
    QFile file(link.filePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QString icon = iconIndex < 0 ? QString() : QStringLiteral("%1,%2").arg(Q(iconFile)).arg(iconIndex);
    // Both values go in through one arg() call, so a "%2" inside the target path stays plain text.
    const QByteArray text = QStringLiteral("TargetPath=%1\nIconLocation=%2\n").arg(Q(target), icon).toUtf8();
    return file.write(text) == text.size();
}

bool CSimulatedWinSystem::CopyReplacing(const std::wstring &from, const std::wstring &to)
{
    // Checked before the removal below, so that a missing source does not cost the existing
    // target. The removal is needed because QFile::copy does not overwrite.
    if (!QFileInfo(Q(from)).isFile())
        return false;
    QFile::remove(Q(to));
    return QFile::copy(Q(from), Q(to));
}

bool CSimulatedWinSystem::MoveFolder(const std::wstring &from, const std::wstring &to)
{
    if (m_beforeMove && !m_beforeMove(from, to))
        return false;
    // Windows never moves a folder onto anything that exists, an empty folder or a link included;
    // a rename does not cross volumes here either.
    const QFileInfo target(Q(to));
    // exists() follows links and is false for a link whose target is gone, so isSymLink() is asked
    // as well. The check comes after m_beforeMove, so it also sees a target which that call has
    // created.
    if (target.exists() || target.isSymLink())
        return false;
    return QDir().rename(Q(from), target.filePath());
}

void CSimulatedWinSystem::NotifyAssociationsChanged()
{
    m_log.push_back(L"notify associations");
}

std::wstring CSimulatedWinSystem::DesktopFolder()
{
    return m_desktop;
}

// Stores any type and raw bytes, which SetStringValue cannot. CreateKey supplies the key and its
// parents, and the handle is closed at once so that it does not show in OpenKeys(). Add a new key
// before marking its path read-only, since CreateKey refuses it afterwards.
void CSimulatedWinSystem::PutValue(WinRoot root, const std::wstring &subKey, const std::wstring &name,
                                   std::uint32_t type, const std::vector<unsigned char> &data)
{
    WinKey key = 0;
    CreateKey(root, subKey, key);
    CloseKey(key);
    m_keys[Folded(FullPath(root, subKey))].values[Folded(name)] = Value{ name, type, data };
}

void CSimulatedWinSystem::MarkReadOnly(WinRoot root, const std::wstring &subKey)
{
    m_readOnly.insert(Folded(FullPath(root, subKey)));
}

std::vector<std::wstring> CSimulatedWinSystem::Keys() const
{
    std::vector<std::wstring> keys;
    // The order is that of the case-folded paths, not the order of creation.
    for (const auto &key : m_keys)
        keys.push_back(key.second.path);
    return keys;
}
