/*
 * Runs the setup wizard through its own buttons, radios and text fields and compares what it then
 * shows with what it hands to the manager. A test fills the global product, brand and option state
 * first and constructs Setup afterwards, because captions, check states and folder fields are read
 * right after construction. TestManager stands between the wizard and the real workflow: it lets
 * the base class run, records the selected products, and either reports the end at once or starts
 * one download from SilentServer that stays open. init() and cleanup() surround every data row, so
 * the shared globals and the cursor stack start afresh for each one.
 */
#include "download/CDlProgressBarWnd.h"
#include "install/CSetupManager.h"
#include "SetupStateGuard.h"
#include "state/SetupState.h"
#include "tables/BrandTable.h"
#include "tables/TextTables.h"
#include "wizard/Setup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Records what the wizard hands over; an installation starts one real download of a URL given
// by the test, so that cancelling goes through the real download manager and workflow.
class TestManager : public CSetupManager
{
public:
    // Gives every wizard a known start folder. The option rows use the same path as the recorded
    // earlier installation.
    TestManager() { m_installDir = QStringLiteral("/opt/Halvexa"); }

    // Lets the base class do its part first, then notes what was selected at that moment. The test
    // reads the record afterwards, when later runs may already have changed g_products.
    void Install() override
    {
        CSetupManager::Install();
        ++m_installs;
        // Cleared because one manager can serve several runs, as in customChoicesCarryOver();
        // otherwise the second run's names would be appended to the first's.
        m_installedProducts.clear();
        for (const ProductInfo &product : g_products)
            m_installedProducts.append(product.selectedName);
        // Without a URL the run ends inside this call, so a test can check the result directly
        // after the click on Next, with no waiting.
        if (m_downloadUrl.isEmpty()) {
            FinishWithMessage(QStringLiteral("installed"));
            return;
        }
        // Replaces the whole package list, so the run has exactly one package, the one from the
        // test's server.
        m_packages = QStringList{m_downloadUrl};
        StartDownloads();
    }
    // Counts the removal and, unless m_finishRemoval is false, ends it within the same call. When
    // it is false the wizard stays on the progress page, busy, until the test emits done() itself.
    void Uninstall() override
    {
        CSetupManager::Uninstall();
        ++m_uninstalls;
        if (m_finishRemoval)
            FinishWithMessage(QStringLiteral("removed"));
    }
    // Counts the calls and still performs the real deletion, so closeWhenIdle() can check both
    // that it happened once and that the folder is gone.
    void RemoveTempDir() override
    {
        ++m_tempRemovals;
        CSetupManager::RemoveTempDir();
    }

    // Empty means that an installation finishes at once; otherwise it is the one package to
    // download. Set it before the click that starts the run.
    QString m_downloadUrl;
    bool m_finishRemoval = true;
    int m_installs = 0;
    int m_uninstalls = 0;
    int m_tempRemovals = 0;
    // The selectedName of each entry of g_products, in table order, with an empty string for a
    // product that was not selected. A ProductId is therefore also an index into this list.
    QStringList m_installedProducts;
};

// Accepts connections and never answers, so a download stays in progress until cancelled.
class SilentServer
{
public:
    // No port is given, so the system picks a free one and parallel test runs do not collide.
    bool Listen() { return m_server.listen(QHostAddress::LocalHost); }
    // Call it after Listen(): the port number is 0 until the server is listening.
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1/Common.zip").arg(m_server.serverPort()); }
    // Stops listening; a URL taken before then leads nowhere.
    void Close() { m_server.close(); }

private:
    QTcpServer m_server;
};

// Asks isHidden() and not isVisible(), because a child of a window that was never shown is not
// visible even when it is the current page. It returns the first page that is not hidden, so it
// cannot tell whether a second one is showing too; navigation() checks the others itself.
QGroupBox *VisiblePage(const Setup &setup)
{
    for (QGroupBox *page : {setup.m_componentsPage, setup.m_folderPage, setup.m_progressPage}) {
        if (!page->isHidden())
            return page;
    }
    return nullptr;
}

// Renders at the fixed size of 24 by 24 and in one fixed pixel format, so that the result can be
// compared with FlagImage() by plain image equality.
QImage IconImage(const QIcon &icon)
{
    return icon.pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Converts to the same format as IconImage(), since images of different formats do not compare
// equal even when they look alike.
QImage FlagImage(const QLabel *flag)
{
    return flag->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Fills one row of g_products and adds the name to g_productNames, which stands for the brand
// file's order. The order of the calls therefore matters to placementFollowsBrandFile(). An empty
// name leaves the product out of that list, and a name used for two products is added twice. Call
// it before constructing Setup.
void SetProduct(ProductId id, const QString &name, bool isDefault = false, const QString &latest = QString(),
                const QString &installed = QString())
{
    g_products[id].name = name;
    g_products[id].isDefault = isDefault;
    g_products[id].latestVersion = latest;
    g_products[id].installedVersion = installed;
    if (!name.isEmpty())
        g_productNames.append(name);
}

} // namespace

// QtTest calls each private slot as a test. A slot whose name ends in _data supplies the rows for
// the slot of the same name without that ending, and init() and cleanup() run around every row.
class tst_Setup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void navigation_data();
    void navigation();
    void preselection_data();
    void preselection();
    void optionBoxes_data();
    void optionBoxes();
    void kindOfRunSwitchesView();
    void placementFollowsBrandFile();
    void defaultInfoLines();
    void anotherFolderSaysItMoves();
    void applyChoices_data();
    void applyChoices();
    void customChoicesCarryOver();
    void standardRunKeepsNewerInstalled();
    void removalChoosesEverything();
    void languageSwitch();
    void brandLook_data();
    void brandLook();
    void flagPerLanguage_data();
    void flagPerLanguage();
    void browse_data();
    void browse();
    void installDir_data();
    void installDir();
    void folderRefusedBeforeAnythingRuns_data();
    void folderRefusedBeforeAnythingRuns();
    void leaveDuringDownload_data();
    void leaveDuringDownload();
    void previousDuringRemovalCancelsNothing();
    void closeWhenIdle_data();
    void closeWhenIdle();

private:
    // Held by pointer so that init() can create a new guard for each row and cleanup() can end it
    // at a chosen moment.
    std::unique_ptr<SetupStateGuard> m_state;
};

