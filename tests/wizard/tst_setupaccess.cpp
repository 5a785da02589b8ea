#include "BrandTable.h"
#include "CDlProgressBarWnd.h"
#include "CSetupManager.h"
#include "CWindowFit.h"
#include "Setup.h"
#include "SetupState.h"
#include "TextTables.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

// Starts nothing: the wizard stays busy on its progress page until the test reports done().
class IdleManager : public CSetupManager
{
public:
    IdleManager() { m_installDir = QStringLiteral("/opt/Halvexa"); }
    void Install() override { emit message(GetText(TextDownloading) + QStringLiteral(" Common")); }
    static const int TextDownloading = 739;
};

const int German = 2;

// Every application with a long version, every option, the maker's notice and a logo of the usual
// size: the widest components page there is.
void FillBrand(const QString &logoPath)
{
    const char *names[] = {"Cuebox", "Stagel", "Stagel 2", "Gridmo", "Sky-Vo", "Vizo"};
    for (int id = 0; id < KeyedProductCount; ++id) {
        g_products[id].name = QString::fromLatin1(names[id]);
        g_products[id].isDefault = true;
        g_products[id].latestVersion = QStringLiteral("2.10.13");
        g_productNames.append(g_products[id].name);
    }
    g_offerMidi = true;
    g_showMakerNotice = true;
    QImage logo(280, 120, QImage::Format_RGB32);
    logo.fill(Qt::darkCyan);
    QVERIFY(logo.save(logoPath));
    g_logoPath = logoPath;
}

// The final report of a run with missing packages: the longest message the status label shows.
QString LongReport()
{
    QString report = GetText(738) + QLatin1Char('\n');
    for (const char *file : {"Common.zip", "Manuals.zip", "Profiles.zip", "Lin/Qt.zip", "Lin/Cuebox.zip"})
        report += QStringLiteral("http://127.0.0.1:8765/Setup_install/%1\n").arg(QString::fromLatin1(file));
    return report + QStringLiteral("/home/someone/Halvexa Lighting Control Applications");
}

QString Describe(const QWidget *widget)
{
    QString text;
    if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        text = button->text();
    else if (auto *label = qobject_cast<const QLabel *>(widget))
        text = label->text().left(30);
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(widget->metaObject()->className()), text);
}

// Every shown widget lies inside the window and has at least the room its text needs.
void CheckNothingCut(const Setup &setup)
{
    const QRect inside = setup.rect();
    for (QWidget *widget : setup.findChildren<QWidget *>()) {
        if (!widget->isVisible() || widget->isWindow())
            continue;
        const QRect where(widget->mapTo(&setup, QPoint(0, 0)), widget->size());
        QVERIFY2(inside.contains(where), qPrintable(Describe(widget) + QStringLiteral(" outside the window")));
        const auto *label = qobject_cast<const QLabel *>(widget);
        const auto *button = qobject_cast<const QAbstractButton *>(widget);
        if (label && label->wordWrap()) {
            QVERIFY2(widget->height() >= label->heightForWidth(widget->width()),
                     qPrintable(Describe(widget) + QStringLiteral(" cut at the bottom")));
        } else if ((label && !label->text().isEmpty()) || (button && !button->text().isEmpty())) {
            const QSize needed = widget->minimumSizeHint();
            QVERIFY2(widget->width() >= needed.width() && widget->height() >= needed.height(),
                     qPrintable(Describe(widget) + QStringLiteral(" smaller than its text")));
        }
    }
}

void Settle()
{
    // Layout requests are posted; the window follows them in the next round.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace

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
    void sharpIcons();

private:
    QTemporaryDir m_dir;
};

void tst_SetupAccess::init()
{
    QVERIFY2(m_dir.isValid(), qPrintable(m_dir.errorString()));
    ResetSetupState();
    ApplyBrand(1);
    SetLanguage(0);
    FillBrand(m_dir.filePath(QStringLiteral("logo.png")));
}

void tst_SetupAccess::cleanup()
{
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    ResetSetupState();
    SetLanguage(0);
    QCOMPARE(QApplication::topLevelWidgets(), QWidgetList());
}

// The screens of the laptops and netbooks the installer meets, each with a 48-pixel task bar;
// the area is in the program's own pixels, as the scale factor it runs at gives them.
void tst_SetupAccess::fitsScreen_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<int>("language");

    const qreal scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qgetenv("QT_SCALE_FACTOR").toDouble() : 1.0;
    struct Screen {
        const char *name;
        QSize pixels;
    };
    QList<Screen> screens{{"1920x1080", QSize(1920, 1080)}};
    if (scale == 1.0)
        screens.append({"1024x600", QSize(1024, 600)});
    for (const Screen &screen : screens) {
        const QRect area(0, 0, qFloor(screen.pixels.width() / scale), qFloor((screen.pixels.height() - 48) / scale));
        for (int language = 0; language < LanguageCount; ++language) {
            QTest::addRow("%s at %.1f, %s", screen.name, scale, qPrintable(LanguageName(language)))
                << area << language;
        }
    }
}

