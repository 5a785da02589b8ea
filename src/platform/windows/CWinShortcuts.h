#pragma once

#include "platform/windows/WinSystem.h"
#include "state/SetupState.h"

#include <QList>

#include <QString>

// The desktop shortcuts of the chosen applications, each saved through the shell's link interface
// inside the installation folder first and then copied to the desktop.
class CWinShortcuts
{
public:
    CWinShortcuts(CWinSystem &system, const QString &installDir);

    // The position of the brand's icon among the executables' icons: their names sorted as text.
    static int BrandIconIndex();
    // A display name comes from the server: it names a link only when Windows can hold it as one
    // file name in the desktop folder.
    static bool IsLinkName(const QString &name);

    // The shortcuts of the chosen applications and, under their product names, of those in along:
    // applications not chosen now that the installation takes to a new folder.
    void CreateShortcuts(const QList<ProductId> &along = {});
    void CreateShortcut(const QString &target, const QString &folder, const QString &name, int iconIndex);

private:
    CWinSystem &m_system;
    QString m_installDir;
};