// The guard is created before the state is reset and filled. Brand 1 and language 0 are the base
// that the tests count on: Rig Kit is present although no test sets it up, and the first flag is
// icon 0.
void tst_Setup::init()
{
    m_state = std::make_unique<SetupStateGuard>();
    ResetSetupState();
    ApplyBrand(1);
    SetLanguage(0);
}

void tst_Setup::cleanup()
{
    // Override cursors form a stack, and a test that ends in the middle of a run leaves its cursor
    // on it. The loop pops until none is left; otherwise the cursor check in navigation() would
    // fail in a later row.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    // Done before the comparison below, because a failing QCOMPARE returns from the function at
    // once and the guard would then outlive its row.
    m_state.reset();
    // Fails the row if a wizard, chooser or message box is still alive after the test function has
    // returned.
    QCOMPARE(QApplication::topLevelWidgets(), QWidgetList());
}

// Actions: N = Next, P = Previous, D = the manager reports done(); u/c select Uninstall/Custom.
void tst_Setup::navigation_data()
{
    QTest::addColumn<QString>("actions");
    QTest::addColumn<int>("page"); // 0 components, 1 folder, 2 progress
    QTest::addColumn<bool>("previousShown");
    QTest::addColumn<bool>("nextShown");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<bool>("progressViewShown");
    // The wizard's own counter, which is not the same as the page shown: a removal shows the
    // progress page while the counter stands at 1, because the folder page was skipped.
    QTest::addColumn<int>("pageCounter");

    QTest::newRow("start: components") << "" << 0 << false << true << false << true << 0;
    QTest::newRow("Next: folder") << "N" << 1 << true << true << false << true << 1;
    QTest::newRow("Next, Previous: components") << "NP" << 0 << false << true << false << true << 0;
    QTest::newRow("custom: folder") << "cN" << 1 << true << true << false << true << 1;
    QTest::newRow("Next twice: installing") << "NN" << 2 << true << false << true << true << 2;
    QTest::newRow("done: finished, bar hidden") << "NND" << 2 << true << false << false << false << 2;
    // Going back does not bring the progress view back; it stays hidden until the next run starts,
    // which the row after this one shows.
    QTest::newRow("finished, Previous: components") << "NNDP" << 0 << false << true << false << false << 0;
    QTest::newRow("new run after finished shows the bar") << "NNDPNN" << 2 << true << false << true << true << 2;
    // With Uninstall selected, one Next goes from the components straight to the progress page.
    // The counter goes from 0 to 1, while page index 2 is shown.
    QTest::newRow("Uninstall, Next: removing on page 1") << "uN" << 2 << true << false << true << true << 1;
    QTest::newRow("removal done") << "uND" << 2 << true << false << false << false << 1;
}

void tst_Setup::navigation()
{
    QFETCH(QString, actions);
    QFETCH(int, page);
    QFETCH(bool, previousShown);
    QFETCH(bool, nextShown);
    QFETCH(bool, busy);
    QFETCH(bool, progressViewShown);
    QFETCH(int, pageCounter);

    // The temporary folder and the server are declared before the wizard, so they are destroyed
    // after it and remain available for as long as it exists.
    auto *manager = new TestManager;
    QTemporaryDir temp;
    QVERIFY2(temp.isValid(), qPrintable(temp.errorString()));
    manager->m_tempDir = temp.filePath(QStringLiteral("HxSetupTemp"));
    // Keeps the row "uN" busy, so that D is what ends the removal in "uND".
    manager->m_finishRemoval = false;
    SilentServer server;
    QVERIFY(server.Listen());
    manager->m_downloadUrl = server.Url();
    Setup setup(manager, nullptr);

    // Plays the letters from left to right. For "NNDP" the two clicks on Next start the download,
    // D reports the end although the server never answered, and P then returns to the components
    // page.
    for (QChar action : actions) {
        switch (action.toLatin1()) {
        case 'N': setup.m_nextButton->click(); break;
        case 'P': setup.m_previousButton->click(); break;
        case 'D': emit manager->done(); break;
        case 'u': setup.m_uninstallRadio->click(); break;
        case 'c': setup.m_customRadio->click(); break;
        }
    }
    // The order has to match the page column: 0 components, 1 folder, 2 progress.
    const QList<QGroupBox *> pages{setup.m_componentsPage, setup.m_folderPage, setup.m_progressPage};
    QCOMPARE(VisiblePage(setup), pages.at(page));
    for (QGroupBox *other : pages)
        QCOMPARE(other->isHidden(), other != pages.at(page));
    // isHidden() again, as in VisiblePage(), because this window is never shown. Next has to
    // disappear during a run and stay away after it, until Previous leads back.
    QCOMPARE(!setup.m_previousButton->isHidden(), previousShown);
    QCOMPARE(!setup.m_nextButton->isHidden(), nextShown);
    QVERIFY(!setup.m_closeButton->isHidden());
    QCOMPARE(setup.m_busy, busy);
    // The wait cursor has to follow m_busy exactly: set while a run is going on and gone as soon
    // as done() arrives.
    QCOMPARE(QGuiApplication::overrideCursor() != nullptr, busy);
    QCOMPARE(!setup.m_progressView->isHidden(), progressViewShown);
    QCOMPARE(setup.m_page, pageCounter);
    // From here on an installation would finish at once and not open another download.
    manager->m_downloadUrl.clear();
    // Cancels the download that is still open before the wizard goes out of scope. The counter has
    // to be 2 because a busy removal, at 1, has no download to cancel.
    if (setup.m_busy && setup.m_page == 2)
        setup.m_previousButton->click();
}

void tst_Setup::preselection_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("latest");
    QTest::addColumn<QString>("installed");
    // The caption is the name followed by the server's version in brackets, not the installed
    // version: with 2.6 on the server and 2.5 installed it reads "Cuebox (2.6)".
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("shownInCustom");

    QTest::newRow("same version: unchecked") << "Cuebox" << "2.5" << "2.5" << "Cuebox (2.5)" << false << true;
    QTest::newRow("newer on server: checked") << "Cuebox" << "2.6" << "2.5" << "Cuebox (2.6)" << true << true;
    QTest::newRow("older on server (a replayed release): unchecked") << "Cuebox" << "2.4" << "2.5" << "Cuebox (2.4)" << false << true;
    // The parts are expected to compare as numbers, 10 being greater than 9. Compared as plain
    // text, "2.10" would come before "2.9" and the box would stay unchecked.
    QTest::newRow("2.10 is newer than 2.9: checked") << "Cuebox" << "2.10" << "2.9" << "Cuebox (2.10)" << true << true;
    // Neither version is numerically newer, yet the texts differ, and that is enough to check the
    // box. Only an exact match, as in the first row, or an older server version leaves it
    // unchecked.
    QTest::newRow("versions differ only in case: checked") << "Cuebox" << "2.5a" << "2.5A" << "Cuebox (2.5a)" << true << true;
    QTest::newRow("not installed: checked") << "Cuebox" << "2.5" << "" << "Cuebox (2.5)" << true << true;
    // With no server version there is nothing to compare, so the installed 2.5 does not uncheck
    // the box, and the caption has no brackets.
    QTest::newRow("no server version: name alone, checked") << "Cue Pro" << "" << "2.5" << "Cue Pro" << true << true;
    QTest::newRow("not named by the brand: hidden") << "" << "2.5" << "" << "" << false << false;
}

