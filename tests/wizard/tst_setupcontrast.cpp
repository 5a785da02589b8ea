/*
 * Measures contrast in pictures of the setup window as it is painted, for several sets of brand
 * colours. Each row of the table puts its colours into the globals, applies them to the
 * application and then leads one window through its pages and states. A Sampler grabs the window
 * and notes a ratio for each text and focus ring, always from its latest picture, so a change of
 * state needs a new grab before it is measured. The ratios are judged together at the end of the
 * test.
 */
#include "CaptionRect.h"
#include "download/CDlProgressBarWnd.h"
#include "IdleManager.h"
#include "SetupStateGuard.h"
#include "startup/StartupSequence.h"
#include "state/SetupState.h"
#include "style/TextContrast.h"
#include "tables/BrandTable.h"
#include "tables/TextTables.h"
#include "wizard/Setup.h"

#ifdef Q_OS_UNIX
#include "platform/unix/CPwdDlg.h"
#endif

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QtTest>

#include <memory>

namespace {

// Filled by position in SampleBrand and in the table, so the order window, text, button, bar must
// not change.
struct Brand
{
    QColor window, text, button, bar;
};

} // namespace

// Stands between two unnamed namespaces because the macro specialises a Qt template, which cannot
// be done from inside one. The table needs it for its Brand column.
Q_DECLARE_METATYPE(Brand)

namespace {

// The colours of a brand file of the sample download server.
Brand SampleBrand(const QString &name)
{
    // In this format a value with commas is read as a list, so "12,34,56" gives three parts and a
    // colour. A missing key or another number of parts gives an invalid colour, which
    // paintedContrast refuses before it measures.
    const QSettings file(QStringLiteral(SAMPLE_BRANDS "/%1.ini").arg(name), QSettings::IniFormat);
    const auto colour = [&file](const char *key) {
        const QStringList parts = file.value(QString::fromLatin1(key)).toStringList();
        return parts.size() == 3 ? QColor(parts.at(0).toInt(), parts.at(1).toInt(), parts.at(2).toInt()) : QColor();
    };
    return {colour("BaseColor"), colour("TextColor"), colour("ButtonColor"), colour("BarColor")};
}

// What was measured, for the table the test prints and for the failure message.
struct Measure
{
    // The least ratio is kept with each entry, as texts and focus rings have different limits but
    // share one list.
    QString what;
    double ratio;
    double needed;
};

// Text drawn inside rect: each row's background is its most frequent colour, the ink the pixel
// that stands out most from the background of its row; the result is the ink against the least
// favourable background of the rows it is drawn in.
double TextContrast(const QImage &image, const QRect &rect)
{
    // Keeps the reads below inside the picture when a widget reaches past its edge.
    const QRect area = rect.intersected(image.rect());
    QVector<QColor> backgrounds;
    QColor ink;
    double strongest = 0.0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        // Counted row by row, since a background with a gradient has no single colour for the
        // whole area.
        QHash<QRgb, int> counts;
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
        QRgb most = 0;
        int mostCount = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.value() > mostCount) {
                most = it.key();
                mostCount = it.value();
            }
        }
        backgrounds.append(QColor(most));
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            // One ink colour is kept for the whole area. The softened edges of letters lie between
            // ink and background, so they stand out less than the core of a stroke and do not
            // replace it.
            const double ratio = ContrastRatio(QColor(it.key()), QColor(most));
            if (ratio > strongest) {
                strongest = ratio;
                ink = QColor(it.key());
            }
        }
    }
    // Reached when no pixel lay inside the picture. The 1.0 is below both limits, so a text
    // outside the window fails instead of passing unmeasured.
    if (!ink.isValid())
        return 1.0;
    // 21 is the highest ratio there is, black on white, so the first row with ink can only lower
    // it. With ratios of 12 in the upper rows and 5 in the lower ones the result is 5. One pixel
    // of ink is enough for a row, hence the break.
    double lowest = 21.0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (QColor(image.pixel(x, y)) == ink) {
                lowest = std::min(lowest, ContrastRatio(ink, backgrounds.at(y - area.top())));
                break;
            }
        }
    }
    return lowest;
}

