/*
 * Puts a CWinSystem through registry, file, link and process cases and records each outcome as a
 * report line and a count. One Run object carries the system, the hooks and the growing result
 * through the four groups, and the summary line is added last because it needs the final counts.
 * For files and links the hooks prepare the ground and inspect what an operation left behind, so
 * its own return value is not the only evidence. Cases within a group build on the state left by
 * earlier ones, so their order matters.
 */
#include "WinSystemContract.h"

#include <cstdio>

namespace {

// The registry group deletes this whole tree at its start and again as a case of its own, so
// nothing else may be kept below it.
const std::wstring ContractKey = L"SOFTWARE\\InstallTool Contract";

// Holds the system and the hooks by reference, so both must outlive the run. A failed case is
// recorded and the run goes on to the next one.
class Run
{
public:
    Run(CWinSystem &system, const WinContractHooks &hooks)
        : m_system(system)
        , m_hooks(hooks)
    {
    }

    void Check(const std::string &name, bool ok, const std::string &detail = std::string())
    {
        if (ok) {
            ++m_result.passed;
            m_result.lines.push_back("ok - " + name);
        } else {
            ++m_result.failed;
            m_result.lines.push_back("FAIL - " + name + (detail.empty() ? std::string() : ": " + detail));
        }
    }

    // A case in which Wine is known to differ from Windows: there it is expected to fail, and says why.
    void CheckKnownToFailUnderWine(const std::string &name, bool ok, const std::string &detail, const std::string &why)
    {
        // Outside Wine the case counts like an ordinary one, and the reason in why is not used.
        if (!m_hooks.underWine) {
            Check(name, ok, detail);
        } else if (ok) {
            // An unexpected pass counts as a failure, so an outdated mark cannot go unnoticed.
            ++m_result.failed;
            m_result.lines.push_back("XPASS - " + name + ": marked as known to fail under Wine");
        } else {
            // Counted apart from failed, so a known difference does not turn the run into a
            // failing one.
            ++m_result.knownToFail;
            m_result.lines.push_back("XFAIL - " + name + ": " + why + (detail.empty() ? std::string() : " (" + detail + ")"));
        }
    }

    // Returns the code of the first step that fails. The key is closed only if it was created, and
    // the code of SetStringValue is kept whatever closing does.
    long Write(WinRoot root, const std::wstring &subKey, const std::wstring &name, const std::wstring &text)
    {
        WinKey key = 0;
        long result = m_system.CreateKey(root, subKey, key);
        if (result == WinResult::Success) {
            result = m_system.SetStringValue(key, name, text);
            m_system.CloseKey(key);
        }
        return result;
    }

    // The value's code, and its text when it is a string.
    long Read(WinRoot root, const std::wstring &subKey, const std::wstring &name, std::uint32_t bufferSize,
              std::uint32_t &type, std::wstring &text, std::size_t &stored)
    {
        // bufferSize is a limit in bytes, not characters, and the terminating zero counts towards
        // it.
        std::vector<unsigned char> data;
        const long result = m_system.QueryValue(root, subKey, name, bufferSize, type, data);
        // Taken before decoding, so it still includes the terminating zero that the text loses.
        stored = data.size();
        text.clear();
        // Joins two bytes, low one first, into each UTF-16 unit: A9 03 gives 0x03A9, the letter
        // Omega. An odd last byte is skipped and the first zero unit ends the text. The type is
        // not looked at, so the number 42, stored as 2A 00 00 00, would come out as "*"; callers
        // check type themselves.
        for (std::size_t at = 0; at + 1 < data.size(); at += 2) {
            const unsigned unit = data[at] | (data[at + 1] << 8);
            if (unit == 0)
                break;
            text += wchar_t(unit);
        }
        return result;
    }

    // The path as the system takes it.
    static std::wstring Native(std::wstring path)
    {
#ifdef _WIN32
        // Only a Windows build turns the slashes round; elsewhere the path passes through as it
        // is. The hooks get their paths with forward slashes, so this is applied just to what goes
        // to the system and to both sides when link paths are compared.
        for (wchar_t &c : path) {
            if (c == L'/')
                c = L'\\';
        }
#endif
        return path;
    }

    void Registry();
    void Files();
    void Links();
    void Processes();