void tst_Setup::preselection()
{
    QFETCH(QString, name);
    QFETCH(QString, latest);
    QFETCH(QString, installed);
    QFETCH(QString, caption);
    QFETCH(bool, checked);
    QFETCH(bool, shownInCustom);

    // Has to come before the constructor, since the caption and the check state are compared
    // without any further step.
    SetProduct(Gridmo, name, false, latest, installed);
    Setup setup(new TestManager, nullptr);
    QCheckBox *box = setup.m_productBoxes[Gridmo];
    QCOMPARE(box->text(), caption);
    QCOMPARE(box->isChecked(), checked);
    setup.m_customRadio->click();
    // isVisibleTo() tells whether the box would appear if the wizard were shown, so the test needs
    // no window on the screen.
    QCOMPARE(box->isVisibleTo(&setup), shownInCustom);
    // Rig Kit acts as the control: the values set for Gridmo must not change its check state or
    // its caption.
    QVERIFY(setup.m_productBoxes[Rigkit]->isChecked());
    QCOMPARE(setup.m_productBoxes[Rigkit]->text(), QStringLiteral("Rig Kit"));
}

void tst_Setup::optionBoxes_data()
{
    QTest::addColumn<bool>("offerManuals");
    QTest::addColumn<bool>("offerMidi");
    QTest::addColumn<QString>("previousDir");
    // The letters have to stand in the order m, p, d, l, because optionBoxes() builds its string
    // in that order and compares the two as text.
    QTest::addColumn<QString>("shown");   // boxes shown in the custom view: m p d l (manuals, profiles, drivers, loop)
    QTest::addColumn<QString>("checked"); // of those, the checked ones

    QTest::newRow("defaults, first installation") << true << false << "" << "mpd" << "mpd";
    // A recorded earlier folder unchecks the drivers but leaves manuals and profiles checked:
    // shown "mpd", checked "mp". With MIDI on offer, its box is unchecked in the same way.
    QTest::newRow("earlier installation: drivers unchecked") << true << false << "/opt/Halvexa" << "mpd" << "mp";
    QTest::newRow("MIDI offered, first installation") << true << true << "" << "mpdl" << "mpdl";
    QTest::newRow("MIDI offered, earlier installation") << true << true << "/opt/Halvexa" << "mpdl" << "mp";
    QTest::newRow("manuals not offered: hidden") << false << false << "" << "pd" << "pd";
}

void tst_Setup::optionBoxes()
{
    QFETCH(bool, offerManuals);
    QFETCH(bool, offerMidi);
    QFETCH(QString, previousDir);
    QFETCH(QString, shown);
    QFETCH(QString, checked);

    g_offerManuals = offerManuals;
    g_offerMidi = offerMidi;
    auto *manager = new TestManager;
    // Set before the wizard is built, because the check states depend on whether this is empty.
    manager->m_previousDir = previousDir;
    Setup setup(manager, nullptr);
    setup.m_customRadio->click();
    const QList<QPair<QChar, QCheckBox *>> boxes{{'m', setup.m_manualsBox}, {'p', setup.m_profilesBox},
                                                 {'d', setup.m_driversBox}, {'l', setup.m_midiBox}};
    QString actualShown, actualChecked;
    // A box counts as checked only if it is also shown, so the check state of a hidden box does
    // not reach the result.
    for (const auto &box : boxes) {
        if (box.second->isVisibleTo(&setup)) {
            actualShown += box.first;
            if (box.second->isChecked())
                actualChecked += box.first;
        }
    }
    QCOMPARE(actualShown, shown);
    QCOMPARE(actualChecked, checked);
    QCOMPARE(setup.m_midiBox->text(), QStringLiteral("LoopBe1 (Virtual MIDI Driver)"));
}

void tst_Setup::kindOfRunSwitchesView()
{
    SetProduct(Cuebox, QStringLiteral("Cuebox"), true);
    SetProduct(Vizo, QStringLiteral("Vizo"));
    Setup setup(new TestManager, nullptr);
    const QList<QCheckBox *> shownBoxes{setup.m_productBoxes[Cuebox], setup.m_productBoxes[Vizo],
                                        setup.m_productBoxes[Rigkit], setup.m_manualsBox,
                                        setup.m_profilesBox, setup.m_driversBox};
    // Checks one view completely: the info text and the boxes exclude each other. A failing check
    // leaves this lambda but not the test function, so the views after it are still tried.
    const auto checkView = [&](bool custom) {
        QCOMPARE(setup.m_defaultInfo->isVisibleTo(&setup), !custom);
        for (QCheckBox *box : shownBoxes)
            QCOMPARE(box->isVisibleTo(&setup), custom);
        // Stagel has no name here and MIDI is not on offer, so neither box may appear, not even in
        // the custom view.
        for (QCheckBox *box : {setup.m_productBoxes[Stagel], setup.m_midiBox})
            QVERIFY(!box->isVisibleTo(&setup));
    };
    checkView(false);
    // Changed while the boxes are hidden, and checked again only after three switches of the view,
    // so a view that set its boxes anew would be noticed.
    setup.m_productBoxes[Vizo]->setChecked(false);
    setup.m_customRadio->click();
    checkView(true);
    setup.m_uninstallRadio->click();
    checkView(false);
    setup.m_customRadio->click();
    QVERIFY2(!setup.m_productBoxes[Vizo]->isChecked(), "switching views keeps the check states");
    setup.m_defaultRadio->click();
    checkView(false);
}

