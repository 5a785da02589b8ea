#pragma once

#include "WinSystem.h"

#include <QString>

// The desktop shortcuts of the chosen applications. Each is made by a generated script that the
// console script host runs, first inside the installation folder and then copied to the desktop.
class CWinShortcuts
{
public:
    CWinShortcuts(CWinSystem &system, const QString &installDir, const QString &tempDir);

    // The position of the brand's icon among the executables' icons: their names sorted as text.
    static int BrandIconIndex();

    void CreateShortcuts();
    void CreateShortcut(const QString &target, const QString &folder, const QString &name, int iconIndex);

private:
    CWinSystem &m_system;
    QString m_installDir;
    QString m_tempDir;
};