// Turns a rectangle in the widget's own coordinates into those of the window, which are also those
// of the grabbed picture. The window must be an ancestor of the widget.
QRect RectIn(const QWidget *widget, const QWidget *window, const QRect &inner)
{
    return QRect(widget->mapTo(window, inner.topLeft()), inner.size());
}

// Call Grab first: the other methods only read the picture it left and append to m_measures, which
// grows over all grabs.
class Sampler
{
public:
    explicit Sampler(QWidget *window) : m_window(window) {}

    void Grab()
    {
        // Lets pending repaints and style changes happen first. The fixed format has no
        // transparency, so equal colours have equal values when they are counted.
        QCoreApplication::processEvents();
        m_image = m_window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    void Text(const QString &what, const QWidget *widget, QRect inner = QRect())
    {
        // Without a rectangle the whole widget is measured. That suits plain labels; a control
        // with a border or an arrow needs a smaller one, or these could be taken for the ink.
        if (inner.isNull())
            inner = widget->rect();
        m_measures.append({what, TextContrast(m_image, RectIn(widget, m_window, inner)), ReadableContrast});
    }

    void Caption(const QString &what, const QAbstractButton *button)
    {
        Text(what, button, CaptionRect(button));
    }

    // The ring in the middle of the widget's left edge, against the window just outside and, for
    // a filled control, against the fill just inside.
    void Ring(const QString &what, const QWidget *widget, int inside = -1)
    {
        // For a widget 24 high this is the pixel at 0,12, the outermost on its left side. The
        // window colour is read 2 pixels further left, so there must be bare window beside the
        // widget.
        const QPoint edge = widget->mapTo(m_window, QPoint(0, widget->height() / 2));
        const QColor ring = m_image.pixel(edge);
        m_measures.append({what + QStringLiteral(", ring on window"),
                           ContrastRatio(ring, m_image.pixel(edge - QPoint(2, 0))), MarkContrast});
        // Left out for the default of -1, where there is no fill to compare with.
        if (inside > 0)
            m_measures.append({what + QStringLiteral(", ring on fill"),
                               ContrastRatio(ring, m_image.pixel(edge + QPoint(inside, 0))), MarkContrast});
    }

    QImage m_image;
    QList<Measure> m_measures;

private:
    QWidget *m_window;
};

void Settle()
{
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents();
}

} // namespace

class tst_SetupContrast : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void paintedContrast_data();
    void paintedContrast();

private:
    std::unique_ptr<SetupStateGuard> m_state;
};

void tst_SetupContrast::init()
{
    // The guard comes before the first change to the globals. The names follow in id order, after
    // the brand and language are set.
    m_state = std::make_unique<SetupStateGuard>();
    ResetSetupState();
    ApplyBrand(1);
    SetLanguage(0);
    const char *names[] = {"Cuebox", "Stagel", "Stagel 2", "Gridmo", "Sky-Vo", "Vizo"};
    for (int id = 0; id < KeyedProductCount; ++id) {
        g_products[id].name = QString::fromLatin1(names[id]);
        g_products[id].isDefault = true;
        g_productNames.append(g_products[id].name);
    }
    g_showMakerNotice = true;
}

void tst_SetupContrast::cleanup()
{
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    // Style sheet and palette belong to the application and outlive the window, so without these
    // two lines the colours of one row could reach the next.
    qApp->setStyleSheet(QString());
    QApplication::setPalette(QApplication::style()->standardPalette());
    m_state.reset();
    QCOMPARE(QApplication::topLevelWidgets(), QWidgetList());
}

// The brands of the sample server and two of unusual colours: a light button under white text on a
// black window, and grey on grey.
void tst_SetupContrast::paintedContrast_data()
{
    QTest::addColumn<Brand>("brand");
    // The same word names the row and the brand file it is read from.
    for (const char *name : {"halvexa", "lumora", "oem"})
        QTest::newRow(name) << SampleBrand(QString::fromLatin1(name));
    QTest::newRow("yellow button, white text")
        << Brand{QColor(20, 20, 20), QColor(Qt::white), QColor(250, 220, 60), QColor(250, 220, 60)};
    QTest::newRow("grey on grey")
        << Brand{QColor(128, 128, 128), QColor(140, 140, 140), QColor(120, 120, 120), QColor(100, 100, 100)};
}