    // Public because RunWinSystemContract adds the summary line and returns it.
    WinContractResult m_result;

private:
    CWinSystem &m_system;
    const WinContractHooks &m_hooks;
};

std::string Code(long code)
{
    return "code " + std::to_string(code);
}

// A text for the report, with every character beyond ASCII as \uXXXX.
std::string Escaped(const std::wstring &text)
{
    std::string escaped;
    for (const wchar_t c : text) {
        if (c >= 0x20 && c < 0x7f) {
            escaped += char(c);
        } else {
            // Twelve characters hold the longest case: backslash, u, eight hex digits of a 32-bit
            // wchar_t and the ending zero make eleven.
            char code[12];
            std::snprintf(code, sizeof(code), "\\u%04x", unsigned(c));
            escaped += code;
        }
    }
    return escaped;
}

void Run::Registry()
{
    // Clears what an interrupted earlier run may have left. The result is ignored, since the key
    // is normally missing here.
    m_system.DeleteTree(WinRoot::LocalMachine, ContractKey);
    const std::wstring key = ContractKey + L"\\St\u00e4gel \u03a9mega";
    const std::wstring text = L"C:/Pr\u00f6gramme/\u03a9mega \u6f22\u5b57";
    std::uint32_t type = 0;
    std::wstring read;
    std::size_t stored = 0;

    long result = Write(WinRoot::LocalMachine, key, L"W\u00e4rt", text);
    Check("a string value is written below a non-ASCII key", result == WinResult::Success, Code(result));
    result = Read(WinRoot::LocalMachine, key, L"W\u00e4rt", 1000, type, read, stored);
    // The text has 21 characters, so with its zero it must take 22 * 2 = 44 bytes.
    Check("non-ASCII text reads back whole, as a string with its terminating zero",
          result == WinResult::Success && type == WinValueType::String && read == text
              && stored == (text.size() + 1) * 2,
          Code(result) + ", type " + std::to_string(type) + ", " + std::to_string(stored) + " bytes");

    Write(WinRoot::LocalMachine, key, L"", L"C:/Halvexa");
    result = Read(WinRoot::LocalMachine, key, L"", 1000, type, read, stored);
    Check("the empty name is the key's default value", result == WinResult::Success && read == L"C:/Halvexa",
          Code(result));
    result = Read(WinRoot::LocalMachine, key, L"absent", 1000, type, read, stored);
    Check("a missing value gives not found", result == WinResult::FileNotFound, Code(result));
    result = Read(WinRoot::LocalMachine, key + L"\\absent", L"", 1000, type, read, stored);
    Check("a missing key gives not found", result == WinResult::FileNotFound, Code(result));

    // The exact edge of the buffer: 499 characters and the zero are 500 units, or 1000 bytes. One
    // character more makes 1002 bytes and must be reported as more data.
    Write(WinRoot::LocalMachine, key, L"fits", std::wstring(499, L'x'));
    result = Read(WinRoot::LocalMachine, key, L"fits", 1000, type, read, stored);
    Check("499 characters fit a 1000-byte buffer", result == WinResult::Success && read.size() == 499, Code(result));
    Write(WinRoot::LocalMachine, key, L"long", std::wstring(500, L'x'));
    result = Read(WinRoot::LocalMachine, key, L"long", 1000, type, read, stored);
    Check("500 characters give more data", result == WinResult::MoreData, Code(result));

    // Run's own Write stores strings only, so the number goes in through a hook.
    const bool put = m_hooks.putNumber(WinRoot::LocalMachine, key, L"number", 42);
    result = Read(WinRoot::LocalMachine, key, L"number", 1000, type, read, stored);
    Check("a 32-bit number reads as type 4 with 4 bytes",
          put && result == WinResult::Success && type == WinValueType::Number32 && stored == 4,
          Code(result) + ", type " + std::to_string(type));

    result = m_system.DeleteTree(WinRoot::LocalMachine, ContractKey);
    Check("deleting a key succeeds", result == WinResult::Success, Code(result));
    // Reads the key one level below the deleted one, which shows that the subkeys went too.
    result = Read(WinRoot::LocalMachine, key, L"", 1000, type, read, stored);
    Check("deleting a key takes its subkeys with it", result == WinResult::FileNotFound, Code(result));
    result = m_system.DeleteTree(WinRoot::LocalMachine, ContractKey);
    Check("deleting a missing key gives not found", result == WinResult::FileNotFound, Code(result));

    // Since Windows 7 the classes are shared between the views, so 64-bit programs see the
    // document types of this 32-bit installer.
    const std::wstring classKey = L"SOFTWARE\\Classes\\InstallTool Contract Class";
    result = Write(WinRoot::LocalMachine, classKey, L"", L"shared");
    std::wstring seen;
    // Starts false when the value is absent from the 64-bit view, and the text is compared as
    // well, so a leftover with other content does not pass.
    const bool shared = m_hooks.readString64(WinRoot::LocalMachine, classKey, L"", seen) && seen == L"shared";
    CheckKnownToFailUnderWine("a class key written in the 32-bit view reads back through the 64-bit view",
                              result == WinResult::Success && shared, Code(result),
                              "Wine still redirects the classes of 32-bit programs below Wow6432Node");
    // This key lies outside ContractKey, so deleting that tree does not remove it.
    m_system.DeleteTree(WinRoot::LocalMachine, classKey);

    // Left behind on purpose: the runner checks from outside where the 32-bit view put it.
    Write(WinRoot::LocalMachine, ContractKey + L" View", L"", L"32-bit view");

    const std::wstring notFound = m_system.ErrorText(WinResult::FileNotFound);
    const std::wstring denied = m_system.ErrorText(WinResult::AccessDenied);
    const std::wstring moreData = m_system.ErrorText(WinResult::MoreData);
    // The emptiness tests must stay in front: back() on an empty string is undefined, and the &&
    // chain stops before reaching it.
    Check("the system has a message of one line for each code",
          !notFound.empty() && !denied.empty() && !moreData.empty() && notFound != denied && denied != moreData
              && notFound.find(L'\n') == std::wstring::npos && notFound.back() != L'\r');
}

void Run::Files()
{
    const std::wstring from = m_hooks.scratch + L"/new.txt";
    const std::wstring to = m_hooks.scratch + L"/old.txt";
    std::string bytes;
    // The target starts with different content, so a copy that kept an existing file would read
    // back as "old".
    const bool written = m_hooks.writeFile(from, "new") && m_hooks.writeFile(to, "old");
    const bool copied = m_system.CopyReplacing(Native(from), Native(to));
    Check("a copy replaces its target", written && copied && m_hooks.readFile(to, bytes) && bytes == "new",
          "read \"" + bytes + "\"");
    Check("a copy of a missing file fails",
          !m_system.CopyReplacing(Native(m_hooks.scratch + L"/missing.txt"), Native(to)));

    // The switch to a staged installation: a folder beside it and one below a stage folder.
    const std::wstring stage = m_hooks.scratch + L"/.Stage \u03a9";
    const std::wstring tree = m_hooks.scratch + L"/Tr\u00e4e";
    const std::wstring aside = stage + L"/old";
    // Parents are made before their children, and the chain stops at the first step that fails.
    bool made = m_hooks.makeFolder(stage) && m_hooks.makeFolder(tree) && m_hooks.makeFolder(tree + L"/Sub")
        && m_hooks.writeFile(tree + L"/Sub/a.txt", "tree");
    bool moved = made && m_system.MoveFolder(Native(tree), Native(aside));
    Check("a folder moves whole below another folder on the same volume",
          moved && !m_hooks.exists(tree) && m_hooks.readFile(aside + L"/Sub/a.txt", bytes) && bytes == "tree");
    // Carrying moved along makes this case fail, without trying the move, if the first move did
    // not work.
    moved = moved && m_system.MoveFolder(Native(aside), Native(tree));
    Check("and back to its own name", moved && !m_hooks.exists(aside) && m_hooks.exists(tree + L"/Sub/a.txt"));
    // The move back has freed this name, so an empty folder can take it. The source must still be
    // in place after the refused move.
    made = m_hooks.makeFolder(aside);
    Check("a folder is never moved onto another, an empty one included",
          made && !m_system.MoveFolder(Native(tree), Native(aside)) && m_hooks.exists(tree + L"/Sub/a.txt"));
    // Also checks that the failed move did not create the destination.
    Check("a missing folder is not moved",
          !m_system.MoveFolder(Native(m_hooks.scratch + L"/missing"), Native(stage + L"/new")) && !m_hooks.exists(stage + L"/new"));
}

void Run::Links()
{
    const std::wstring target = m_hooks.scratch + L"/Target.exe";
    m_hooks.writeFile(target, "not a program");
    const std::wstring link = m_hooks.scratch + L"/St\u00e4gel \u03a9mega.lnk";
    std::wstring readTarget;
    std::wstring iconFile;
    // A value that none of the links is given, so an index that was never read back cannot match
    // 11.
    int iconIndex = -2;
    const bool saved = m_system.CreateLink(Native(link), Native(target), Native(target), 11);
    Check("a link with a non-ASCII name is saved in a folder with a blank", saved && m_hooks.exists(link));
    const bool read = m_hooks.readLink(link, readTarget, iconFile, iconIndex);
    // Both sides go through Native, because the link may return backslashes where the hooks' paths
    // have forward slashes.
    Check("the link keeps its target and icon", read && Native(readTarget) == Native(target)
                                                    && Native(iconFile) == Native(target) && iconIndex == 11,
          "icon index " + std::to_string(iconIndex));

    const std::wstring plain = m_hooks.scratch + L"/Rig Kit.lnk";
    // The previous read left the icon file filled. The question mark makes sure that an empty
    // result really comes from reading this link.
    iconFile = L"?";
    const bool plainSaved = m_system.CreateLink(Native(plain), Native(target), Native(target), -1);
    Check("a link without an icon index has no icon location",
          plainSaved && m_hooks.readLink(plain, readTarget, iconFile, iconIndex) && iconFile.empty());

    // An installation folder with letters beyond ASCII, as the registry tests use.
    const std::wstring folder = m_hooks.scratch + L"/Pr\u00f6gramme \u03a9mega";
    const std::wstring farTarget = folder + L"/Target.exe";
    const std::wstring farLink = m_hooks.scratch + L"/Far.lnk";
    const bool farSaved = m_hooks.makeFolder(folder) && m_hooks.writeFile(farTarget, "not a program")
        && m_system.CreateLink(Native(farLink), Native(farTarget), Native(farTarget), 3);
    // Without this, a failed read would report the target of an earlier link in the detail text.
    readTarget.clear();
    const bool farRead = farSaved && m_hooks.readLink(farLink, readTarget, iconFile, iconIndex);
    CheckKnownToFailUnderWine("a link keeps a target in a folder with letters beyond ASCII",
                              farRead && Native(readTarget) == Native(farTarget) && Native(iconFile) == Native(farTarget),
                              farSaved ? "read back as \"" + Escaped(readTarget) + "\"" : "not saved",
                              "Wine's shell link keeps the target in the ANSI code page, so letters outside it come back changed");

    // Windows does not allow a double quote in a file name, so the save has to fail, and no file
    // may remain under that name.
    const std::wstring quoted = m_hooks.scratch + L"/Sky \"Wireless\".lnk";
    Check("a name with a double quote is refused and leaves nothing",
          !m_system.CreateLink(Native(quoted), Native(target), Native(target), 0) && !m_hooks.exists(quoted));
}

void Run::Processes()
{
    // Stays 99 if the start never writes an exit code, which then shows in the detail text.
    unsigned long exitCode = 99;
    bool started = m_system.StartElevated(Native(m_hooks.exitProgram), m_hooks.exitParameters, exitCode);
    Check("an elevated start gives the program's exit code", started && exitCode == m_hooks.expectedExit,
          "exit code " + std::to_string(exitCode));
    Check("an elevated start of a missing file fails",
          !m_system.StartElevated(Native(m_hooks.scratch + L"/missing.exe"), L"", exitCode));
    Check("the desktop folder is known", !m_system.DesktopFolder().empty());
}

} // namespace

WinContractResult RunWinSystemContract(CWinSystem &system, const WinContractHooks &hooks)
{
    Run run(system, hooks);
    run.Registry();
    run.Files();
    run.Links();
    run.Processes();
    // Known failures are left out of this line; they are found in knownToFail and in the XFAIL
    // lines.
    run.m_result.lines.push_back(std::to_string(run.m_result.passed) + " passed, " + std::to_string(run.m_result.failed)
                                 + " failed");
    return run.m_result;
}