void tst_Setup::placementFollowsBrandFile()
{
    SetProduct(Vizo, QStringLiteral("Vizo"));
    SetProduct(Cuebox, QStringLiteral("Cuebox"));
    // A name that matches no product must leave out a box without upsetting the placement of the
    // names after it.
    g_productNames.append(QStringLiteral("Nothing by this name"));
    SetProduct(Stagel, QStringLiteral("Stage Twin"));
    // Two products share one caption. Both need a box of their own, one below the other, so a
    // lookup by name must not stop at the first match.
    SetProduct(Stagel2, QStringLiteral("Stage Twin"));
    Setup setup(new TestManager, nullptr);
    setup.m_customRadio->click();
    // Positions are settled by the layout once the window is shown; before that, comparing x and y
    // would mean nothing.
    setup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&setup));

    const QList<QCheckBox *> column{setup.m_productBoxes[Vizo], setup.m_productBoxes[Cuebox],
                                    setup.m_productBoxes[Stagel], setup.m_productBoxes[Stagel2]};
    // The same x and a growing y prove a single column in the order in which the names were added:
    // Vizo, Cuebox, Stagel, Stagel2.
    for (int i = 0; i < column.size(); ++i) {
        QVERIFY2(column.at(i)->isVisible(), qPrintable(column.at(i)->text()));
        QCOMPARE(column.at(i)->x(), column.first()->x());
        if (i > 0)
            QVERIFY2(column.at(i)->y() > column.at(i - 1)->y(), qPrintable(column.at(i)->text()));
    }
    // Rig Kit heads the option column, beside the applications.
    QCOMPARE(setup.m_productBoxes[Rigkit]->y(), column.first()->y());
    QVERIFY(setup.m_productBoxes[Rigkit]->x() > column.first()->x());
    QVERIFY(setup.m_manualsBox->y() > setup.m_productBoxes[Rigkit]->y());
}

void tst_Setup::defaultInfoLines()
{
    // The list follows the order of the applications, not the brand file's.
    SetProduct(Gridmo, QStringLiteral("Grid B"), true);
    // Added after Gridmo but expected before it, which is what tells the table order from the
    // brand file's order.
    SetProduct(Cuebox, QStringLiteral("Cue A"), true);
    SetProduct(Stagel, QStringLiteral("Not default"), false);
    Setup setup(new TestManager, nullptr);
    // An empty line, the heading, an empty line, one line for each default product, an empty line
    // and the closing sentence. Splitting the label at the line breaks compares them one by one,
    // so an extra blank line also fails.
    const QStringList expected{QString(), GetText(860) + QStringLiteral(" :"), QString(), QStringLiteral("- Cue A"),
                               QStringLiteral("- Grid B"), QString(), GetText(861) + QLatin1Char('.')};
    QCOMPARE(setup.m_defaultInfo->text().split(QLatin1Char('\n')), expected);
    // The expected list is built from the same texts as the label, so two missing texts would
    // match each other unnoticed without this check.
    QVERIFY(!GetText(860).isEmpty() && !GetText(861).isEmpty());
}

// An older version on the server is installed only when the user checks it on the custom page.
void tst_Setup::standardRunKeepsNewerInstalled()
{
    // Both products are defaults, but for Cuebox the server has 2.4 against 2.5 installed, while
    // Stagel goes from 2.0 to 3.0. Only Stagel may be listed and installed.
    SetProduct(Cuebox, QStringLiteral("Cuebox"), true, QStringLiteral("2.4"), QStringLiteral("2.5"));
    SetProduct(Stagel, QStringLiteral("Stagel"), true, QStringLiteral("3.0"), QStringLiteral("2.0"));
    auto *manager = new TestManager;
    Setup setup(manager, nullptr);
    setup.m_defaultRadio->click();
    QVERIFY(!setup.m_defaultInfo->text().contains(QStringLiteral("- Cuebox")));
    QVERIFY(setup.m_defaultInfo->text().contains(QStringLiteral("- Stagel")));
    // The first click leads to the folder page and the second starts the installation. Most
    // installing tests here use this pair.
    setup.m_nextButton->click();
    setup.m_nextButton->click();
    QCOMPARE(manager->m_installs, 1);
    // Looks at the first two entries only, Cuebox and Stagel; Rig Kit further down the list is not
    // the subject here.
    QCOMPARE(manager->m_installedProducts.mid(0, 2), (QStringList{QString(), QStringLiteral("Stagel")}));
}

void tst_Setup::applyChoices_data()
{
    QTest::addColumn<bool>("custom");
    QTest::addColumn<QString>("unchecked"); // boxes the user unchecks: c s v r (Cuebox, Stagel, Vizo, Rig Kit), m p d
    // One entry per product in table order. applyChoices() replaces the Stagel entry for the
    // standard run.
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<bool>("installApps");
    QTest::addColumn<QString>("options"); // chosen options: m p d l

    const QString cue = QStringLiteral("Cuebox"), stagel = QStringLiteral("Stagel"), vizo = QStringLiteral("Vizo");
    const QString rig = QStringLiteral("Rig Kit");
    // The boxes for Cuebox and the three options are unchecked, yet all four are expected in the
    // result: a standard run goes by the defaults and the offers, not by the boxes.
    QTest::newRow("standard: defaults and Rig Kit, offered options on")
        << false << "cmpd" << QStringList{cue, "", "", "", "", "", rig} << true << "mpd";
    // Unchecking s and m leaves Cuebox, Vizo and Rig Kit as products and p and d as options.
    QTest::newRow("custom: checked boxes only")
        << true << "sm" << QStringList{cue, "", "", "", "", vizo, rig} << true << "pd";
    QTest::newRow("custom: only Rig Kit still fetches the common packages")
        << true << "csv" << QStringList{"", "", "", "", "", "", rig} << true << "mpd";
    QTest::newRow("custom: nothing checked")
        << true << "csvrmpd" << QStringList{"", "", "", "", "", "", ""} << false << "";
}

