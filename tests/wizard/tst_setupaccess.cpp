/*
 * Drives the setup window inside a running QApplication and checks that its pages fit small
 * screens, that keyboard and screen reader can reach and read its controls, and that its icons
 * have the right resolution. QtTest calls init before and cleanup after each data row; init fills
 * shared globals, and the test then builds its own Setup on top of them. The window is given an
 * IdleManager, and a test that needs the end of a run emits done on it itself. Checks on focus and
 * on sizes need the window shown, and active where the focus is concerned, before they start.
 */
#include "CaptionRect.h"
#include "download/CDlProgressBarWnd.h"
#include "IdleManager.h"
#include "install/CSetupManager.h"
#include "SetupStateGuard.h"
#include "state/SetupState.h"
#include "tables/BrandTable.h"
#include "tables/TextTables.h"
#include "wizard/CWindowFit.h"
#include "wizard/Setup.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QtTest>

#include <memory>

namespace {

// Used as an index into the language box and as the argument of LanguageName, so it must keep step
// with the order of the languages there.
const int German = 2;


// Every application with a long name and version, every option, the maker's notice and a logo of
// the usual size: the brand file sets no limit to a name, and these are longer than any partner's.
void FillBrand(const QString &logoPath)
{
    // The position in this array is the product id, so it needs at least KeyedProductCount entries
    // in id order.
    const char *names[] = {"Show Player Professional for Touring Productions", "Show Editor", "Show Editor 2",
                           "Pixel Mapper for LED Walls and Video Screens", "Wireless Link Configuration Utility",
                           "Show Visualiser Three-Dimensional Studio Edition"};
    for (int id = 0; id < KeyedProductCount; ++id) {
        g_products[id].name = QString::fromLatin1(names[id]);
        g_products[id].isDefault = true;
        g_products[id].latestVersion = QStringLiteral("2.10.13");
        // The name is taken from g_products after it was set above, so both globals hold the same
        // text.
        g_productNames.append(g_products[id].name);
    }
    g_offerMidi = true;
    g_showMakerNotice = true;
    QImage logo(280, 120, QImage::Format_RGB32);
    logo.fill(Qt::darkCyan);
    // A failed save leaves this function here, so g_logoPath never points to a picture that was
    // not written.
    QVERIFY(logo.save(logoPath));
    g_logoPath = logoPath;
}

// The final report of a run with missing packages: the longest message the status label shows.
QString LongReport()
{
    // The text comes in the language current at the time of the call. Two calls without a change
    // of language in between return equal strings, which endOfRunFocus relies on when it compares
    // the label with a second call.
    QString report = GetText(738) + QLatin1Char('\n');
    for (const char *file : {"Common.zip", "Manuals.zip", "Profiles.zip", "Lin/Qt.zip", "Lin/Cuebox.zip"})
        report += QStringLiteral("http://127.0.0.1:8765/Setup_install/%1\n").arg(QString::fromLatin1(file));
    return report + QStringLiteral("/home/someone/Halvexa Lighting Control Applications");
}

// Names a widget in failure messages by its class and text. Labels are cut to 30 characters so
// that the long report does not flood the output; a widget that is neither a button nor a label,
// such as a line edit, gets an empty text.
QString Describe(const QWidget *widget)
{
    QString text;
    if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        text = button->text();
    else if (auto *label = qobject_cast<const QLabel *>(widget))
        text = label->text().left(30);
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(widget->metaObject()->className()), text);
}

