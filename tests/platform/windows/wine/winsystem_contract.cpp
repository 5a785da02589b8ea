// The contract table against the real system layer. Started with "--exit N" it only ends with
// code N: the program that the elevated start of the table runs.
#include "platform/windows/CWin32System_win32.h"
#include "WinSystemContract.h"

#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <cwchar>

namespace {

// Creates the key when it is absent and writes through the 32-bit view, whereas ReadString64 reads
// through the 64-bit one. Under HKEY_LOCAL_MACHINE this needs a process with administrator rights.
bool PutNumber(WinRoot root, const std::wstring &subKey, const std::wstring &name, std::uint32_t number)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(root == WinRoot::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER, subKey.c_str(), 0,
                        nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY, nullptr, &key, nullptr)
        != ERROR_SUCCESS)
        return false;
    const DWORD value = number;
    const bool ok = RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE *>(&value),
                                   sizeof(value)) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

bool ReadString64(WinRoot root, const std::wstring &subKey, const std::wstring &name, std::wstring &text)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(root == WinRoot::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER, subKey.c_str(), 0,
                      KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key)
        != ERROR_SUCCESS)
        return false;
    wchar_t buffer[512] = {};
    // The size is in bytes and holds back one character: 1024 - 2 = 1022 bytes, so the zeroed last
    // element still ends the string.
    DWORD size = sizeof(buffer) - sizeof(wchar_t);
    // The type filter makes a value that is not REG_SZ fail instead of being read as text.
    const bool ok = RegGetValueW(key, nullptr, name.c_str(), RRF_RT_REG_SZ, nullptr, buffer, &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    text = buffer;
    return ok;
}

bool MakeFolder(const std::wstring &path)
{
    return CreateDirectoryW(path.c_str(), nullptr) != 0;
}

// Wine's own export, which Windows does not have.
bool UnderWine()
{
    // Every Windows process has ntdll loaded, so a lookup is enough and there is no reference to
    // release.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

bool WriteBytes(const std::wstring &path, const std::string &bytes)
{
    FILE *file = _wfopen(path.c_str(), L"wb");
    if (!file)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing writes out what is still buffered, so its result counts too. It stands first in the
    // condition so that the file is closed even after a short write.
    return std::fclose(file) == 0 && ok;
}

bool ReadBytes(const std::wstring &path, std::string &bytes)
{
    FILE *file = _wfopen(path.c_str(), L"rb");
    if (!file)
        return false;
    bytes.clear();
    char buffer[4096];
    // A file of 5000 bytes arrives as 4096 and then 904; the next read returns 0 and ends the
    // loop.
    for (std::size_t count; (count = std::fread(buffer, 1, sizeof(buffer), file)) > 0;)
        bytes.append(buffer, count);
    std::fclose(file);
    return true;
}

bool Exists(const std::wstring &path)
{
    // Folders have attributes as well, so they count as existing.
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Loads the link through the shell's own COM object, so COM must already be initialised on the
// calling thread; wmain does that before the table runs.
bool ReadLink(const std::wstring &path, std::wstring &target, std::wstring &iconFile, int &iconIndex)
{
    IShellLinkW *link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void **>(&link))))
        return false;
    IPersistFile *file = nullptr;
    wchar_t targetBuffer[MAX_PATH] = {};
    wchar_t iconBuffer[MAX_PATH] = {};
    bool read = SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file)));
    // Each step runs only if the ones before it succeeded, which keeps Load from being called on a
    // null file. The releases below run either way.
    read = read && SUCCEEDED(file->Load(path.c_str(), STGM_READ));
    // The raw path keeps environment variables as they are stored in the link, unexpanded.
    read = read && SUCCEEDED(link->GetPath(targetBuffer, MAX_PATH, nullptr, SLGP_RAWPATH));
    read = read && SUCCEEDED(link->GetIconLocation(iconBuffer, MAX_PATH, &iconIndex));
    if (file)
        file->Release();
    link->Release();
    target = targetBuffer;
    iconFile = iconBuffer;
    return read;
}

// Turns "C:\Temp\" into "C:/Temp", so that a caller can append "/name" without doubling the
// separator.
std::wstring Forward(std::wstring path)
{
    for (wchar_t &c : path) {
        if (c == L'\\')
            c = L'/';
    }
    while (!path.empty() && path.back() == L'/')
        path.pop_back();
    return path;
}

} // namespace

// Exits with 0 when no check failed, 1 when some did and 2 when the preparations failed before the
// table could run.
int wmain(int argc, wchar_t **argv)
{
    // This comes before any setup, so the child process neither makes a scratch folder nor starts
    // the table again.
    if (argc == 3 && std::wcscmp(argv[1], L"--exit") == 0)
        return std::wcstol(argv[2], nullptr, 10);

    wchar_t temp[MAX_PATH];
    wchar_t self[MAX_PATH];
    if (!GetTempPathW(MAX_PATH, temp) || !GetModuleFileNameW(nullptr, self, MAX_PATH))
        return 2;
    WinContractHooks hooks;
    // GetTempPathW ends its result with a backslash, which Forward removes. The tick count gives
    // each run its own folder, and a name already taken ends the run with 2.
    hooks.scratch = Forward(temp) + L"/InstallTool contract " + std::to_wstring(GetTickCount64());
    if (!CreateDirectoryW(hooks.scratch.c_str(), nullptr))
        return 2;
    hooks.putNumber = PutNumber;
    hooks.readString64 = ReadString64;
    hooks.underWine = UnderWine();
    hooks.makeFolder = MakeFolder;
    hooks.writeFile = WriteBytes;
    hooks.readFile = ReadBytes;
    hooks.exists = Exists;
    hooks.readLink = ReadLink;
    // The table starts this same executable with "--exit 7"; the child sees three arguments and
    // returns 7, which must equal expectedExit.
    hooks.exitProgram = self;
    hooks.exitParameters = L"--exit 7";
    hooks.expectedExit = 7;

    // Has to precede the table, since CoCreateInstance in ReadLink fails on a thread without COM.
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return 2;
    CWin32System system;
    const WinContractResult result = RunWinSystemContract(system, hooks);
    for (const std::string &line : result.lines)
        std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    return result.failed == 0 ? 0 : 1;
}
