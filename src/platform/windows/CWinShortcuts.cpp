#include "platform/windows/CWinShortcuts.h"

#include "state/SetupState.h"
#include "tables/BrandTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("CWinSetupManager", text);
}

struct ShortcutApp
{
    ProductId id;
    const char *target;
};

// In the order the shortcuts are made; Vizo and Rigkit get none.
constexpr ShortcutApp g_shortcutApps[] = {
    { Cuebox, "/Cuebox.exe" }, { Stagel, "/Stagel.exe" },     { Stagel2, "/Stagel2.exe" },
    { Gridmo, "/GRIDMO.exe" }, { SkyVo, "/Sky-Vo 2.exe" },
};

// The one brand whose SkyVo carries its icon second.
constexpr int SkyVoSecondIconBrand = 15;

std::wstring Native(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

} // namespace

CWinShortcuts::CWinShortcuts(CWinSystem &system, const QString &installDir)
    : m_system(system)
    , m_installDir(installDir)
{
}

int CWinShortcuts::BrandIconIndex()
{
    static const QStringList icons = [] {
        QStringList names;
        for (int number = 1; number <= BrandCount; ++number)
            names << QStringLiteral("IDI_ICON%1").arg(number);
        names.sort();
        return names;
    }();
    return icons.indexOf(QStringLiteral("IDI_ICON%1").arg(int(g_brandIndex) + 1));
}

bool CWinShortcuts::IsLinkName(const QString &name)
{
    // Besides the separators, a colon would save the link as a hidden stream of another file, and
    // Windows drops a trailing dot or blank (so "." and ".." name folders).
    static const QString refused = QStringLiteral("<>:\"/\\|?*");
    if (name.isEmpty() || name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        return false;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || refused.contains(c))
            return false;
    }
    return true;
}

void CWinShortcuts::CreateShortcuts(const QList<ProductId> &along)
{
    const int icon = BrandIconIndex();
    const QString desktop = QDir::fromNativeSeparators(QString::fromStdWString(m_system.DesktopFolder()));
    for (const ShortcutApp &app : g_shortcutApps) {
        const ProductInfo &product = g_products[app.id];
        const QString &name = !IsChosen(app.id) && along.contains(app.id) ? product.name : product.selectedName;
        if (!IsLinkName(name))
            continue;
        const int appIcon = app.id == SkyVo ? (g_brandIndex == SkyVoSecondIconBrand ? 1 : 0) : icon;
        CreateShortcut(m_installDir + QLatin1String(app.target), desktop, name, appIcon);
    }
}

void CWinShortcuts::CreateShortcut(const QString &target, const QString &folder, const QString &name, int iconIndex)
{
    const QString tempLink = tr("%1/%2.lnk").arg(m_installDir, name);
    const QString link = tr("%1/%2.lnk").arg(folder, name);
    // The name travels as data, whatever characters the server's brand file gives it.
    m_system.CreateLink(Native(tempLink), Native(target), Native(target), iconIndex);
    m_system.CopyReplacing(Native(tempLink), Native(link));
    QFile::remove(tempLink);
}