// Every shown widget can be seen: inside the window, or inside the scrolling page once it has
// scrolled to it (or, when larger than the page, inside the page's content); and it has the room
// its text needs in the state it is shown in. Each button is measured with the focus on it.
void CheckNothingCut(Setup &setup)
{
    QScrollArea *scroll = setup.m_componentsScroll;
    for (QWidget *widget : setup.findChildren<QWidget *>()) {
        // Hidden widgets belong to other pages or states. Windows of their own, such as a popup,
        // are not laid out inside this one, and the content of the scroll area may well be larger
        // than the area that shows it.
        if (!widget->isVisible() || widget->isWindow() || widget == scroll->widget())
            continue;
        if (scroll->widget()->isAncestorOf(widget)) {
            const QSize room = scroll->viewport()->size();
            QWidget *frame = scroll->widget();
            // Only a widget that fits the viewport both ways can be asked to show whole. With a
            // viewport of 400x200, a widget of 380x60 must lie in the viewport after scrolling,
            // but one of 380x260 is too high and is checked against the page's content instead.
            if (widget->width() <= room.width() && widget->height() <= room.height()) {
                scroll->ensureWidgetVisible(widget, 0, 0);
                frame = scroll->viewport();
            }
            // Mapped after the scrolling, as scrolling moves the content and with it the widget's
            // place in the viewport.
            const QRect where(widget->mapTo(frame, QPoint(0, 0)), widget->size());
            QVERIFY2(frame->rect().contains(where), qPrintable(Describe(widget) + QStringLiteral(" out of reach")));
        } else {
            const QRect where(widget->mapTo(&setup, QPoint(0, 0)), widget->size());
            QVERIFY2(setup.rect().contains(where), qPrintable(Describe(widget) + QStringLiteral(" outside the window")));
        }
        auto *label = qobject_cast<QLabel *>(widget);
        auto *button = qobject_cast<QAbstractButton *>(widget);
        // The height a wrapping label needs depends on the width it was given, so its size hint
        // alone says nothing; heightForWidth gives the height for the present width.
        if (label && label->wordWrap()) {
            QVERIFY2(widget->height() >= label->heightForWidth(widget->width()),
                     qPrintable(Describe(widget) + QStringLiteral(" cut at the bottom")));
        } else if (label && !label->text().isEmpty()) {
            // Without wrapping, the least size of the label does not depend on its width, and both
            // directions can be compared with it.
            const QSize needed = widget->minimumSizeHint();
            QVERIFY2(widget->width() >= needed.width() && widget->height() >= needed.height(),
                     qPrintable(Describe(widget) + QStringLiteral(" smaller than its text")));
        } else if (button && !button->text().isEmpty()) {
            // The focused state is measured apart from the plain one because a style may leave the
            // caption less room when it draws the focus.
            for (bool focused : {false, true}) {
                if (focused)
                    button->setFocus(Qt::TabFocusReason);
                else
                    button->clearFocus();
                // Makes sure that the state to be measured was really reached. A button in a
                // window that is not active has no focus, so the caller must have activated the
                // window.
                QCOMPARE(button->hasFocus(), focused);
                const QRect caption = CaptionRect(button);
                // With this flag the ampersand of a shortcut is not counted: "&Next" is measured
                // as "Next", the way it is drawn.
                const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
                QVERIFY2(caption.width() >= text.width() && caption.height() >= text.height(),
                         qPrintable(Describe(button) + QStringLiteral(" cut: %1x%2 for a caption of %3x%4%5")
                                        .arg(caption.width()).arg(caption.height())
                                        .arg(text.width()).arg(text.height())
                                        .arg(focused ? QStringLiteral(", focused") : QString())));
            }
            // The second round of the loop left the focus on the button; the next widget is
            // measured without it.
            button->clearFocus();
        }
    }
}

// Shown and holding the keyboard focus, as a window the user works in.
bool ShowActive(QWidget &window)
{
    // Returns false when the window has not become active within the waiting time, so callers wrap
    // it in QVERIFY rather than go on with key presses that would reach nobody.
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// Asks the accessible interface of the field for the objects related to it as labels and looks for
// this very label among them. It is the relation that counts, not the text, so a second label with
// the same wording would not do.
bool LabelledBy(QWidget *field, QWidget *label)
{
    QAccessibleInterface *access = QAccessible::queryAccessibleInterface(field);
    for (const auto &relation : access->relations(QAccessible::Label)) {
        if (relation.first->object() == label)
            return true;
    }
    return false;
}

// To be called after a window is shown or a page changed and before any geometry is read;
// otherwise the sizes may still be those of the page before.
void Settle()
{
    // Layout requests are posted, one level of nested layouts at a time; the window follows them.
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents();
}

} // namespace

// Fixture of the tests below. A slot ending in _data fills the table for the slot of the same
// name, which QtTest then runs once for each row, with init and cleanup around every row.
class tst_SetupAccess : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fitsScreen_data();
    void fitsScreen();
    void accessibleNames_data();
    void accessibleNames();
    void tabChain();
    void keys_data();
    void keys();
    void endOfRunFocus();
    void sharpIcons();

