#pragma once

#include "AppChoices.h"
#include "FakeSudo.h"
#include "FileContents.h"
#include "state/SetupState.h"
#include "tables/BrandTable.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStringList>
#include <QtTest>

// What the generated-file tests of the Unix managers share: the choices of a run, and the readers
// and checkers of what the run wrote.

constexpr auto g_testServer = "http://127.0.0.1:8765/Setup_install/";

// Puts the choices into the setup state; each app is "key=display name".
inline void ApplySelection(int brandSlot, const QStringList &apps, bool installApps, bool manuals, bool drivers)
{
    ResetSetupState();
    QVERIFY(ApplyBrand(brandSlot));
    g_serverUrl = QString::fromLatin1(g_testServer);
    ApplyAppChoices(apps);
    g_installApps = installApps;
    g_installManuals = manuals;
    g_installDrivers = drivers;
}

// Runs a checker on a file; its whole output is the finding list.
inline QString Findings(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished())
        return program + QStringLiteral(" could not run: ") + process.errorString();
    return QString::fromUtf8(process.readAll()).trimmed();
}

// The columns of a table of runs: the folder of the expected files, the brand, the applications,
// the options and the installation folder's name.
inline void AddSelectionColumns()
{
    QTest::addColumn<QString>("golden");
    QTest::addColumn<int>("brandSlot");
    QTest::addColumn<QStringList>("apps");
    QTest::addColumn<bool>("installApps");
    QTest::addColumn<bool>("manuals");
    QTest::addColumn<bool>("drivers");
    QTest::addColumn<QString>("folderName");
}

// Puts the choices of the current row into the setup state.
inline void ApplyRowSelection()
{
    QFETCH(int, brandSlot);
    QFETCH(QStringList, apps);
    QFETCH(bool, installApps);
    QFETCH(bool, manuals);
    QFETCH(bool, drivers);
    ApplySelection(brandSlot, apps, installApps, manuals, drivers);
}

// What a run through the stand-in sudo did: its calls as "calls.txt" and each file it captured,
// with the run's own folder written "/T" so that every run reads the same.
inline QMap<QString, QString> RunRecord(const FakeSudo &sudo, const QString &runFolder)
{
    const auto stable = [&runFolder](QString text) { return text.replace(runFolder, QStringLiteral("/T")); };
    QMap<QString, QString> record;
    record.insert(QStringLiteral("calls.txt"), stable(sudo.Calls().join(QLatin1Char('\n'))) + QLatin1Char('\n'));
    const QDir captured(sudo.Captured(QString()));
    for (const QString &name : captured.entryList(QDir::Files))
        record.insert(name, stable(ReadAll(captured.filePath(name))));
    return record;
}

// Compares the files of a run, by name, with the committed copies in folder;
// INSTALLTOOL_UPDATE_GOLDEN=1 rewrites those first.
inline void CompareWithGolden(const QMap<QString, QString> &actual, const QString &folder)
{
    const QDir expectedDir(folder);
    if (qEnvironmentVariableIsSet("INSTALLTOOL_UPDATE_GOLDEN")) {
        QVERIFY(QDir().mkpath(expectedDir.path()));
        for (const QString &old : expectedDir.entryList(QDir::Files))
            QVERIFY(QFile::remove(expectedDir.filePath(old)));
        for (auto it = actual.cbegin(); it != actual.cend(); ++it) {
            QFile file(expectedDir.filePath(it.key()));
            QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
            QVERIFY(file.write(it.value().toUtf8()) >= 0);
        }
    }
    QCOMPARE(actual.keys(), expectedDir.entryList(QDir::Files, QDir::Name));
    for (auto it = actual.cbegin(); it != actual.cend(); ++it)
        QCOMPARE(it.value(), ReadAll(expectedDir.filePath(it.key())));
}
