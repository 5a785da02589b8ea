/*
 * Carries out registry, shell and file work through direct Windows calls, with no state held
 * between them. Registry reads, writes and deletions hand back the Windows status code, 0 for
 * success, which ErrorText can turn into a message; the shell and file operations report only
 * success or failure. Writing runs in a fixed order: CreateKey yields a key, SetStringValue fills
 * it, CloseKey gives it back. Reading and deleting open and close their own handles. The calls
 * that open a key ask for the 32-bit view, so what one writes another finds.
 */
#include "platform/windows/CWin32System_win32.h"

#include <windows.h>
#include <shellapi.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

namespace {

// The installer is a 32-bit program by design; a 64-bit build keeps to the same registry view.
constexpr REGSAM View32 = KEY_WOW64_32KEY;

HKEY RootKey(WinRoot root)
{
    switch (root) {
    case WinRoot::LocalMachine:
        return HKEY_LOCAL_MACHINE;
    case WinRoot::CurrentUser:
        return HKEY_CURRENT_USER;
    case WinRoot::ClassesRoot:
        // Leaves the switch for the return below it, which also gives a value outside the
        // enumeration a result.
        break;
    }
    return HKEY_CLASSES_ROOT;
}

} // namespace

// Reads one value of at most bufferSize bytes. A missing key returns early with type 0 and empty
// data; a value larger than the buffer fails too and leaves data empty.
long CWin32System::QueryValue(WinRoot root, const std::wstring &subKey, const std::wstring &name,
                              std::uint32_t bufferSize, std::uint32_t &type, std::vector<unsigned char> &data)
{
    data.clear();
    type = 0;
    // The view is chosen when the key is opened, as for the writes: the view flag of RegGetValue
    // itself is ignored before Windows 10.
    HKEY handle = nullptr;
    LSTATUS result = RegOpenKeyExW(RootKey(root), subKey.c_str(), 0, KEY_QUERY_VALUE | View32, &handle);
    if (result != ERROR_SUCCESS)
        return result;
    data.assign(bufferSize, 0);
    DWORD size = bufferSize;
    DWORD valueType = 0;
    result = RegGetValueW(handle, nullptr, name.c_str(), RRF_RT_ANY, &valueType, data.data(), &size);
    RegCloseKey(handle);
    // On success the size is now the number of bytes written, which for a string includes its
    // terminating null, so the unused rest of the buffer is cut off.
    data.resize(result == ERROR_SUCCESS ? size : 0);
    type = valueType;
    return result;
}

// Opens the key if it exists, otherwise creates it. The caller owns the result and must pass it to
// CloseKey; on failure the key is null.
long CWin32System::CreateKey(WinRoot root, const std::wstring &subKey, WinKey &key)
{
    HKEY handle = nullptr;
    const LSTATUS result = RegCreateKeyExW(RootKey(root), subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                           KEY_ALL_ACCESS | View32, nullptr, &handle, nullptr);
    key = reinterpret_cast<WinKey>(handle);
    return result;
}

long CWin32System::SetStringValue(WinKey key, const std::wstring &name, const std::wstring &text)
{
    // The registry counts bytes and expects the terminating null among them: "abc" gives (3 + 1) *
    // 2 = 8.
    const DWORD bytes = DWORD((text.size() + 1) * sizeof(wchar_t));
    return RegSetValueExW(reinterpret_cast<HKEY>(key), name.c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE *>(text.c_str()), bytes);
}

void CWin32System::CloseKey(WinKey key)
{
    RegCloseKey(reinterpret_cast<HKEY>(key));
}

long CWin32System::DeleteTree(WinRoot root, const std::wstring &subKey)
{
    // RegDeleteTree takes no view, so the key is opened in the 32-bit view, emptied, then removed.
    HKEY handle = nullptr;
    LSTATUS result = RegOpenKeyExW(RootKey(root), subKey.c_str(), 0, KEY_ALL_ACCESS | View32, &handle);
    if (result != ERROR_SUCCESS)
        return result;
    // With no subkey named, this removes the values and subkeys but leaves the opened key itself,
    // which the last call deletes; that call accepts only a key without subkeys.
    result = RegDeleteTreeW(handle, nullptr);
    RegCloseKey(handle);
    if (result != ERROR_SUCCESS)
        return result;
    return RegDeleteKeyExW(RootKey(root), subKey.c_str(), View32, 0);
}