private:
    // Held from init to cleanup, so each row has a guard of its own. The temporary folder beside
    // it lives as long as the fixture, and each init writes the logo there again under the same
    // name.
    std::unique_ptr<SetupStateGuard> m_state;
    QTemporaryDir m_dir;
};

// The order matters: the guard is made before any global is changed, then come the reset, the
// brand and the language, and FillBrand last, so that its values are the ones in force when a test
// builds its window. A failure here keeps the test from being run.
void tst_SetupAccess::init()
{
    m_state = std::make_unique<SetupStateGuard>();
    QVERIFY2(m_dir.isValid(), qPrintable(m_dir.errorString()));
    ResetSetupState();
    ApplyBrand(1);
    SetLanguage(0);
    FillBrand(m_dir.filePath(QStringLiteral("logo.png")));
}

void tst_SetupAccess::cleanup()
{
    // Override cursors are stacked and each restore takes off one, so a run left unfinished by a
    // test may need several rounds.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    m_state.reset();
    // The Setup of a test is a local variable and is gone by now. Any window still listed was left
    // behind by the test, and would disturb the focus and activation of the next one.
    QCOMPARE(QApplication::topLevelWidgets(), QWidgetList());
}

// The screens of the laptops and netbooks the installer meets, each with a 48-pixel task bar;
// the area is in the program's own pixels, as the scale factor it runs at gives them.
void tst_SetupAccess::fitsScreen_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<int>("language");

    // Without the variable the areas equal the screen sizes less the task bar. With a factor of
    // 1.5, the screen of 1366x768 gives 1366 / 1.5 = 910 after rounding down, and (768 - 48) / 1.5
    // = 480.
    const qreal scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qgetenv("QT_SCALE_FACTOR").toDouble() : 1.0;
    struct Screen {
        const char *name;
        QSize pixels;
    };
    const QList<Screen> screens{{"1920x1080", QSize(1920, 1080)},
                                {"1366x768", QSize(1366, 768)},
                                {"1280x1024", QSize(1280, 1024)},
                                {"1024x600", QSize(1024, 600)}};
    for (const Screen &screen : screens) {
        const QRect area(0, 0, qFloor(screen.pixels.width() / scale), qFloor((screen.pixels.height() - 48) / scale));
        // Each screen is combined with each language, as the length of the texts decides how much
        // room a page needs.
        for (int language = 0; language < LanguageCount; ++language) {
            QTest::addRow("%s at %.1f, %s", screen.name, scale, qPrintable(LanguageName(language)))
                << area << language;
        }
    }
}

