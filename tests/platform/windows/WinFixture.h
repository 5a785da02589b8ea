#pragma once

#include "AppChoices.h"
#include "CSimulatedWinSystem.h"
#include "install/CSetupManager.h"
#include "platform/windows/CWinRegistry.h"
#include "state/SetupState.h"
#include "tables/BrandTable.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QSignalSpy>
#include <QStringList>
#include <QtGlobal>

// The debug-log lines written while it lives, in order.
class DebugLog
{
public:
    DebugLog()
    {
        s_lines.clear();
        m_previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            if (type == QtDebugMsg)
                s_lines << text;
        });
    }
    ~DebugLog() { qInstallMessageHandler(m_previous); }
    QStringList Take()
    {
        const QStringList lines = s_lines;
        s_lines.clear();
        return lines;
    }

private:
    static inline QStringList s_lines;
    QtMessageHandler m_previous;
};

// The files below root, relative, sorted.
inline QStringList Files(const QString &root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}

// Every file below root with its bytes and every folder (ending in "/"), relative: two trees
// compare equal only when they are byte for byte the same.
inline QMap<QString, QByteArray> Tree(const QString &root)
{
    QMap<QString, QByteArray> tree;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(root).relativeFilePath(path);
        QFile file(path);
        if (it.fileInfo().isDir())
            tree.insert(name + QLatin1Char('/'), QByteArray());
        else
            tree.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArrayLiteral("<unreadable>"));
    }
    return tree;
}

// Runs one step of the manager up to done() and returns the last message.
template <class Manager>
QString RunToDone(Manager &manager, void (Manager::*step)())
{
    QSignalSpy messages(&manager, SIGNAL(message(QString)));
    QSignalSpy done(&manager, SIGNAL(done()));
    (manager.*step)();
    if (done.isEmpty() && !done.wait(30000))
        return QStringLiteral("<no done()>");
    return messages.isEmpty() ? QString() : messages.last().first().toString();
}

// Chooses the applications given as "Key=display name" for the brand in slot brandSlot.
inline void ChooseApps(int brandSlot, const QStringList &apps)
{
    ResetSetupState();
    ApplyBrand(brandSlot);
    CSetupManager brandStrings; // derives the brand's title and names from the slot
    ApplyAppChoices(apps);
    g_installApps = !apps.isEmpty();
}

// A string value as the registry holds it, or "<none>", or "<type N>".
inline QString StoredText(CSimulatedWinSystem &system, WinRoot root, const QString &subKey, const QString &name)
{
    std::uint32_t type = 0;
    std::vector<unsigned char> data;
    if (system.QueryValue(root, subKey.toStdWString(), name.toStdWString(), 1u << 20, type, data) != WinResult::Success)
        return QStringLiteral("<none>");
    if (type != WinValueType::String)
        return QStringLiteral("<type %1>").arg(type);
    return CWinRegistry::StoredString(data);
}

// Every key path below the machine and user roots, as text.
inline QStringList AllKeys(const CSimulatedWinSystem &system)
{
    QStringList keys;
    for (const std::wstring &key : system.Keys())
        keys << QString::fromStdWString(key);
    return keys;
}