// Each page in each state is drawn and measured: text on what it is drawn over needs 4.5:1, a focus
// ring 3:1 against the window and the fill it surrounds.
void tst_SetupContrast::paintedContrast()
{
    QFETCH(Brand, brand);
    QVERIFY(brand.window.isValid() && brand.text.isValid() && brand.button.isValid() && brand.bar.isValid());
    // The globals are set before ApplyBrandLook is called, and the window is built only
    // afterwards, so it is painted in these colours from the start.
    g_baseColor = brand.window;
    g_textColor = brand.text;
    g_buttonColor = brand.button;
    g_barColor = brand.bar;
    ApplyBrandLook();

    auto *manager = new IdleManager;
    Setup setup(manager, nullptr);
    setup.show();
    setup.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&setup));
    Sampler sample(&setup);
    // How far inside the left edge the fill of a push button is read, in pixels, so that the point
    // lies past the ring.
    const int fill = 3;

    // Components page: the focus starts on the kind of run.
    Settle();
    sample.Grab();
    sample.Text(QStringLiteral("standard installation text"), setup.m_defaultInfo);
    sample.Caption(QStringLiteral("radio button"), setup.m_customRadio);
    sample.Ring(QStringLiteral("focused radio button"), setup.m_defaultRadio);
    sample.Text(QStringLiteral("language label"), setup.m_languageLabel);
    sample.Caption(QStringLiteral("Next"), setup.m_nextButton);
    sample.Caption(QStringLiteral("Close"), setup.m_closeButton);
    setup.m_nextButton->setFocus(Qt::TabFocusReason);
    sample.Grab();
    sample.Caption(QStringLiteral("focused Next"), setup.m_nextButton);
    sample.Ring(QStringLiteral("focused Next"), setup.m_nextButton, fill);
    // Draws the button as pressed without a click, so the page does not change.
    setup.m_nextButton->setDown(true);
    sample.Grab();
    sample.Caption(QStringLiteral("pressed Next"), setup.m_nextButton);
    setup.m_nextButton->setDown(false);
    setup.m_nextButton->setEnabled(false);
    sample.Grab();
    sample.Caption(QStringLiteral("disabled Next"), setup.m_nextButton);
    // Has to be undone before the clicks further down, as a disabled button ignores click().
    setup.m_nextButton->setEnabled(true);
    // Leaves out the border on all sides and 30 pixels on the right, so that the arrow is not
    // measured as text. The first reading uses the picture taken for the disabled Next, in which
    // the box was already in its normal state.
    const QRect comboText = setup.m_languageCombo->rect().adjusted(4, 4, -30, -4);
    sample.Text(QStringLiteral("language box"), setup.m_languageCombo, comboText);
    setup.m_languageCombo->setFocus(Qt::TabFocusReason);
    sample.Grab();
    sample.Text(QStringLiteral("focused language box"), setup.m_languageCombo, comboText);
    sample.Ring(QStringLiteral("focused language box"), setup.m_languageCombo);

    setup.m_customRadio->click();
    setup.m_productBoxes[Cuebox]->setFocus(Qt::TabFocusReason);
    Settle();
    sample.Grab();
    sample.Caption(QStringLiteral("check box"), setup.m_productBoxes[Stagel]);
    sample.Caption(QStringLiteral("focused check box"), setup.m_productBoxes[Cuebox]);
    sample.Ring(QStringLiteral("focused check box"), setup.m_productBoxes[Cuebox]);

    // Folder page: the focus is in the name field.
    setup.m_nextButton->click();
    Settle();
    sample.Grab();
    sample.Text(QStringLiteral("folder caption"), setup.m_folderLabel);
    sample.Text(QStringLiteral("parent folder field"), setup.m_baseFolderEdit, setup.m_baseFolderEdit->rect().adjusted(3, 3, -3, -3));
    sample.Text(QStringLiteral("focused name field"), setup.m_folderNameEdit, setup.m_folderNameEdit->rect().adjusted(3, 3, -3, -3));
    sample.Ring(QStringLiteral("focused name field"), setup.m_folderNameEdit);
    sample.Caption(QStringLiteral("Previous"), setup.m_previousButton);
    setup.m_browseButton->setFocus(Qt::TabFocusReason);
    sample.Grab();
    sample.Ring(QStringLiteral("focused Browse"), setup.m_browseButton);

    // Progress page: the percentage on the groove and on the bar's colour.
    setup.m_nextButton->click();
    Settle();
    QProgressBar *bar = setup.m_progressView->m_bar;
    const int textWidth = bar->fontMetrics().horizontalAdvance(QStringLiteral("100%"));
    // The strip in the middle of the bar where the percentage stands, as wide as the longest text.
    // With a bar of 400 and a text of 40 it runs from 180 to 219: at 20 the bar ends near 80 and
    // the text is on the groove, at 80 it ends near 320 and the text is on the bar's colour.
    const QRect percent((bar->width() - textWidth) / 2, 3, textWidth, bar->height() - 6);
    const auto measureRun = [&](const QString &when) {
        for (int value : {20, 80}) {
            bar->setValue(value);
            sample.Grab();
            sample.Text(QStringLiteral("percentage at %1%%2").arg(value).arg(when), bar, percent);
        }
        // Read once, from the picture taken at 80, as these two do not depend on the value.
        sample.Text(QStringLiteral("status text") + when, setup.m_statusLabel);
        sample.Caption(QStringLiteral("Previous") + when, setup.m_previousButton);
    };
    // The values set in measureRun are percentages only with this range.
    bar->setRange(0, 100);
    measureRun(QString());