// Takes one window through its pages as a user would and checks each with the same lambda. The
// steps build on one another: a page is reached only by the clicks before it.
void tst_SetupAccess::fitsScreen()
{
    QFETCH(QRect, area);
    QFETCH(int, language);
    // The pointer is kept beside the window, since the test itself ends the run later by emitting
    // done.
    auto *manager = new IdleManager;
    Setup setup(manager, nullptr);
    // Language and area are set before the window is shown, so the first geometry checked already
    // takes both into account.
    setup.m_languageCombo->setCurrentIndex(language);
    setup.m_fit->SetArea(area);
    QVERIFY(ShowActive(setup));
    Settle();
    // Shown in the middle of the area, give or take the pixels that rounding costs.
    const QRect frame = setup.frameGeometry();
    // Compares the gap on one side with the gap on the other. A window 801 wide in an area 1366
    // wide leaves 282 on the left and 283 on the right, a difference of 1, which passes.
    QVERIFY2(qAbs((frame.left() - area.left()) - (area.right() - frame.right())) <= 2
                 && qAbs((frame.top() - area.top()) - (area.bottom() - frame.bottom())) <= 2,
             qPrintable(QStringLiteral("window %1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width())
                            .arg(frame.height())));

    // Waits for the layout, then checks the frame, the buttons the page must offer and the fit of
    // every visible widget. A failed check leaves only the lambda, not the test around it.
    const auto checkPage = [&](const char *page, const QList<QPushButton *> &buttons) {
        Settle();
        // Checked again on each page, because new content can make the window grow after it was
        // placed. The frame counts here, with its title bar, not just the inner area.
        QVERIFY2(area.contains(setup.frameGeometry()),
                 qPrintable(QStringLiteral("%1: window %2,%3 %4x%5").arg(QString::fromLatin1(page))
                                .arg(setup.frameGeometry().x()).arg(setup.frameGeometry().y())
                                .arg(setup.frameGeometry().width()).arg(setup.frameGeometry().height())));
        for (QPushButton *button : buttons)
            QVERIFY2(button->isVisible() && button->isEnabled(),
                     qPrintable(QString::fromLatin1(page) + QLatin1Char(' ') + button->text()));
        CheckNothingCut(setup);
    };
    checkPage("standard", {setup.m_nextButton, setup.m_closeButton});
    setup.m_customRadio->click();
    checkPage("custom", {setup.m_nextButton, setup.m_closeButton});
    setup.m_nextButton->click();
    checkPage("folder", {setup.m_previousButton, setup.m_nextButton, setup.m_closeButton});
    // The second Next starts the run, and m_busy proves that the page checked next is that of a
    // run under way.
    setup.m_nextButton->click();
    QVERIFY(setup.m_busy);
    checkPage("progress", {setup.m_previousButton, setup.m_closeButton});
    // The long message is set before the run ends, so the last page is measured with the most text
    // it has to hold.
    setup.ShowMessage(LongReport());
    emit manager->done();
    checkPage("finished", {setup.m_previousButton, setup.m_closeButton});
}

void tst_SetupAccess::accessibleNames_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("English") << 0;
    QTest::newRow("German") << German;
}

void tst_SetupAccess::accessibleNames()
{
    QFETCH(int, language);
    // The window is not shown in this test: names, roles and relations have to be there as soon as
    // it is built, on the pages not yet visited too.
    Setup setup(new IdleManager, nullptr);
    setup.m_languageCombo->setCurrentIndex(language);
    setup.m_customRadio->click();

    const QList<QWidget *> controls{
        setup.m_defaultRadio, setup.m_customRadio, setup.m_uninstallRadio, setup.m_productBoxes[Cuebox],
        setup.m_productBoxes[Rigkit], setup.m_manualsBox, setup.m_midiBox, setup.m_flagButton,
        setup.m_languageCombo, setup.m_browseButton, setup.m_baseFolderEdit, setup.m_folderNameEdit,
        setup.m_progressView->m_bar, setup.m_previousButton, setup.m_nextButton, setup.m_closeButton};
    for (QWidget *control : controls) {
        QAccessibleInterface *access = QAccessible::queryAccessibleInterface(control);
        QVERIFY2(access && !access->text(QAccessible::Name).isEmpty(), qPrintable(Describe(control)));
    }
    // Every control that takes the focus is in the list above or has a text of its own.
    for (QWidget *widget : setup.findChildren<QWidget *>()) {
        // Comparing the window leaves out widgets in popups. The flag is tested as a bit, since
        // StrongFocus and WheelFocus contain TabFocus as well.
        if (widget->window() == &setup && (widget->focusPolicy() & Qt::TabFocus))
            QVERIFY2(!QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name).isEmpty(),
                     qPrintable(Describe(widget)));
    }
    // The icon-only buttons and the fields speak the chosen language.
    QCOMPARE(setup.m_browseButton->accessibleName(), GetText(812));
    QCOMPARE(setup.m_languageCombo->accessibleName(), GetText(810));
    QCOMPARE(setup.m_folderNameEdit->accessibleName(), GetText(814));
    QCOMPARE(setup.m_baseFolderEdit->accessibleName(), GetText(813));
    QCOMPARE(setup.m_progressView->m_bar->accessibleName(), GetText(815));
    // The comparisons above would also hold if the language had never changed, as both sides would
    // be English. This one proves that the text really differs.
    if (language != 0)
        QVERIFY(GetText(812) != QStringLiteral("Browse for a folder"));

    // The caption of the folder page labels the folder name field, and a label the language box,
    // whose own name screen readers on Linux drop.
    QVERIFY(LabelledBy(setup.m_folderNameEdit, setup.m_folderLabel));
    QVERIFY(LabelledBy(setup.m_languageCombo, setup.m_languageLabel));
    QCOMPARE(setup.m_languageLabel->text(), GetText(810));

    // The flag and the logo are pictures with names: the language and the brand.
    for (QLabel *picture : {setup.m_flagButton, setup.m_logoLabel}) {
        QAccessibleInterface *access = QAccessible::queryAccessibleInterface(picture);
        QCOMPARE(access->role(), QAccessible::Graphic);
        QVERIFY2(!access->text(QAccessible::Name).isEmpty(), qPrintable(Describe(picture)));
    }
    // Only the end is compared, so the name may have words in front of the language.
    QVERIFY(setup.m_flagButton->accessibleName().endsWith(LanguageName(language)));
    QCOMPARE(setup.m_logoLabel->accessibleName(), g_brandTitle);

    // The parent folder is changed only through Browse, but it can be reached and read.
    QVERIFY(setup.m_baseFolderEdit->isEnabled() && setup.m_baseFolderEdit->isReadOnly());
    QVERIFY(setup.m_baseFolderEdit->focusPolicy() & Qt::TabFocus);

    // The bar says what it is downloading.
    setup.m_nextButton->click();
    // The first Next opened the folder page, this one starts the run.
    setup.m_nextButton->click();
    QCOMPARE(setup.m_progressView->m_bar->accessibleDescription(),
             GetText(IdleManager::TextDownloading) + QStringLiteral(" Common"));
}