void tst_Setup::applyChoices()
{
    QFETCH(bool, custom);
    QFETCH(QString, unchecked);
    QFETCH(QStringList, selected);
    QFETCH(bool, installApps);
    QFETCH(QString, options);

    SetProduct(Cuebox, QStringLiteral("Cuebox"), true);
    SetProduct(Stagel, QStringLiteral("Stagel"));
    SetProduct(Vizo, QStringLiteral("Vizo"));
    // A leftover from before the run shows how the two kinds differ: the custom run has to clear
    // it, because the Stagel box is unchecked, while the standard run leaves it in place.
    g_products[Stagel].selectedName = QStringLiteral("from an earlier run");
    auto *manager = new TestManager;
    Setup setup(manager, nullptr);
    (custom ? setup.m_customRadio : setup.m_defaultRadio)->click();
    const QList<QPair<QChar, QCheckBox *>> boxes{
        {'c', setup.m_productBoxes[Cuebox]}, {'s', setup.m_productBoxes[Stagel]}, {'v', setup.m_productBoxes[Vizo]},
        {'r', setup.m_productBoxes[Rigkit]}, {'m', setup.m_manualsBox}, {'p', setup.m_profilesBox},
        {'d', setup.m_driversBox}};
    // Comes after the click on the radio button, so that the unchecking is the last change before
    // Next.
    for (const auto &box : boxes) {
        if (unchecked.contains(box.first))
            box.second->setChecked(false);
    }
    setup.m_nextButton->click();
    setup.m_nextButton->click();
    QCOMPARE(manager->m_installs, 1);

    if (!custom)
        selected[Stagel] = QStringLiteral("from an earlier run"); // the standard run keeps what it does not choose
    QCOMPARE(manager->m_installedProducts, selected);
    QCOMPARE(g_installApps, installApps);
    QCOMPARE(g_installManuals, options.contains('m'));
    QCOMPARE(g_installProfiles, options.contains('p'));
    QCOMPARE(g_installDrivers, options.contains('d'));
    QVERIFY2(!g_installMidi, "an option that is not offered keeps its start value");
}

// Two runs on one manager. The custom run leaves Gridmo and Rig Kit selected; the standard run
// then adds the default Cuebox and keeps Gridmo, although Gridmo is not a default. Vizo, unchecked
// in the first run, stays out of both.
void tst_Setup::customChoicesCarryOver()
{
    SetProduct(Cuebox, QStringLiteral("Cuebox"), true);
    SetProduct(Gridmo, QStringLiteral("Gridmo"));
    SetProduct(Vizo, QStringLiteral("Vizo"));
    g_offerManuals = false;
    auto *manager = new TestManager;
    Setup setup(manager, nullptr);
    setup.m_customRadio->click();
    setup.m_productBoxes[Cuebox]->setChecked(false);
    setup.m_productBoxes[Vizo]->setChecked(false);
    setup.m_nextButton->click();
    setup.m_nextButton->click();
    QCOMPARE(manager->m_installedProducts, (QStringList{"", "", "", "Gridmo", "", "", "Rig Kit"}));

    // The first run has already ended within its click, so Previous leads back to the components
    // page and cancels nothing.
    setup.m_previousButton->click();
    setup.m_defaultRadio->click();
    setup.m_nextButton->click();
    setup.m_nextButton->click();
    QCOMPARE(manager->m_installs, 2);
    QCOMPARE(manager->m_installedProducts, (QStringList{"Cuebox", "", "", "Gridmo", "", "", "Rig Kit"}));
    QVERIFY2(g_installManuals, "manuals not offered: the start value stays");
}

// Choosing a folder other than the recorded one tells the user that the earlier installation moves.
void tst_Setup::anotherFolderSaysItMoves()
{
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    const QString earlier = dir.filePath(QStringLiteral("Halvexa"));
    QVERIFY(QDir().mkdir(earlier));
    auto *manager = new TestManager;
    // The recorded folder and the current one start out equal, which is the case without a notice.
    manager->m_previousDir = earlier;
    manager->SetInstallDir(earlier);
    Setup setup(manager, nullptr);
    QVERIFY(setup.m_moveNotice->isHidden());

    // Setting the text alone has to update the notice, without a click on Next, so the user sees
    // it while typing.
    setup.m_folderNameEdit->setText(QStringLiteral("Elsewhere"));
    QVERIFY(!setup.m_moveNotice->isHidden());
    QCOMPARE(setup.m_moveNotice->text(), GetText(856).arg(earlier));

    // Returning to the recorded name has to withdraw the notice, so it follows the present path
    // and not the fact that something was edited.
    setup.m_folderNameEdit->setText(QStringLiteral("Halvexa"));
    QVERIFY(setup.m_moveNotice->isHidden());
}

// A removal takes every product that has a name, whatever its box says: Cuebox is unchecked on the
// custom view and still selected. Products without a name keep an empty entry.
void tst_Setup::removalChoosesEverything()
{
    SetProduct(Cuebox, QStringLiteral("Cuebox"), true);
    SetProduct(SkyVo, QStringLiteral("SkyVo"));
    auto *manager = new TestManager;
    Setup setup(manager, nullptr);
    setup.m_customRadio->click();
    setup.m_productBoxes[Cuebox]->setChecked(false);
    setup.m_uninstallRadio->click();
    // One click is enough, because a removal has no folder page.
    setup.m_nextButton->click();
    QCOMPARE(manager->m_uninstalls, 1);
    QCOMPARE(manager->m_installs, 0);
    QStringList selected;
    for (const ProductInfo &product : g_products)
        selected.append(product.selectedName);
    QCOMPARE(selected, (QStringList{"Cuebox", "", "", "", "SkyVo", "", "Rig Kit"}));
    QCOMPARE(setup.m_statusLabel->text(), QStringLiteral("removed"));
}

