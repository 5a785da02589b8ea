/*
 * Builds a shortcut-saving script as text. ShortcutScript lays out the statements in the order
 * they must run, and VbsString turns each path into an ASCII expression, with AppendCode closing
 * the open literal whenever a character has to be written as a number.
 */
#include "ShortcutScript.h"

namespace {

void AppendCode(std::string &expression, bool &inLiteral, unsigned long code)
{
    if (inLiteral)
        expression += "\" & ";
    else
        expression += " & ";
    expression += "ChrW(" + std::to_string(code) + ")";
    inLiteral = false;
}

} // namespace

std::string VbsString(const std::wstring &text)
{
    // Starting with an open literal gives the expression a first operand, so every later piece can
    // begin with "&": é alone becomes "" & ChrW(233), and empty text becomes "".
    std::string expression = "\"";
    bool inLiteral = true;
    for (const wchar_t c : text) {
        const unsigned long code = static_cast<unsigned long>(c);
        if (code >= 0x20 && code < 0x7f) {
            if (!inLiteral)
                expression += " & \"";
            inLiteral = true;
            expression += char(code);
            if (c == L'"')
                expression += '"';
        } else if (code > 0xffff) {
            // ChrW takes UTF-16 units; a character beyond them becomes its surrogate pair.
            AppendCode(expression, inLiteral, 0xd800 + ((code - 0x10000) >> 10));
            // U+1F600 leaves 0xF600 after the subtraction, giving ChrW(55357) & ChrW(56832).
            AppendCode(expression, inLiteral, 0xdc00 + ((code - 0x10000) & 0x3ff));
        } else {
            AppendCode(expression, inLiteral, code);
        }
    }
    if (inLiteral)
        expression += '"';
    return expression;
}

std::string ShortcutScript(const std::wstring &linkFile, const std::wstring &target, int iconIndex)
{
    std::string script = "Set oWS = CreateObject(\"Wscript.Shell\")\n";
    script += "sLinkFile = " + VbsString(linkFile) + "\n";
    script += "Set oLink = oWS.CreateShortcut(sLinkFile)\n";
    script += "oLink.TargetPath = " + VbsString(target) + "\n";
    if (iconIndex >= 0)
        script += "oLink.IconLocation = " + VbsString(target + L", " + std::to_wstring(iconIndex)) + "\n";
    script += "oLink.Save\n";
    return script;
}