// Tab visits what the eye reads, row by row and column by column, and passes over the flag.
void tst_SetupAccess::tabChain()
{
    // Done before the window is built. The expected chain below has the boxes in the order of this
    // list, Vizo, Cuebox, Gridmo, and none for the three products whose names are cleared.
    g_productNames = QStringList{g_products[Vizo].name, g_products[Cuebox].name, g_products[Gridmo].name};
    g_products[Stagel].name.clear();
    g_products[Stagel2].name.clear();
    g_products[SkyVo].name.clear();
    Setup setup(new IdleManager, nullptr);
    setup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&setup));
    setup.m_customRadio->click();
    setup.m_customRadio->setFocus(Qt::TabFocusReason);

    // The chain ends where it began, which also proves that Tab wraps round. Its 13 entries take
    // 12 key presses, as the first is the focus set above.
    const QList<QWidget *> expected{setup.m_customRadio, setup.m_productBoxes[Vizo], setup.m_productBoxes[Cuebox],
                                    setup.m_productBoxes[Gridmo], setup.m_productBoxes[Rigkit], setup.m_manualsBox,
                                    setup.m_profilesBox, setup.m_driversBox, setup.m_midiBox, setup.m_languageCombo,
                                    setup.m_nextButton, setup.m_closeButton, setup.m_customRadio};
    QList<QWidget *> visited{QApplication::focusWidget()};
    for (int i = 1; i < expected.size(); ++i) {
        // The key goes to whichever widget has the focus now, so one wrong stop shifts the rest of
        // the walk.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.append(QApplication::focusWidget());
    }
    QStringList names;
    for (QWidget *widget : visited)
        names.append(Describe(widget));
    // Compared only after the whole walk, so that a failure prints the full order and not just the
    // first wrong stop.
    QVERIFY2(visited == expected, qPrintable(names.join(QStringLiteral(", "))));
    QCOMPARE(setup.m_flagButton->focusPolicy(), Qt::NoFocus);

    // The folder page: the folder row, then the buttons.
    setup.m_nextButton->click();
    // The page opens with the focus in the name field, so the walk is started from Browse by hand
    // to cover the whole row.
    setup.m_browseButton->setFocus(Qt::TabFocusReason);
    const QList<QWidget *> folderChain{setup.m_baseFolderEdit, setup.m_folderNameEdit, setup.m_previousButton,
                                       setup.m_nextButton};
    for (QWidget *next : folderChain) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
}

// The pages a key is tried on, each entered as the user does.
enum class Page { Components, Custom, Folder, Running, Finished };
// Needed for Page to be used as a column of the table and fetched from it.
Q_DECLARE_METATYPE(Page)