std::wstring CWin32System::ErrorText(long code)
{
    wchar_t *buffer = nullptr;
    // Windows allocates the text, so the address of the pointer is passed in place of a buffer.
    // Inserts such as %1 stay as they are, since there are no arguments to fill them.
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                            | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, DWORD(code), 0, reinterpret_cast<wchar_t *>(&buffer), 0, nullptr);
    std::wstring text = length ? std::wstring(buffer, length) : std::wstring();
    LocalFree(buffer);
    // System messages end in a line break, which would disturb a text they are put into: "Access
    // is denied.\r\n" becomes "Access is denied."
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    return text;
}

// Blocks until the elevated program ends. True means that it was started, not that it succeeded,
// which exitCode tells; false, as when the user declines the prompt, leaves exitCode untouched.
bool CWin32System::StartElevated(const std::wstring &file, const std::wstring &parameters, unsigned long &exitCode)
{
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    // The first flag makes Windows return the process handle needed for waiting; the second
    // suppresses its error boxes, leaving the report to the caller.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"runas";
    info.lpFile = file.c_str();
    info.lpParameters = parameters.c_str();
    info.nShow = SW_SHOW;
    if (!ShellExecuteExW(&info))
        return false;
    exitCode = 0;
    if (info.hProcess) {
        WaitForSingleObject(info.hProcess, INFINITE);
        DWORD code = 0;
        if (GetExitCodeProcess(info.hProcess, &code))
            exitCode = code;
        CloseHandle(info.hProcess);
    }
    return true;
}

bool CWin32System::CreateLink(const std::wstring &linkFile, const std::wstring &target, const std::wstring &iconFile,
                              int iconIndex)
{
    // The GUI thread has COM already; elsewhere it is started for this call only.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IShellLinkW *link = nullptr;
    bool saved = false;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void **>(&link)))) {
        IPersistFile *file = nullptr;
        // A negative iconIndex sets no icon and ignores iconFile. The chain stops at the first
        // failure, so file is released only where it was obtained.
        if (SUCCEEDED(link->SetPath(target.c_str()))
            && (iconIndex < 0 || SUCCEEDED(link->SetIconLocation(iconFile.c_str(), iconIndex)))
            && SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file)))) {
            saved = SUCCEEDED(file->Save(linkFile.c_str(), TRUE));
            file->Release();
        }
        link->Release();
    }
    // A repeated start on the same thread also counts as success and needs its own matching end; a
    // failed one must not be ended. The link is released before this.
    if (SUCCEEDED(com))
        CoUninitialize();
    return saved;
}

bool CWin32System::CopyReplacing(const std::wstring &from, const std::wstring &to)
{
    // Without the fail-if-exists flag, an existing target file is overwritten.
    return CopyFileExW(from.c_str(), to.c_str(), nullptr, nullptr, nullptr, 0) != 0;
}

bool CWin32System::MoveFolder(const std::wstring &from, const std::wstring &to)
{
    // No copy across volumes and no replacing: the move is one rename or nothing.
    return MoveFileExW(from.c_str(), to.c_str(), 0) != 0;
}

void CWin32System::NotifyAssociationsChanged()
{
    // Makes the shell reread file types and icons, which it may otherwise go on showing from its
    // cache.
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}

// Asks for the desktop of the account this process runs under; empty when Windows cannot give it.
std::wstring CWin32System::DesktopFolder()
{
    wchar_t *path = nullptr;
    std::wstring folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Desktop, 0, nullptr, &path)))
        folder = path;
    // The path must be freed whether or not the call succeeded; null is allowed here.
    CoTaskMemFree(path);
    return folder;
}
