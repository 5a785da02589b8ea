#pragma once

#include "platform/windows/WinSystem.h"

#include <functional>
#include <string>
#include <vector>

// The behaviour of the Windows system layer that the installation manager relies on, as one
// table of cases. It runs against the simulated layer in the tests and against the real one
// under Windows or Wine, so that the simulation cannot drift from the system unnoticed. Free of
// Qt, as the cross-built program has none.

// What a run needs from its surroundings.
struct WinContractHooks
{
    // An empty folder whose path holds a blank, with forward slashes.
    std::wstring scratch;
    std::function<bool(WinRoot root, const std::wstring &subKey, const std::wstring &name, std::uint32_t number)> putNumber;
    std::function<bool(const std::wstring &path)> makeFolder;
    std::function<bool(const std::wstring &path, const std::string &bytes)> writeFile;
    std::function<bool(const std::wstring &path, std::string &bytes)> readFile;
    std::function<bool(const std::wstring &path)> exists;
    // A saved link's target and icon, read back the way the system reads it.
    std::function<bool(const std::wstring &link, std::wstring &target, std::wstring &iconFile, int &iconIndex)> readLink;
    // A string value read through the registry view of 64-bit programs; false when there is none.
    std::function<bool(WinRoot root, const std::wstring &subKey, const std::wstring &name, std::wstring &text)> readString64;
    // The system is Wine, whose known differences from Windows are expected failures.
    bool underWine = false;
    // A program that ends with expectedExit when started with these parameters.
    std::wstring exitProgram;
    std::wstring exitParameters;
    unsigned long expectedExit = 0;
};

struct WinContractResult
{
    int passed = 0;
    int failed = 0;
    int knownToFail = 0;
    // "ok - <case>", "FAIL - <case>: <what was found>" or, for a known difference of Wine,
    // "XFAIL - <case>: <why>" (a case that passes there all the same is "XPASS - <case>" and counts
    // as failed, so that the mark goes once Wine behaves as Windows), then "<n> passed, <n> failed".
    std::vector<std::string> lines;
};

WinContractResult RunWinSystemContract(CWinSystem &system, const WinContractHooks &hooks);