#ifdef Q_OS_UNIX
    // During the password prompt the whole program is grey; afterwards the brand comes back.
    {
        // The inner block ends the life of the prompt before the window is activated and measured
        // again. While it is open, measureRun still grabs the window behind it.
        CPwdDlg prompt(&setup);
        prompt.show();
        QVERIFY(QTest::qWaitForWindowActive(&prompt));
        measureRun(QStringLiteral(" during the prompt"));
        Sampler promptSample(&prompt);
        auto *label = prompt.findChild<QLabel *>();
        auto *ok = prompt.findChild<QPushButton *>();
        // The field needs something in it, or there would be no ink to measure.
        QTest::keyClicks(prompt.m_passwordEdit, QStringLiteral("secret"));
        promptSample.Grab();
        promptSample.Text(QStringLiteral("prompt text"), label);
        promptSample.Text(QStringLiteral("password field"), prompt.m_passwordEdit,
                          prompt.m_passwordEdit->rect().adjusted(3, 3, -3, -3));
        promptSample.Caption(QStringLiteral("prompt Ok"), ok);
        ok->setFocus(Qt::TabFocusReason);
        promptSample.Grab();
        promptSample.Caption(QStringLiteral("focused prompt Ok"), ok);
        promptSample.Ring(QStringLiteral("focused prompt Ok"), ok, fill);
        // Added to the main list, so the prompt is judged and printed with the rest.
        sample.m_measures += promptSample.m_measures;
        prompt.close();
    }
    setup.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&setup));
    // Checks the palette itself, as good contrast alone would not show that the brand's own colour
    // has come back.
    QCOMPARE(setup.m_statusLabel->palette().color(QPalette::Window), brand.window);
    measureRun(QStringLiteral(" after the prompt"));
#endif

    setup.ShowMessage(QStringLiteral("Successfull"));
    emit manager->done();
    Settle();
    sample.Grab();
    sample.Text(QStringLiteral("final report"), setup.m_statusLabel);

    // Failures are collected instead of stopping at the first, so one run prints the whole table.
    // The unrounded ratio is compared: 4.496 is printed as 4.50 and still fails a limit of 4.5.
    QStringList failures;
    for (const Measure &measure : qAsConst(sample.m_measures)) {
        const QString line = QStringLiteral("%1: %2:1").arg(measure.what).arg(measure.ratio, 0, 'f', 2);
        qInfo("%s", qPrintable(line));
        if (measure.ratio < measure.needed)
            failures.append(line);
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
}

// The locale is fixed before InitLanguage, and the application is styled once here, before any
// test applies a brand on top.
int main(int argc, char *argv[])
{
    qputenv("LC_ALL", "C");
    qputenv("LANGUAGE", "");
    QApplication app(argc, argv);
    StyleApplication();
    InitLanguage();
    tst_SetupContrast test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_setupcontrast.moc"
