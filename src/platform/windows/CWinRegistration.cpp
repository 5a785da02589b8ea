/*
 * Writes and removes the registry entries through which Windows knows the installation: file
 * types, a GPU preference and the uninstall entry. Writing and removing walk the same table of
 * document types, and both notify the shell once at the end, when the registry has its final
 * state. Entries go through CWinRegistry, which logs a failure and returns, so one failed entry
 * does not keep the later ones from being tried.
 */
#include "platform/windows/CWinRegistration.h"

#include "platform/windows/CWinShortcuts.h"
#include "state/SetupState.h"

#include <QCoreApplication>

namespace {

// Registry paths pass through this as well as display texts. Without a translation the text comes
// back unchanged; a translated path would name another key.
QString tr(const char *text)
{
    return QCoreApplication::translate("CWinSetupManager", text);
}

struct DocumentType
{
    ProductId id;
    const char *extension;
    const char *executable;
    const char *progId;
    const char *description;
};

constexpr DocumentType g_documentTypes[] = {
    { Cuebox, ".hx2", "Cuebox.exe", "cuebox.hx2", "Cuebox files" },
    { Stagel, ".hx3", "Stagel.exe", "stagel.hx3", "Stagel files" },
    { Stagel2, ".hx5", "Stagel2.exe", "stagel2.hx5", "Stagel 2 files" },
    { Gridmo, ".hx4", "GRIDMO.exe", "gridmo.hx4", "Gridmo files" },
};

// Writing and removing both build the key here, so they meet only while g_brandTitle is the same
// in both runs.
QString UninstallKey()
{
    return tr("SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + g_brandTitle;
}

} // namespace

CWinRegistration::CWinRegistration(CWinSystem &system, CWinRegistry &registry)
    : m_system(system)
    , m_registry(registry)
{
}

void CWinRegistration::WriteRegistration(const QString &installDir, const QList<ProductId> &along)
{
    const int icon = CWinShortcuts::BrandIconIndex();
    const QString dir = QString(installDir).replace(QLatin1Char('/'), QLatin1Char('\\'));
    const QString folder = dir + QLatin1Char('\\');
    for (const DocumentType &type : g_documentTypes) {
        if (!IsChosen(type.id) && !along.contains(type.id))
            continue;
        RegisterFileType(WinRoot::LocalMachine, folder, QLatin1String(type.progId), QLatin1String(type.executable),
                         QLatin1String(type.extension), tr(type.description), icon);
        // The value is named by the full path of the executable, so it has to be written again
        // when the installation moves.
        if (type.id == Gridmo)
            m_registry.RegSet(WinRoot::CurrentUser, tr("SOFTWARE\\Microsoft\\DirectX\\UserGpuPreferences"),
                              folder + QLatin1String(type.executable), tr("GpuPreference=2;"));
    }

    const QString key = UninstallKey();
    const QString setup = folder + tr("%1.exe").arg(g_setupBaseName);
    m_registry.RegSet(WinRoot::LocalMachine, key, tr("DisplayIcon"), setup + tr(",0"));
    m_registry.RegSet(WinRoot::LocalMachine, key, tr("DisplayName"), g_brandTitle);
    m_registry.RegSet(WinRoot::LocalMachine, key, tr("DisplayVersion"), tr("v1.1.1"));
    m_registry.RegSet(WinRoot::LocalMachine, key, tr("InstallDir"), dir);
    m_registry.RegSet(WinRoot::LocalMachine, key, tr("Publisher"), g_brandTitle);
    m_registry.RegSet(WinRoot::LocalMachine, key, tr("UninstallDirectory"), dir);
    m_registry.RegSet(WinRoot::LocalMachine, key, tr("UninstallString"), setup);

    m_system.NotifyAssociationsChanged();
}

void CWinRegistration::RemoveRegistration()
{
    m_registry.RegDelete(WinRoot::LocalMachine, tr("SOFTWARE\\Classes\\HxInstallLog"));
    m_registry.RegDelete(WinRoot::LocalMachine, UninstallKey());
    for (const DocumentType &type : g_documentTypes) {
        if (IsChosen(type.id))
            UnregisterFileType(WinRoot::LocalMachine, QLatin1String(type.progId), QLatin1String(type.executable),
                               QLatin1String(type.extension));
    }
    m_system.NotifyAssociationsChanged();
}

void CWinRegistration::RegisterFileType(WinRoot root, const QString &folder, const QString &progId,
                                        const QString &executable, const QString &extension,
                                        const QString &description, int iconIndex)
{
    const QString path = folder + executable;
    m_registry.RegSet(root, tr("SOFTWARE\\Classes\\%1\\OpenWithProgIds").arg(extension), progId, QString());
    m_registry.RegSet(root, tr("SOFTWARE\\Classes\\%1").arg(progId), QString(), description);
    // Path and icon index are joined by a comma, so index 4 gives C:\Lights\Cuebox.exe,4.
    m_registry.RegSet(root, tr("SOFTWARE\\Classes\\%1\\Defaulticon").arg(progId), QString(),
                      path + tr(",%1").arg(iconIndex));
    // The second argument puts a literal %1 back, which Windows later replaces with the opened
    // file. The two-string arg() substitutes in a single pass, so that %1 is not filled again. The
    // result is "C:\Lights\Cuebox.exe" "%1", with quotes that keep paths with blanks whole.
    m_registry.RegSet(root, tr("SOFTWARE\\Classes\\%1\\shell\\open\\command").arg(progId), QString(),
                      tr("\"%1\" \"%2\"").arg(path, QStringLiteral("%1")));
    // Here the extension is the value's name and its text stays empty. RegSet never counts an
    // empty text as already correct, so this is written on each run.
    m_registry.RegSet(root, tr("SOFTWARE\\Classes\\Applications\\%1\\SupportedTypes").arg(executable), extension,
                      QString());
}

void CWinRegistration::UnregisterFileType(WinRoot root, const QString &progId, const QString &executable,
                                          const QString &extension)
{
    // HKEY_CLASSES_ROOT is a merged view of the machine's and the user's classes, so these two
    // deletions can already take keys that the ones under root name again.
    m_registry.RegDelete(WinRoot::ClassesRoot, tr("%1").arg(extension));
    m_registry.RegDelete(WinRoot::ClassesRoot, tr("%1").arg(progId));
    m_registry.RegDelete(root, tr("SOFTWARE\\Classes\\%1").arg(extension));
    m_registry.RegDelete(root, tr("SOFTWARE\\Classes\\%1").arg(progId));
    m_registry.RegDelete(root, tr("SOFTWARE\\Classes\\Applications\\%1").arg(executable));
}
