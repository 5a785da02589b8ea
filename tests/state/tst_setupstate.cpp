/*
 * Checks the global setup state: its start values, its return to them through ResetSetupState, and
 * the mapping between product keys and product ids. The globals are shared by the whole process,
 * so order counts: Qt Test runs the slots as declared, and the start values are read before
 * resetUndoesARun writes to them. That test then dirties the state and resets it. The key test
 * touches no state and looks names up in both directions.
 */
#include "state/SetupState.h"

#include <QtTest>

class tst_SetupState : public QObject
{
    Q_OBJECT

private slots:
    void defaults_data();
    void defaults();
    void resetUndoesARun();
    void productKeys_data();
    void productKeys();
};

void tst_SetupState::defaults_data()
{
    // Both columns are QVariant so that one test function can compare strings, lists, flags and
    // colours. Each row copies the value while the data function runs, so later writes to the
    // globals do not alter it.
    QTest::addColumn<QVariant>("actual");
    QTest::addColumn<QVariant>("expected");

    // Read before anything in this process has written the state: the static start values.
    QTest::newRow("server URL ends in Setup_install/") << QVariant(g_serverUrl.endsWith(QStringLiteral("Setup_install/"))) << QVariant(true);
    QTest::newRow("brand folder") << QVariant(g_brandFolder) << QVariant(QString());
    QTest::newRow("brand title") << QVariant(g_brandTitle) << QVariant(QString());
    QTest::newRow("brand cfg") << QVariant(g_brandCfg) << QVariant(QString());
    QTest::newRow("setup base name") << QVariant(g_setupBaseName) << QVariant(QString());
    QTest::newRow("logo file") << QVariant(g_logoFile) << QVariant(QString());
    QTest::newRow("logo path") << QVariant(g_logoPath) << QVariant(QString());
    QTest::newRow("product names") << QVariant(g_productNames) << QVariant(QStringList());
    QTest::newRow("maker notice shown") << QVariant(g_showMakerNotice) << QVariant(true);
    QTest::newRow("drivers offered") << QVariant(g_offerDrivers) << QVariant(true);
    QTest::newRow("manuals offered") << QVariant(g_offerManuals) << QVariant(true);
    QTest::newRow("MIDI not offered") << QVariant(g_offerMidi) << QVariant(false);
    QTest::newRow("profiles offered") << QVariant(g_offerProfiles) << QVariant(true);
    QTest::newRow("base colour") << QVariant(g_baseColor) << QVariant(QColor(75, 75, 75));
    QTest::newRow("text colour") << QVariant(g_textColor) << QVariant(QColor(255, 255, 255));
    QTest::newRow("button colour") << QVariant(g_buttonColor) << QVariant(QColor(192, 81, 0));
    QTest::newRow("bar colour") << QVariant(g_barColor) << QVariant(QColor(0, 255, 0));
    QTest::newRow("apps chosen") << QVariant(g_installApps) << QVariant(true);
    QTest::newRow("drivers chosen") << QVariant(g_installDrivers) << QVariant(true);
    QTest::newRow("manuals chosen") << QVariant(g_installManuals) << QVariant(true);
    QTest::newRow("MIDI not chosen") << QVariant(g_installMidi) << QVariant(false);
    QTest::newRow("profiles chosen") << QVariant(g_installProfiles) << QVariant(true);
    // ProductCount is the number of slots in g_products and, in productKeys, also the answer for
    // an unknown key.
    for (int i = 0; i < ProductCount; ++i) {
        const ProductInfo &p = g_products[i];
        QTest::addRow("product %d name", i) << QVariant(p.name) << QVariant(i == Rigkit ? QStringLiteral("Rig Kit") : QString());
        // One flag covers four fields: it becomes true as soon as the product is a default or has
        // any version or selected name, so false means that all four are unset.
        QTest::addRow("product %d untouched", i)
            << QVariant(p.isDefault || !p.latestVersion.isEmpty() || !p.installedVersion.isEmpty() || !p.selectedName.isEmpty())
            << QVariant(false);
    }
}

void tst_SetupState::defaults()
{
    QFETCH(QVariant, actual);
    QFETCH(QVariant, expected);
    QCOMPARE(actual, expected);
}

void tst_SetupState::resetUndoesARun()
{
    // Still the start value, because defaults() only reads. It is kept here to compare with after
    // the reset.
    const QString url = g_serverUrl;
    g_serverUrl = QStringLiteral("http://example.invalid/Setup_install/");
    g_products[Vizo] = ProductInfo{QStringLiteral("V"), true, QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("V")};
    // This product starts with a name, so the reset has to write "Rig Kit" back; clearing every
    // name would not be enough.
    g_products[Rigkit].name.clear();
    g_productNames << QStringLiteral("V");
    g_baseColor = Qt::red;
    // Every flag is set to the opposite of its start value, so a flag that the reset forgets shows
    // up below.
    g_offerMidi = g_installMidi = true;
    g_offerDrivers = g_installDrivers = false;
    g_brandTitle = QStringLiteral("Halvexa");

    ResetSetupState();

    QCOMPARE(g_serverUrl, url);
    QCOMPARE(g_products[Vizo].name, QString());
    QVERIFY(!g_products[Vizo].isDefault);
    QCOMPARE(g_products[Rigkit].name, QStringLiteral("Rig Kit"));
    QVERIFY(g_productNames.isEmpty());
    QCOMPARE(g_baseColor, QColor(75, 75, 75));
    QVERIFY(!g_offerMidi && !g_installMidi);
    QVERIFY(g_offerDrivers && g_installDrivers);
    QVERIFY(g_brandTitle.isEmpty());
}

void tst_SetupState::productKeys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("product");
    QTest::newRow("Cuebox") << "Cuebox" << int(Cuebox);
    QTest::newRow("Stagel") << "Stagel" << int(Stagel);
    QTest::newRow("Stagel2") << "Stagel2" << int(Stagel2);
    QTest::newRow("Gridmo") << "Gridmo" << int(Gridmo);
    QTest::newRow("Skyvo names SkyVo") << "Skyvo" << int(SkyVo);
    QTest::newRow("Vizo") << "Vizo" << int(Vizo);
    // The key differs from the enumerator: "Skyvo" is found, while "SkyVo", spelled like the
    // enumerator, is not.
    QTest::newRow("keys are case-sensitive") << "SkyVo" << int(ProductCount);
    QTest::newRow("trailing blank") << "Cuebox " << int(ProductCount);
    QTest::newRow("Rigkit has no key") << "Rigkit" << int(ProductCount);
}

void tst_SetupState::productKeys()
{
    QFETCH(QString, key);
    QFETCH(int, product);
    QCOMPARE(int(ProductFromKey(key)), product);
    // ProductCount stands for no product and has no key, so only real products are mapped back.
    // The way back must give the same spelling, for example SkyVo to "Skyvo".
    if (product != ProductCount)
        QCOMPARE(ProductKey(static_cast<ProductId>(product)), key);
}

QTEST_GUILESS_MAIN(tst_SetupState)
#include "tst_setupstate.moc"