void tst_Setup::languageSwitch()
{
    SetProduct(Cuebox, QStringLiteral("Cuebox"), true, QStringLiteral("2.5"));
    Setup setup(new TestManager, nullptr);
    // Stands for a message from the manager. Switching the language must not touch it, which is
    // checked at the end.
    setup.m_statusLabel->setText(QStringLiteral("last message"));
    QCOMPARE(setup.m_languageCombo->count(), LanguageCount);
    QCOMPARE(setup.m_languageCombo->currentIndex(), GetLanguage());
    QCOMPARE(setup.m_languageCombo->itemText(2), LanguageName(2));

    const int german = 2;
    // Kept from before the switch to prove that the texts really changed; the comparisons below
    // would also hold if both sides had stayed English.
    const QString englishDefault = GetText(758);
    setup.m_languageCombo->setCurrentIndex(german);
    QCOMPARE(GetLanguage(), german);
    QVERIFY(GetText(758) != englishDefault);
    QCOMPARE(FlagImage(setup.m_flagButton), IconImage(QIcon(setup.m_icons.at(german))));

    // Pairs the caption now on each widget with the number of the text it should show. The
    // captions are read here, after the switch.
    const QList<QPair<QString, int>> translated{
        {setup.m_defaultRadio->text(), 758}, {setup.m_customRadio->text(), 759},
        {setup.m_uninstallRadio->text(), 730}, {setup.m_manualsBox->text(), 734},
        {setup.m_profilesBox->text(), 728}, {setup.m_driversBox->text(), 733},
        {setup.m_previousButton->text(), 404}, {setup.m_nextButton->text(), 3}, {setup.m_closeButton->text(), 10}};
    for (const auto &caption : translated)
        QCOMPARE(caption.first, GetText(caption.second));
    QCOMPARE(setup.m_folderLabel->text(), GetText(732) + QStringLiteral(" :"));
    QVERIFY(setup.m_defaultInfo->text().contains(GetText(860)));

    // The product caption, the MIDI driver's name and the window title are not translated.
    QCOMPARE(setup.m_productBoxes[Cuebox]->text(), QStringLiteral("Cuebox (2.5)"));
    QCOMPARE(setup.m_midiBox->text(), QStringLiteral("LoopBe1 (Virtual MIDI Driver)"));
    QCOMPARE(setup.windowTitle(), QStringLiteral("Install Tool"));
    QCOMPARE(setup.m_statusLabel->text(), QStringLiteral("last message"));

    // The current language again changes nothing, not even a caption changed meanwhile.
    setup.m_nextButton->setText(QStringLiteral("unchanged"));
    // Called directly, because choosing the current entry of a combo box again sends no signal.
    // The value -1 is the index Qt uses for no selection, and it has to be ignored as well.
    setup.OnLanguageChanged(german);
    setup.OnLanguageChanged(-1);
    QCOMPARE(setup.m_nextButton->text(), QStringLiteral("unchanged"));
}

void tst_Setup::brandLook_data()
{
    QTest::addColumn<bool>("notice");
    QTest::newRow("maker's notice shown") << true;
    QTest::newRow("maker's notice switched off") << false;
}

void tst_Setup::brandLook()
{
    QFETCH(bool, notice);
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    // The odd size makes the comparison below meaningful: the label has to show the logo unscaled,
    // at 48 by 16.
    QImage logo(48, 16, QImage::Format_RGB32);
    logo.fill(Qt::red);
    g_logoPath = dir.filePath(QStringLiteral("brand.png"));
    QVERIFY(logo.save(g_logoPath));
    // Three different small values show both the order of the channels and the leading zeros: 1,
    // 2, 3 must become #010203.
    g_barColor = QColor(1, 2, 3);
    g_showMakerNotice = notice;
    Setup setup(new TestManager, nullptr);

    QVERIFY2(setup.m_progressView->m_bar->styleSheet().contains(QLatin1String("background-color: #010203;")),
             qPrintable(setup.m_progressView->m_bar->styleSheet()));
    QCOMPARE(setup.m_logoLabel->pixmap(Qt::ReturnByValue).size(), logo.size());
    // The notice is the one label of the button row; the pages hold the others.
    const QList<QLabel *> rowLabels = setup.findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(rowLabels.size(), notice ? 1 : 0);
    if (notice)
        QVERIFY(!rowLabels.first()->text().isEmpty());
}

void tst_Setup::flagPerLanguage_data()
{
    QTest::addColumn<int>("language");
    // The position of the flag in m_icons. Up to Russian it equals the language number in the
    // cases tested here; after that the two part, because both kinds of Chinese share icon 10 and
    // Greek comes last, at 13.
    QTest::addColumn<int>("tile");
    QTest::newRow("Russian: own flag") << 9 << 9;
    QTest::newRow("Greek") << 10 << 13;
    QTest::newRow("Simplified Chinese") << 11 << 10;
    QTest::newRow("Traditional Chinese: the same flag") << 12 << 10;
    QTest::newRow("Korean") << 13 << 11;
    QTest::newRow("Japanese") << 14 << 12;
}

void tst_Setup::flagPerLanguage()
{
    QFETCH(int, language);
    QFETCH(int, tile);
    Setup setup(new TestManager, nullptr);
    // Checked before any icon is fetched, since at() requires an index within the list.
    QCOMPARE(setup.m_icons.size(), 20);
    QCOMPARE(FlagImage(setup.m_flagButton), IconImage(QIcon(setup.m_icons.at(0))));
    setup.m_languageCombo->setCurrentIndex(language);
    QCOMPARE(FlagImage(setup.m_flagButton), IconImage(QIcon(setup.m_icons.at(tile))));
}

void tst_Setup::browse_data()
{
    QTest::addColumn<QString>("folderName");
    QTest::addColumn<QString>("choose"); // relative to the test folder; empty: cancel
    // All results but the unchanged one end in a slash, while the field starts without one.
    // installDir() covers both forms.
    QTest::addColumn<QString>("expected"); // relative to the test folder; "*" for the field unchanged

    // Choosing the installation folder itself has to give its parent. Otherwise the folder name
    // would be added a second time and the result would be apps/Halvexa/Halvexa.
    QTest::newRow("the installation folder itself: its parent") << "Halvexa" << "apps/Halvexa" << "apps/";
    QTest::newRow("another folder: that folder") << "Halvexa" << "apps" << "apps/";
    // The comparison with the folder name respects letter case, so apps/halvexa counts as an
    // ordinary folder and the name is put below it.
    QTest::newRow("name in another letter case: that folder") << "Halvexa" << "apps/halvexa" << "apps/halvexa/";
    // The whole last part of the path has to match. A mere test of the ending would take MyHalvexa
    // for Halvexa and cut it off.
    QTest::newRow("name as the end of a longer name: that folder") << "Halvexa" << "apps/MyHalvexa" << "apps/MyHalvexa/";
#ifndef Q_OS_WIN
    // Left out on Windows, where a backslash separates folders and cannot be part of a name.
    QTest::newRow("backslash in a folder name is kept") << "Halvexa" << "a\\b" << "a\\b/";
#endif
    // An empty name must not count as a match for the chosen folder, or its parent would be taken.
    QTest::newRow("empty folder name: the folder as chosen") << "" << "apps" << "apps/";
    QTest::newRow("cancelled: field unchanged") << "Halvexa" << "" << "*";
}

