#pragma once

#include "EnvironmentRestorer.h"
#include "tables/TextTables.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// Puts the process back the way a test found it, whatever the test changed or however it ends: the
// working folder, the system temporary folder, the brand, the language and its text table come
// back as they were; the setup state and the manifests the installer trusts go back to their
// empty start, so no test leaks its choices into the next.
class SetupStateGuard
{
public:
    SetupStateGuard();
    ~SetupStateGuard();
    SetupStateGuard(const SetupStateGuard &) = delete;
    SetupStateGuard &operator=(const SetupStateGuard &) = delete;

private:
    QString m_cwd;
    EnvironmentRestorer m_tmpDir;
    uint8_t m_brandIndex;
    QString m_brandSetupName;
    int m_language;
    QStringList m_textTable[LanguageCount];
};
