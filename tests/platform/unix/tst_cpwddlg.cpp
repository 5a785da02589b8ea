/*
 * Drives a password dialog through Qt Test, checking its layout, the palette it applies, the ways
 * it closes and what it tells accessibility clients. Each test builds its own dialog on the stack,
 * so leaving the scope destroys it and is itself one of the ways of closing that are tested. The
 * application palette, the application style sheet and the current language are shared by all
 * tests, so a test that changes the palette or style sheet puts it back at its end.
 */
#include "platform/unix/CPwdDlg.h"

#include "SetupStateGuard.h"
#include "tables/TextTables.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

class tst_CPwdDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void layoutAndLook();
    void palette_data();
    void palette();
    void paletteReachesOpenWindows();
    void okCloses();
    void accessibleNames_data();
    void accessibleNames();
};

// Runs once before the tests. layoutAndLook compares with English literals, so it relies on
// language 0 being selected here.
void tst_CPwdDlg::initTestCase()
{
    InitLanguage();
    SetLanguage(0);
}

void tst_CPwdDlg::cleanup()
{
    // Qt Test calls this after each test and each data row, when the stack widgets are already
    // gone, so any top-level widget still listed was left behind.
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void tst_CPwdDlg::layoutAndLook()
{
    QWidget parent;
    CPwdDlg dialog(&parent);
    QCOMPARE(dialog.parentWidget(), &parent);
    // The mask picks out five flags and only two may be set, so a title, close button or system
    // menu hint fails the test. Flags outside the mask, such as the window type, are ignored.
    QCOMPARE(dialog.windowFlags() & (Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint
                                     | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint),
             Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint);
    // Read before show(), so the size comes from the constructor and not from a window manager.
    QCOMPARE(dialog.size(), QSize(400, 120));

    auto *layout = qobject_cast<QVBoxLayout *>(dialog.layout());
    QVERIFY(layout);
    QCOMPARE(layout->contentsMargins(), QMargins(10, 10, 10, 10));
    QCOMPARE(layout->spacing(), 10);
    QCOMPARE(layout->count(), 3);
    auto *label = qobject_cast<QLabel *>(layout->itemAt(0)->widget());
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("Please enter your admin password to continue :"));
    QCOMPARE(label->alignment(), Qt::AlignCenter);
    QCOMPARE(layout->stretch(0), 1);
    QCOMPARE(layout->itemAt(1)->widget(), dialog.m_passwordEdit);
    QCOMPARE(dialog.m_passwordEdit->echoMode(), QLineEdit::Password);
    QCOMPARE(dialog.m_passwordEdit->alignment(), Qt::AlignCenter);
    auto *buttons = qobject_cast<QHBoxLayout *>(layout->itemAt(2)->layout());
    QVERIFY(buttons);
    // A default QMargins is all zeros: the nested row adds nothing to the outer margin of 10.
    QCOMPARE(buttons->contentsMargins(), QMargins());
    QVERIFY(buttons->itemAt(0)->spacerItem());
    auto *button = qobject_cast<QPushButton *>(buttons->itemAt(1)->widget());
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("Ok"));

    dialog.show();
    // focusWidget() is null while no window of the application is active, so being exposed would
    // not be enough here.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(QApplication::focusWidget(), dialog.m_passwordEdit);
}

// The palette is set for the whole application while the dialog is open, and the one before comes
// back however it closes.
void tst_CPwdDlg::palette_data()
{
    QTest::addColumn<QString>("closedBy");
    QTest::newRow("Ok") << "ok";
    QTest::newRow("Escape") << "escape";
    // With no show() and no close, only the destructor can bring the palette back.
    QTest::newRow("never shown, destroyed") << "destroyed";
}

