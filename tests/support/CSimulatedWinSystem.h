#pragma once

#include "platform/windows/WinSystem.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

// A stand-in for Windows on every other system and in the tests. The registry lives in memory
// with value types and stored lengths and answers with Windows' codes and message texts; files
// are the host's own; elevated starts are recorded in order in m_log. A shell link is a text file
// of its target and icon, saved only under a name that Windows accepts.
class CSimulatedWinSystem : public CWinSystem
{
public:
    long QueryValue(WinRoot root, const std::wstring &subKey, const std::wstring &name, std::uint32_t bufferSize,
                    std::uint32_t &type, std::vector<unsigned char> &data) override;
    long CreateKey(WinRoot root, const std::wstring &subKey, WinKey &key) override;
    long SetStringValue(WinKey key, const std::wstring &name, const std::wstring &text) override;
    void CloseKey(WinKey key) override;
    long DeleteTree(WinRoot root, const std::wstring &subKey) override;
    std::wstring ErrorText(long code) override;
    bool StartElevated(const std::wstring &file, const std::wstring &parameters, unsigned long &exitCode) override;
    bool CreateLink(const std::wstring &linkFile, const std::wstring &target, const std::wstring &iconFile,
                    int iconIndex) override;
    bool CopyReplacing(const std::wstring &from, const std::wstring &to) override;
    bool MoveFolder(const std::wstring &from, const std::wstring &to) override;
    void NotifyAssociationsChanged() override;
    std::wstring DesktopFolder() override;

    // What tests arrange and inspect.
    void PutValue(WinRoot root, const std::wstring &subKey, const std::wstring &name, std::uint32_t type,
                  const std::vector<unsigned char> &data);
    // Writes to the key and everything below it are refused with AccessDenied.
    void MarkReadOnly(WinRoot root, const std::wstring &subKey);
    // Every key, as root name ("HKLM", "HKCU") and path in the case it was created with.
    std::vector<std::wstring> Keys() const;
    // Number of keys still open.
    std::size_t OpenKeys() const { return m_open.size(); }

    std::wstring m_desktop;
    // Asked before each folder move; false refuses it, as Windows refuses to move a folder in which
    // a file is open. A test may also end the run there, as a kill would.
    std::function<bool(const std::wstring &from, const std::wstring &to)> m_beforeMove;
    unsigned long m_elevatedExitCode = 0;
    // "elevated <file> <parameters>" and "notify associations", in order.
    std::vector<std::wstring> m_log;

private:
    struct Value
    {
        std::wstring name;
        std::uint32_t type = 0;
        std::vector<unsigned char> data;
    };
    struct Key
    {
        std::wstring path;
        std::map<std::wstring, Value> values;
    };

    static std::wstring FullPath(WinRoot root, const std::wstring &subKey);
    bool IsReadOnly(const std::wstring &fullPath) const;

    std::map<std::wstring, Key> m_keys;
    std::set<std::wstring> m_readOnly;
    std::map<WinKey, std::wstring> m_open;
    WinKey m_nextKey = 1;
};
