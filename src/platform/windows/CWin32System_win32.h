/*
 * Declares the CWinSystem that works on Windows itself; CWinRegistry, CWinRegistration,
 * CWinShortcuts and CWinSetupManager hold just a CWinSystem reference and reach it through virtual
 * calls. It adds no fields, so what belongs together travels in the arguments, such as the key
 * that CreateKey hands out.
 */
#pragma once

#include "platform/windows/WinSystem.h"

// The real system: the wide-character Win32 registry, shell, process and file functions.
class CWin32System : public CWinSystem
{
public:
    long QueryValue(WinRoot root, const std::wstring &subKey, const std::wstring &name, std::uint32_t bufferSize,
                    std::uint32_t &type, std::vector<unsigned char> &data) override;
    long CreateKey(WinRoot root, const std::wstring &subKey, WinKey &key) override;
    long SetStringValue(WinKey key, const std::wstring &name, const std::wstring &text) override;
    // CWinRegistry::RegSet calls this for a key that CreateKey opened, even when SetStringValue
    // failed on it.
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
};
