#pragma once

#include <string>

// The script that the console script host runs to make one shortcut. It is pure ASCII, because
// the host reads it in the system's code page: every other character is written as ChrW(n).

// text as one VBScript string expression: a literal with each double quote doubled, joined with
// "&" to ChrW(n) for each character outside printable ASCII.
std::string VbsString(const std::wstring &text);

// The statements that save a link at linkFile to target, with the icon of target at iconIndex
// (none when negative); each line ends in a line feed.
std::string ShortcutScript(const std::wstring &linkFile, const std::wstring &target, int iconIndex);
