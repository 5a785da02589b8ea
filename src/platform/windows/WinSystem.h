#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The Windows system calls of the Windows installation manager, in one place, so that its logic
// runs against a simulated system on every build and against the real one on Windows. Text is
// UTF-16 on Windows and UTF-32 elsewhere; either way every character arrives intact.

// Result codes as the system gives them.
namespace WinResult {
constexpr long Success = 0;
constexpr long FileNotFound = 2;
constexpr long AccessDenied = 5;
constexpr long MoreData = 234;
} // namespace WinResult

// Registry value types as the system numbers them.
namespace WinValueType {
constexpr std::uint32_t String = 1;
constexpr std::uint32_t Number32 = 4;
} // namespace WinValueType

enum class WinRoot { LocalMachine, CurrentUser, ClassesRoot };

// An open registry key; only the system that opened it knows what it stands for.
using WinKey = std::uintptr_t;

class CWinSystem
{
public:
    virtual ~CWinSystem() = default;

    // The registry, always in the view of 32-bit programs. A value of any type, read into a buffer
    // of bufferSize bytes: its type and stored bytes on success, MoreData when it does not fit.
    virtual long QueryValue(WinRoot root, const std::wstring &subKey, const std::wstring &name,
                            std::uint32_t bufferSize, std::uint32_t &type, std::vector<unsigned char> &data) = 0;
    // Creates the key and any missing parent, or opens it; non-volatile, with all access rights.
    virtual long CreateKey(WinRoot root, const std::wstring &subKey, WinKey &key) = 0;
    // A string value, stored with its terminating zero.
    virtual long SetStringValue(WinKey key, const std::wstring &name, const std::wstring &text) = 0;
    virtual void CloseKey(WinKey key) = 0;
    // The key with everything below it.
    virtual long DeleteTree(WinRoot root, const std::wstring &subKey) = 0;
    // The system's own message for a result code, without a line end.
    virtual std::wstring ErrorText(long code) = 0;

    // Starts file through the shell with administrator rights and waits for it to end. False when
    // it could not start (missing file, elevation declined); the shell shows no box of its own.
    virtual bool StartElevated(const std::wstring &file, const std::wstring &parameters, unsigned long &exitCode) = 0;
    // Saves a shell link at linkFile to target, with the icon at iconIndex in iconFile (none when the
    // index is negative); false when it could not be saved.
    virtual bool CreateLink(const std::wstring &linkFile, const std::wstring &target, const std::wstring &iconFile,
                            int iconIndex) = 0;
    // Copies a file, replacing the target.
    virtual bool CopyReplacing(const std::wstring &from, const std::wstring &to) = 0;
    // Renames a folder, with everything in it, to a path on the same volume in one step; false when
    // the target exists already or the system refuses (a file in it is open, another volume).
    virtual bool MoveFolder(const std::wstring &from, const std::wstring &to) = 0;
    // Tells the shell that file associations changed.
    virtual void NotifyAssociationsChanged() = 0;
    // The user's desktop folder.
    virtual std::wstring DesktopFolder() = 0;
};