void tst_SetupAccess::keys_data()
{
    QTest::addColumn<Page>("page");
    QTest::addColumn<QString>("focus"); // object name given below; empty: the page's first focus
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("expected"); // the page shown afterwards, "closed", "chooser" or "toggled"

    // Plain int copies, because the column holds int and the stream operator must be given that
    // very type; keys turns the value back into a Qt::Key.
    const int enter = Qt::Key_Enter, ret = Qt::Key_Return, space = Qt::Key_Space, escape = Qt::Key_Escape;
    QTest::newRow("components: Return on the first focus goes on") << Page::Components << "" << ret << "folder";
    QTest::newRow("components: Enter on a radio button goes on") << Page::Components << "custom" << enter << "folder";
    QTest::newRow("components: Return on the language box goes on") << Page::Components << "language" << ret << "folder";
    QTest::newRow("components: Space on Next goes on") << Page::Components << "next" << space << "folder";
    QTest::newRow("components: Return on Close closes") << Page::Components << "close" << ret << "closed";
    QTest::newRow("components: Escape closes") << Page::Components << "" << escape << "closed";
    QTest::newRow("custom: Return on a check box goes on") << Page::Custom << "cuebox" << ret << "folder";
    QTest::newRow("custom: Space on a check box ticks it") << Page::Custom << "cuebox" << space << "toggled";
    QTest::newRow("folder: Return in the name field goes on") << Page::Folder << "" << ret << "progress";
    // From Browse the first Tab reaches the parent folder field and the second the name field, as
    // tabChain checks. Return must then mean Next, although a push button had the focus before.
    QTest::newRow("folder: Return in the name field after Tab passed Browse")
        << Page::Folder << "browse,tab,tab" << ret << "progress";
    QTest::newRow("folder: Enter in the parent folder field goes on") << Page::Folder << "parent" << enter << "progress";
    QTest::newRow("folder: Return on Browse browses") << Page::Folder << "browse" << ret << "chooser";
    QTest::newRow("folder: Space on Browse browses") << Page::Folder << "browse" << space << "chooser";
    QTest::newRow("folder: Return on Previous goes back") << Page::Folder << "previous" << ret << "components";
    QTest::newRow("folder: Escape closes") << Page::Folder << "" << escape << "closed";
    QTest::newRow("running: Return on the status text does nothing") << Page::Running << "" << ret << "progress";
    QTest::newRow("running: Escape closes") << Page::Running << "" << escape << "closed";
    QTest::newRow("finished: Return on the report does nothing") << Page::Finished << "" << ret << "progress";
    QTest::newRow("finished: Space on Previous goes back") << Page::Finished << "previous" << space << "components";
}

