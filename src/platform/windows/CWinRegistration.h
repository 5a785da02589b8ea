#pragma once

#include "platform/windows/CWinRegistry.h"
#include "state/SetupState.h"

#include <QList>

#include <QString>

// What the installation tells the system: document types of the chosen applications, the GPU
// preference of the pixel-mapping application and the entry in the list of installed programs.
class CWinRegistration
{
public:
    CWinRegistration(CWinSystem &system, CWinRegistry &registry);

    // along: applications not chosen now whose document types follow the installation to installDir.
    void WriteRegistration(const QString &installDir, const QList<ProductId> &along = {});
    void RemoveRegistration();
    void RegisterFileType(WinRoot root, const QString &folder, const QString &progId, const QString &executable,
                          const QString &extension, const QString &description, int iconIndex);
    void UnregisterFileType(WinRoot root, const QString &progId, const QString &executable, const QString &extension);

private:
    CWinSystem &m_system;
    CWinRegistry &m_registry;
};