void tst_Setup::browse()
{
    QFETCH(QString, folderName);
    QFETCH(QString, choose);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    for (const char *sub : {"start", "apps/Halvexa", "apps/halvexa", "apps/MyHalvexa", "a\\b"})
        QVERIFY(QDir(dir.path()).mkpath(QString::fromUtf8(sub)));
    auto *manager = new TestManager;
    manager->m_installDir = dir.filePath(QStringLiteral("start/Halvexa"));
    Setup setup(manager, nullptr);
    // The constructor splits the path: everything before the last part goes into this field, and
    // the last part becomes the folder name.
    QCOMPARE(setup.m_baseFolderEdit->text(), dir.filePath(QStringLiteral("start")));
    QVERIFY(setup.m_baseFolderEdit->isReadOnly());
    setup.m_folderNameEdit->setText(folderName);

    QString startFolder;
    // The chooser is modal, so the signal below does not return until it is closed. The timer is
    // therefore set first and fires inside the chooser's own event loop.
    QTimer::singleShot(0, [&] {
        auto *chooser = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!chooser)
            return;
        // Read before the folder is changed, to check that the chooser opened at the folder in the
        // field. If no chooser appears this stays empty and the comparison below fails.
        startFolder = chooser->directory().absolutePath();
        if (choose.isEmpty()) {
            chooser->reject();
            return;
        }
        chooser->setDirectory(dir.filePath(choose));
        // QFileDialog makes accept() protected, so the call goes through the base class, where it
        // is public.
        static_cast<QDialog *>(chooser)->accept(); // virtual: the chooser checks the folder
    });
    // The wizard opens the chooser on pressed(), so that signal is sent by itself and no full
    // click is needed.
    emit setup.m_browseButton->pressed();

    QCOMPARE(startFolder, dir.filePath(QStringLiteral("start")));
    const QString field = setup.m_baseFolderEdit->text();
    if (expected == QLatin1String("*"))
        QCOMPARE(field, dir.filePath(QStringLiteral("start")));
    else
        QCOMPARE(field, dir.filePath(expected));
}

void tst_Setup::installDir_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("installDir");

    // The base is joined to the name with exactly one slash, whether or not it ends in one; an
    // empty base therefore gives a path directly below the root.
    QTest::newRow("base and name") << "/opt/" << "Lights" << "/opt/Lights";
    QTest::newRow("base without final slash") << "/opt" << "Lights" << "/opt/Lights";
    QTest::newRow("empty base: the root") << "" << "Lights" << "/Lights";
    // Blanks, quotes and the dollar sign have to reach the manager unchanged, with nothing quoted
    // or escaped on the way.
    QTest::newRow("name with blanks and quotes") << "/opt/" << "My \"Lights\" $x" << "/opt/My \"Lights\" $x";
}

void tst_Setup::installDir()
{
    QFETCH(QString, base);
    QFETCH(QString, name);
    QFETCH(QString, installDir);

    g_brandTitle.clear(); // the manager derives it from the brand
    auto *manager = new TestManager;
    Setup setup(manager, nullptr);
    // The constructor filled the title again from brand 1, although it had been emptied just
    // before.
    QCOMPARE(g_brandTitle, QStringLiteral("Halvexa"));
    setup.m_baseFolderEdit->setText(base);
    setup.m_folderNameEdit->setText(name);
    setup.m_nextButton->click();
    setup.m_nextButton->click();
    QCOMPARE(manager->m_installs, 1);
    QCOMPARE(manager->m_installDir, installDir);
}

void tst_Setup::folderRefusedBeforeAnythingRuns_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");

    QTest::newRow("empty name") << "/opt/" << "" << "Please enter a name for the installation folder.";
    QTest::newRow("the folder above") << "/usr/local/bin/" << ".." << "The folder name cannot be \".\" or \"..\".";
    QTest::newRow("a line break") << "/opt/" << "a\nb" << "The folder name cannot contain \"/\" or control characters such as a line break.";
    // The name itself is valid here. The refusal comes from the folder's contents: it exists,
    // holds files and is not the recorded installation.
    QTest::newRow("a system folder")
        << "/usr/" << "bin" << "This folder already holds other files and is not an earlier installation. Please choose an empty or new folder.";
}

// The message is shown on the folder page, the manager is not asked for anything, and a name
// that can be used afterwards installs there.
void tst_Setup::folderRefusedBeforeAnythingRuns()
{
    QFETCH(QString, base);
    QFETCH(QString, name);
    QFETCH(QString, message);
    auto *manager = new TestManager;
    Setup setup(manager, nullptr);
    // Shown because the check on the folder page further down uses isVisible(), which needs a
    // visible window.
    setup.show();
    setup.m_nextButton->click();
    setup.m_baseFolderEdit->setText(base);
    setup.m_folderNameEdit->setText(name);
    QString shown;
    // Queued before the click, because the message box blocks inside click(). The timer runs in
    // the box's event loop, keeps its text and presses its button; without that the click would
    // not return. If no box opens, the text stays empty and the comparison fails.
    QTimer::singleShot(0, &setup, [&shown] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->buttons().first()->click();
        }
    });

    setup.m_nextButton->click();

    QCOMPARE(shown, message);
    QCOMPARE(manager->m_installs, 0);
    QVERIFY(setup.m_folderPage->isVisible());
    // The counter still stands at 1, so the refused attempt did not move the wizard on, and a
    // single Next is enough for the second try.
    QCOMPARE(setup.m_page, 1);
    setup.m_baseFolderEdit->setText(QStringLiteral("/opt/"));
    setup.m_folderNameEdit->setText(QStringLiteral("Lights"));
    setup.m_nextButton->click();
    QCOMPARE(manager->m_installs, 1);
    QCOMPARE(manager->m_installDir, QStringLiteral("/opt/Lights"));
}

void tst_Setup::leaveDuringDownload_data()
{
    QTest::addColumn<bool>("close");
    QTest::addColumn<bool>("betweenDownloads"); // the click arrives while a package is announced
    QTest::newRow("Previous: cancelled, components page") << false << false;
    QTest::newRow("Close: cancelled, window closed") << true << false;
    QTest::newRow("Previous between downloads, then Next, Next: stopped, one run, one report") << false << true;
    QTest::newRow("Close between downloads: stopped, one report") << true << true;
}