// Return in a field, on a radio button or on a check box means Next wherever Next is there; a
// focused push button is pressed by Return or Space; Escape closes.
void tst_SetupAccess::keys()
{
    QFETCH(Page, page);
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(QString, expected);

    auto *manager = new IdleManager;
    Setup setup(manager, nullptr);
    QVERIFY(ShowActive(setup));
    QCOMPARE(QApplication::focusWidget(), setup.m_defaultRadio);
    // The arrow key moves both the focus and the choice to the next radio button. Rows for later
    // pages stay with the standard choice, which the comparison below checks as well.
    if (page == Page::Custom)
        QTest::keyClick(setup.m_defaultRadio, Qt::Key_Right);
    QCOMPARE(setup.m_customRadio->isChecked(), page == Page::Custom);
    // Relies on the order of the enumerators: Finished is past Folder and Running, so it goes
    // through both of these steps before the run is ended below.
    if (page >= Page::Folder) {
        setup.m_nextButton->click();
        QCOMPARE(QApplication::focusWidget(), setup.m_folderNameEdit);
    }
    if (page >= Page::Running) {
        setup.m_nextButton->click();
        QVERIFY(setup.m_busy);
        QCOMPARE(QApplication::focusWidget(), setup.m_statusLabel);
    }
    if (page == Page::Finished)
        emit manager->done();

    const QHash<QString, QWidget *> named{
        {QStringLiteral("custom"), setup.m_customRadio}, {QStringLiteral("language"), setup.m_languageCombo},
        {QStringLiteral("next"), setup.m_nextButton}, {QStringLiteral("close"), setup.m_closeButton},
        {QStringLiteral("cuebox"), setup.m_productBoxes[Cuebox]}, {QStringLiteral("parent"), setup.m_baseFolderEdit},
        {QStringLiteral("browse"), setup.m_browseButton}, {QStringLiteral("previous"), setup.m_previousButton}};
    // Carried out from left to right. An empty string yields no steps and leaves the focus where
    // the page put it.
    for (const QString &step : focus.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (step == QLatin1String("tab"))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        else
            named.value(step)->setFocus(Qt::TabFocusReason);
    }
    // Taken after the focus steps and right before the key, so that only the key itself can count
    // as a toggle.
    const bool checked = setup.m_productBoxes[Cuebox]->isChecked();

    bool chooser = false;
    // Set up before the key is sent, since a modal chooser may run an event loop of its own and
    // keep keyClick from returning. The timer then fires inside that loop and closes the dialog.
    // Other modal windows are closed too, but do not count as a chooser.
    QTimer::singleShot(0, [&chooser] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            chooser = qobject_cast<QFileDialog *>(modal) != nullptr;
            modal->close();
        }
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    // Gives the timer its turn if no dialog opened, while the variable it refers to still exists.
    QTest::qWait(0);

    // The order of the tests decides. Space on the Cuebox box leaves the components page on show,
    // so the toggle must be looked at before the pages, or the outcome would be "components". The
    // running and the finished state share a page and both give "progress".
    QString outcome = QStringLiteral("nothing");
    if (!setup.isVisible())
        outcome = QStringLiteral("closed");
    else if (chooser)
        outcome = QStringLiteral("chooser");
    else if (setup.m_productBoxes[Cuebox]->isChecked() != checked)
        outcome = QStringLiteral("toggled");
    else if (!setup.m_componentsPage->isHidden())
        outcome = QStringLiteral("components");
    else if (!setup.m_folderPage->isHidden())
        outcome = QStringLiteral("folder");
    else if (!setup.m_progressPage->isHidden())
        outcome = QStringLiteral("progress");
    QCOMPARE(outcome, expected);
}

// The end of a run moves the focus to the report, so that a screen reader reads it.
void tst_SetupAccess::endOfRunFocus()
{
    auto *manager = new IdleManager;
    Setup setup(manager, nullptr);
    QVERIFY(ShowActive(setup));
    setup.m_nextButton->click();
    setup.m_nextButton->click();
    // The start of the run has already put the focus on the status label. It is moved away first,
    // or the comparison below would pass without the end of the run doing anything.
    setup.m_closeButton->setFocus(Qt::TabFocusReason);
    setup.ShowMessage(LongReport());
    emit manager->done();
    QCOMPARE(QApplication::focusWidget(), setup.m_statusLabel);
    QAccessibleInterface *report = QAccessible::queryAccessibleInterface(setup.m_statusLabel);
    // The name must be the whole report, with every line.
    QCOMPARE(report->text(QAccessible::Name), LongReport());
    QVERIFY(report->state().focused);
}

// On a screen scaled by 2 the flags and the folder come from the double-size images.
void tst_SetupAccess::sharpIcons()
{
    Setup setup(new IdleManager, nullptr);
    // Any ratio above 1 calls for the double-size images: at 1.5 a tile must still report a ratio
    // of 2.
    const qreal ratio = qApp->devicePixelRatio() > 1.0 ? 2.0 : 1.0;
    QCOMPARE(setup.m_icons.size(), 20);
    for (const QPixmap &tile : setup.m_icons) {
        QCOMPARE(tile.devicePixelRatio(), ratio);
        // The size of a pixmap is in device pixels, so a tile is 32x32 at ratio 1 and 64x64 at
        // ratio 2, while it takes up the same room on the page.
        QCOMPARE(tile.size(), QSize(32, 32) * ratio);
    }
}

// Written out instead of using the QtTest macro because of the order: the scaling attributes have
// to be set before the application object exists, and the locale variables before InitLanguage
// runs.
int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);
    qputenv("LC_ALL", "C");
    qputenv("LANGUAGE", "");
    QApplication app(argc, argv);
    InitLanguage();
    tst_SetupAccess test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_setupaccess.moc"