void tst_SetupAccess::fitsScreen()
{
    QFETCH(QRect, area);
    QFETCH(int, language);
    auto *manager = new IdleManager;
    Setup setup(manager, nullptr);
    setup.m_languageCombo->setCurrentIndex(language);
    setup.m_fit->SetArea(area);
    setup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&setup));

    const auto checkPage = [&](const char *page, const QList<QPushButton *> &buttons) {
        Settle();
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
    setup.m_nextButton->click();
    QVERIFY(setup.m_busy);
    checkPage("progress", {setup.m_previousButton, setup.m_closeButton});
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
        if (widget->window() == &setup && (widget->focusPolicy() & Qt::TabFocus))
            QVERIFY2(!QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name).isEmpty(),
                     qPrintable(Describe(widget)));
    }
    // The icon-only buttons and the fields speak the chosen language.
    QCOMPARE(setup.m_browseButton->accessibleName(), GetText(812));
    QCOMPARE(setup.m_languageCombo->accessibleName(), GetText(810));
    QVERIFY(setup.m_flagButton->accessibleName().endsWith(LanguageName(language)));
    QCOMPARE(setup.m_folderNameEdit->accessibleName(), GetText(814));
    QCOMPARE(setup.m_baseFolderEdit->accessibleName(), GetText(813));
    QCOMPARE(setup.m_progressView->m_bar->accessibleName(), GetText(815));
    if (language != 0)
        QVERIFY(GetText(812) != QStringLiteral("Browse for a folder"));

    // The caption of the folder page labels the folder name field.
    QCOMPARE(setup.m_folderLabel->buddy(), setup.m_folderNameEdit);
    QAccessibleInterface *field = QAccessible::queryAccessibleInterface(setup.m_folderNameEdit);
    bool labelled = false;
    for (const auto &relation : field->relations(QAccessible::Label))
        labelled = labelled || relation.first->object() == setup.m_folderLabel;
    QVERIFY(labelled);

    // The bar says what it is downloading.
    setup.m_nextButton->click();
    setup.m_nextButton->click();
    QCOMPARE(setup.m_progressView->m_bar->accessibleDescription(),
             GetText(IdleManager::TextDownloading) + QStringLiteral(" Common"));
}

// Tab visits what the eye reads, row by row and column by column, and passes over the flag.
void tst_SetupAccess::tabChain()
{
    g_productNames = QStringList{QStringLiteral("Vizo"), QStringLiteral("Cuebox"), QStringLiteral("Gridmo")};
    g_products[Stagel].name.clear();
    g_products[Stagel2].name.clear();
    g_products[SkyVo].name.clear();
    Setup setup(new IdleManager, nullptr);
    setup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&setup));
    setup.m_customRadio->click();
    setup.m_customRadio->setFocus(Qt::TabFocusReason);

    const QList<QWidget *> expected{setup.m_customRadio, setup.m_productBoxes[Vizo], setup.m_productBoxes[Cuebox],
                                    setup.m_productBoxes[Gridmo], setup.m_productBoxes[Rigkit], setup.m_manualsBox,
                                    setup.m_profilesBox, setup.m_driversBox, setup.m_midiBox, setup.m_languageCombo,
                                    setup.m_nextButton, setup.m_closeButton, setup.m_customRadio};
    QList<QWidget *> visited{QApplication::focusWidget()};
    for (int i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.append(QApplication::focusWidget());
    }
    QStringList names;
    for (QWidget *widget : visited)
        names.append(Describe(widget));
    QVERIFY2(visited == expected, qPrintable(names.join(QStringLiteral(", "))));
    QCOMPARE(setup.m_flagButton->focusPolicy(), Qt::NoFocus);

    // The folder page: the folder row, then the buttons; the fixed base folder field is passed over.
    setup.m_nextButton->click();
    setup.m_browseButton->setFocus(Qt::TabFocusReason);
    const QList<QWidget *> folderChain{setup.m_folderNameEdit, setup.m_previousButton, setup.m_nextButton};
    for (QWidget *next : folderChain) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
}

// On a screen scaled by 2 the flags and the folder come from the double-size images.
void tst_SetupAccess::sharpIcons()
{
    Setup setup(new IdleManager, nullptr);
    const qreal ratio = qApp->devicePixelRatio() > 1.0 ? 2.0 : 1.0;
    QCOMPARE(setup.m_icons.size(), 20);
    for (const QPixmap &tile : setup.m_icons) {
        QCOMPARE(tile.devicePixelRatio(), ratio);
        QCOMPARE(tile.size(), QSize(32, 32) * ratio);
    }
}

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