void tst_Setup::leaveDuringDownload()
{
    QFETCH(bool, close);
    QFETCH(bool, betweenDownloads);
    QTemporaryDir temp;
    QVERIFY2(temp.isValid(), qPrintable(temp.errorString()));
    SilentServer server;
    QVERIFY(server.Listen());
    auto *manager = new TestManager;
    manager->m_tempDir = temp.filePath(QStringLiteral("HxSetupTemp"));
    manager->m_downloadUrl = server.Url();
    Setup setup(manager, nullptr);
    setup.show();
    // Counts real cancellations by the downloader, to tell stopping a running download from
    // stopping between two.
    QSignalSpy canceled(&manager->m_downloader, SIGNAL(canceled()));
    QSignalSpy done(manager, SIGNAL(done()));
    QAbstractButton *leave = close ? setup.m_closeButton : setup.m_previousButton;
    bool clicked = false;
    if (betweenDownloads) {
        // The clicks arrive while the manager shows a message, with no download running: the
        // run must stop there, and no second run may start on the same manager meanwhile.
        connect(manager, &CSetupManager::message, &setup, [&] {
            // Reacts once, to the first message that arrives while no download is running. Without
            // the flag, later messages would click again.
            if (!clicked && manager->m_downloader.m_idle) {
                clicked = true;
                leave->click();
                if (!close) {
                    setup.m_nextButton->click();
                    // click() does nothing on a disabled button, so Next() is also called
                    // directly, twice, the number of steps that normally leads from the components
                    // page into a run.
                    setup.Next();
                    setup.Next();
                }
            }
        });
    }

    setup.m_nextButton->click();
    // Starts the run. In the rows between downloads, the message, the leaving and the attempts at
    // a second run all happen inside this one click.
    setup.m_nextButton->click();
    if (betweenDownloads) {
        QVERIFY(clicked);
    } else {
        // The download begins only once the event loop runs, so this waits for it. Leaving earlier
        // would test the other case, with nothing to cancel.
        QTRY_VERIFY(!manager->m_downloader.m_idle);
        QVERIFY(QFileInfo::exists(manager->m_tempDir));
        QVERIFY(setup.m_busy);
        leave->click();
    }
    // A stopped workflow finished with failure within the same call.
    QCOMPARE(done.count(), 1);
    QCOMPARE(manager->m_installs, 1);
    // Between downloads there is nothing to cancel, so the count is 0 there, although the run has
    // to stop just the same.
    QCOMPARE(canceled.count(), betweenDownloads ? 0 : 1);
    // The complete text is compared, so a second report added to the first would be noticed.
    QCOMPARE(setup.m_statusLabel->text(), GetText(738) + QStringLiteral("\n\n") + GetText(854) + QLatin1Char(' ') + GetText(855));
    QVERIFY(!setup.m_busy);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QVERIFY(manager->m_downloader.m_idle);
    QVERIFY(!QFileInfo::exists(manager->m_tempDir));
    QCOMPARE(setup.isVisible(), !close);
    if (!close) {
        QCOMPARE(VisiblePage(setup), setup.m_componentsPage);
        QCOMPARE(setup.m_page, 0);
        // Next has to be usable again after the stop, or the user could not begin another run.
        QVERIFY(setup.m_nextButton->isEnabled());
    }
    // Nothing is left queued that could start a download or end the run again.
    QCoreApplication::sendPostedEvents();
    // Delivers whatever is still queued; a late call could otherwise start a download or report
    // the end after the checks above had passed.
    QCoreApplication::processEvents();
    QCOMPARE(done.count(), 1);
    QVERIFY(manager->m_downloader.m_idle);
}

void tst_Setup::previousDuringRemovalCancelsNothing()
{
    auto *manager = new TestManager;
    // The removal stays open, so both ways of leaving are tried in the middle of it.
    manager->m_finishRemoval = false;
    Setup setup(manager, nullptr);
    QSignalSpy canceled(&manager->m_downloader, SIGNAL(canceled()));
    setup.m_uninstallRadio->click();
    setup.m_nextButton->click();
    QCOMPARE(VisiblePage(setup), setup.m_progressPage);
    // Returns to the components page while the removal is still open. Unlike in an installation,
    // the downloader must not be asked to cancel.
    setup.m_previousButton->click();
    QCOMPARE(canceled.count(), 0);
    QCOMPARE(VisiblePage(setup), setup.m_componentsPage);
    QCOMPARE(manager->m_uninstalls, 1);
    // Closing in the middle of the removal cancels nothing either.
    setup.m_nextButton->click();
    // close() returns true only if the window accepted it, so an unfinished removal does not hold
    // the wizard open.
    QVERIFY(setup.close());
    QCOMPARE(canceled.count(), 0);
}

void tst_Setup::closeWhenIdle_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Close button") << "button";
    QTest::newRow("Escape key") << "escape";
    QTest::newRow("window's close box") << "window";
}

void tst_Setup::closeWhenIdle()
{
    QFETCH(QString, how);
    QTemporaryDir temp;
    QVERIFY2(temp.isValid(), qPrintable(temp.errorString()));
    auto *manager = new TestManager;
    manager->m_tempDir = temp.filePath(QStringLiteral("HxSetupTemp"));
    // Created by hand, since no run takes place here that would make it. Its deletion can then be
    // seen at the end.
    QVERIFY(QDir().mkdir(manager->m_tempDir));
    Setup setup(manager, nullptr);
    setup.show();
    // The Escape key is sent to the window, which has to be on the screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&setup));
    QSignalSpy canceled(&manager->m_downloader, SIGNAL(canceled()));
    if (how == QLatin1String("button"))
        setup.m_closeButton->click();
    else if (how == QLatin1String("escape"))
        QTest::keyClick(&setup, Qt::Key_Escape);
    else
        QVERIFY(setup.close());
    QVERIFY(!setup.isVisible());
    QCOMPARE(canceled.count(), 0);
    // Exactly one removal for each way of closing, so the button, the key and the close box must
    // not each add a second clean-up of their own.
    QCOMPARE(manager->m_tempRemovals, 1);
    QVERIFY(!QFileInfo::exists(manager->m_tempDir));
}

int main(int argc, char *argv[])
{
    // The folder chooser must be Qt's own so that the test can answer it.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    // The wizard picks its start language from the system; the tests expect English.
    qputenv("LC_ALL", "C");
    // LANGUAGE holds a separate list of preferred languages and is emptied as well. Both variables
    // are set before the application object exists, so that nothing reads the old values first.
    qputenv("LANGUAGE", "");
    QApplication app(argc, argv);
    tst_Setup test;
    // Returns the number of failed tests, so any failure gives an exit code other than 0.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_setup.moc"