void tst_CPwdDlg::palette()
{
    QFETCH(QString, closedBy);
    const QPalette before = QApplication::palette();
    // The other roles are derived from this one colour, which also becomes the Window colour
    // checked at the end. WindowText is then set by hand to a value that is easy to tell from the
    // dialog's white.
    QPalette brand(QColor(240, 236, 228));
    brand.setBrush(QPalette::All, QPalette::WindowText, QColor(40, 20, 70));
    QApplication::setPalette(brand);
    {
        CPwdDlg dialog(nullptr);
        // Read straight after construction, so the dialog's colours must apply before it is shown.
        const QPalette palette = QApplication::palette();
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            QCOMPARE(palette.color(group, QPalette::Button), QColor(50, 50, 50));
            QCOMPARE(palette.color(group, QPalette::Base), QColor(75, 75, 75));
            QCOMPARE(palette.color(group, QPalette::Text), QColor(Qt::white));
            QCOMPARE(palette.color(group, QPalette::ButtonText), QColor(Qt::white));
            QCOMPARE(palette.color(group, QPalette::WindowText), QColor(Qt::white));
        }
        if (closedBy != QLatin1String("destroyed")) {
            dialog.show();
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            if (closedBy == QLatin1String("ok"))
                QTest::mouseClick(dialog.findChild<QPushButton *>(), Qt::LeftButton);
            else
                QTest::keyClick(dialog.m_passwordEdit, Qt::Key_Escape);
            QVERIFY(!dialog.isVisible());
            // The dialog is hidden but still alive here, so closing must restore the palette
            // without waiting for the destructor.
            QCOMPARE(QApplication::palette().color(QPalette::WindowText), QColor(40, 20, 70));
        }
    }
    // For the Ok and Escape rows this shows that the destructor leaves the restored palette alone;
    // for the third row it is the first check of the restoring.
    QCOMPARE(QApplication::palette().color(QPalette::WindowText), QColor(40, 20, 70));
    QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(240, 236, 228));
    QApplication::setPalette(before);
}

// A brand with dark text on a light window, styled as at start-up: while the dialog is open the
// open window's labels take its white text with its dark window, never dark text on dark; once it
// has closed they are in the brand's colours again.
void tst_CPwdDlg::paletteReachesOpenWindows()
{
    const QPalette before = QApplication::palette();
    QPalette brand(QColor(240, 236, 228));
    brand.setBrush(QPalette::All, QPalette::WindowText, QColor(40, 20, 70));
    QApplication::setPalette(brand);
    // The rule matches push buttons only, so the label's colours below still come from the
    // palette.
    qApp->setStyleSheet(QStringLiteral("QPushButton { background: #7a3fb0 }"));
    {
        QWidget window;
        auto *label = new QLabel(QStringLiteral("Downloading"), &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(40, 20, 70));
        {
            CPwdDlg dialog(&window);
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::white));
            // Compared with the application palette instead of a fixed colour, because what
            // matters is that text and window colours come from the same palette.
            QCOMPARE(label->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Window));
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            dialog.Ok();
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(40, 20, 70));
        }
        QCOMPARE(label->palette().color(QPalette::Window), QColor(240, 236, 228));
    }
    qApp->setStyleSheet(QString());
    QApplication::setPalette(before);
}

void tst_CPwdDlg::okCloses()
{
    CPwdDlg dialog(nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClicks(dialog.m_passwordEdit, QStringLiteral("pw"));
    QTest::mouseClick(dialog.findChild<QPushButton *>(), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    // Closing keeps the typed text, so code that holds the dialog can still read it afterwards.
    QCOMPARE(dialog.m_passwordEdit->text(), QStringLiteral("pw"));
}

void tst_CPwdDlg::accessibleNames_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("English") << 0;
    QTest::newRow("German") << 2;
}

// The window has no title, so the dialog and its field say in the chosen language what is asked.
void tst_CPwdDlg::accessibleNames()
{
    QFETCH(int, language);
    const SetupStateGuard restorer;
    // Set before the dialog is built, so the texts it looks up during construction are in this
    // row's language.
    SetLanguage(language);
    CPwdDlg dialog(nullptr);
    auto *label = dialog.findChild<QLabel *>();
    QCOMPARE(label->buddy(), dialog.m_passwordEdit);
    QAccessibleInterface *field = QAccessible::queryAccessibleInterface(dialog.m_passwordEdit);
    QCOMPARE(field->text(QAccessible::Name), GetText(735));
    // One relation that leads to the label is enough; others may be present.
    bool labelled = false;
    for (const auto &relation : field->relations(QAccessible::Label))
        labelled = labelled || relation.first->object() == label;
    QVERIFY(labelled);
    // Without this, two empty strings would compare equal on the next line.
    QVERIFY(!GetText(816).isEmpty());
    QCOMPARE(QAccessible::queryAccessibleInterface(&dialog)->text(QAccessible::Name), GetText(816));
    QAccessibleInterface *button = QAccessible::queryAccessibleInterface(dialog.findChild<QPushButton *>());
    QCOMPARE(button->text(QAccessible::Name), GetText(259));
    // Both sides of the name check come from GetText, so a German entry that still held the
    // English words would pass it; only this comparison catches that.
    if (language != 0)
        QVERIFY(GetText(816) != QStringLiteral("Administrator password"));
}

// Supplies main() with a QApplication, which widgets and palettes need. The moc include follows
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_CPwdDlg)
#include "tst_cpwddlg.moc"
