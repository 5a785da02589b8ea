/*
 * Checks the colour functions that keep text and marks legible on a brand's colours, from the
 * plain contrast ratio up to the finished style sheet. ContrastRatio carries the rest, since the
 * tests of MarkColour and BackgroundForText measure results with it. Where one definite colour is
 * due, the tests expect exactly that; where a range of shades would do, they only hold the result
 * against MarkContrast or ReadableContrast.
 */
#include "style/TextContrast.h"
#include "style/WizardStyle.h"

#include <QtTest>

class tst_TextContrast : public QObject
{
    Q_OBJECT

private slots:
    void ratio_data();
    void ratio();
    void readableColour_data();
    void readableColour();
    void markColour();
    void backgroundForText_data();
    void backgroundForText();
    void styleSheetKeepsReadableBrands();
};

void tst_TextContrast::ratio_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");
    QTest::newRow("black on white: the highest") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("same colour: the lowest") << QColor(192, 81, 0) << QColor(192, 81, 0) << 1.0;
    QTest::newRow("order does not matter") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::newRow("grey 118 on white: just readable") << QColor(118, 118, 118) << QColor(Qt::white) << 4.54;
    // Pure green has a luminance of 0.7152, so the ratio is (1 + 0.05) / (0.7152 + 0.05) = 1.37.
    QTest::newRow("white on bright green") << QColor(Qt::white) << QColor(0, 255, 0) << 1.37;
}

void tst_TextContrast::ratio()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    // The table gives ratios rounded to two decimals, hence the tolerance; the message shows the
    // ratio actually computed.
    QVERIFY2(qAbs(ContrastRatio(a, b) - ratio) < 0.01, qPrintable(QString::number(ContrastRatio(a, b))));
}

// The sample brands' colour pairs and a few edge cases.
void tst_TextContrast::readableColour_data()
{
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QList<QColor>>("backgrounds");
    QTest::addColumn<QColor>("expected");

    const QColor black(Qt::black), white(Qt::white);
    QTest::newRow("dark brand window (8.7:1): unchanged") << white << QList<QColor>{{75, 75, 75}} << white;
    QTest::newRow("dark brand button (4.75:1): unchanged") << white << QList<QColor>{{192, 81, 0}} << white;
    QTest::newRow("light brand window (14:1): unchanged")
        << QColor(40, 30, 60) << QList<QColor>{{245, 242, 235}} << QColor(40, 30, 60);
    QTest::newRow("light brand button (2.3:1): white") << QColor(40, 30, 60) << QList<QColor>{{120, 60, 170}} << white;
    // Black and white would both pass 4.5:1 here, so this row settles that the higher ratio wins
    // and not the first colour that is good enough.
    QTest::newRow("blue brand button (3.8:1): black, 4.6:1 against white's 4.56:1")
        << QColor(230, 236, 245) << QList<QColor>{{40, 120, 200}} << black;
    // The weakest background decides. White has 1.37:1 on the green and 8.7:1 on the grey; black
    // has 15.3:1 and 2.4:1. Black's worst, 2.4, beats white's worst, 1.37, though it stays below
    // 4.5.
    QTest::newRow("white on a bright green bar: black")
        << white << QList<QColor>{{0, 255, 0}, {75, 75, 75}} << black;
    QTest::newRow("pale text on a pale background: black")
        << QColor(200, 200, 200) << QList<QColor>{{230, 230, 230}} << black;
    // Grey 118 has 4.54:1 on white, so it is kept although black would reach 21:1: a sufficient
    // colour is not traded for a better one.
    QTest::newRow("exactly 4.5:1 is enough") << QColor(118, 118, 118) << QList<QColor>{white} << QColor(118, 118, 118);
}

void tst_TextContrast::readableColour()
{
    QFETCH(QColor, text);
    QFETCH(QList<QColor>, backgrounds);
    QFETCH(QColor, expected);
    // QColor equality is exact and includes the colour specification, so a result built as HSV
    // would fail even if it looked the same.
    QCOMPARE(ReadableTextColour(text, backgrounds), expected);
}

void tst_TextContrast::markColour()
{
    // A focus ring needs 3:1: the brand's text colour stays where text would already be changed.
    const QColor pale(230, 236, 245), blue(40, 120, 200), navy(40, 30, 60), purple(120, 60, 170),
        cream(245, 242, 235);
    // Pale on this blue is 3.8:1, between the two limits: enough for a mark at 3:1, too little for
    // text at 4.5:1, which the next line shows turning black.
    QCOMPARE(MarkColour(pale, {blue}), pale);
    QCOMPARE(ReadableTextColour(pale, {blue}), QColor(Qt::black));
    // Navy reaches only 2.3:1 on the purple button beside the cream window: black shows on both.
    QCOMPARE(MarkColour(navy, {cream, purple}), QColor(Qt::black));
    // Between a black window and a yellow button neither black nor white shows: a grey does.
    const QList<QColor> blackAndYellow{QColor(20, 20, 20), QColor(250, 220, 60)};
    // Black has only about 1.1:1 on the near-black window and white about 1.4:1 on the yellow.
    // Several greys reach 3:1 on both, so the loop checks the ratio on each background and not a
    // particular shade.
    const QColor grey = MarkColour(Qt::white, blackAndYellow);
    for (const QColor &background : blackAndYellow)
        QVERIFY2(ContrastRatio(grey, background) >= MarkContrast, qPrintable(grey.name()));
}

void tst_TextContrast::backgroundForText_data()
{
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<bool>("unchanged");

    QTest::newRow("white on dark grey (8.7:1): unchanged") << QColor(Qt::white) << QColor(75, 75, 75) << true;
    QTest::newRow("black on dark grey (2.4:1): lighter") << QColor(Qt::black) << QColor(75, 75, 75) << false;
    QTest::newRow("white on cream (1.1:1): darker") << QColor(Qt::white) << QColor(245, 242, 235) << false;
    // Grey 118 reaches only 4.54:1 on white and about 4.6:1 on black, so the background has to
    // travel almost all the way to one end.
    QTest::newRow("mid grey on a slightly lighter grey: to the end it reads on")
        << QColor(118, 118, 118) << QColor(130, 130, 130) << false;
    QTest::newRow("pale text on a pale background: darker") << QColor(200, 200, 200) << QColor(230, 230, 230) << false;
}

// The text reads on the result, and the background moved no further than it had to.
void tst_TextContrast::backgroundForText()
{
    QFETCH(QColor, text);
    QFETCH(QColor, background);
    QFETCH(bool, unchanged);
    const QColor result = BackgroundForText(background, text);
    QVERIFY2(ContrastRatio(text, result) >= ReadableContrast, qPrintable(result.name()));
    QCOMPARE(result == background, unchanged);
    // An unchanged background is its own halfway point and already passes, so the check below
    // would fail for it.
    if (!unchanged) {
        // Half the way back would not be enough.
        const QColor halfway((result.red() + background.red()) / 2, (result.green() + background.green()) / 2,
                             (result.blue() + background.blue()) / 2);
        // If half the move is still too little, the move was less than twice what was needed. This
        // catches a result that simply jumps to black or white.
        QVERIFY2(ContrastRatio(text, halfway) < ReadableContrast, qPrintable(result.name()));
    }
}

void tst_TextContrast::styleSheetKeepsReadableBrands()
{
    // Readable colours stay as the brand gives them; a poor pair gets the better of black or white.
    const QString dark = WizardStyleSheet(QColor(75, 75, 75), Qt::white, QColor(192, 81, 0), QColor(0, 255, 0));
    QVERIFY2(dark.contains(QLatin1String("QPushButton:!flat { color: #ffffff; background: #c05100;")), qPrintable(dark));
    QVERIFY2(dark.contains(QLatin1String("QPushButton:!flat:focus { border-color: #ffffff; }")), qPrintable(dark));
    // Black reads on the green bar; the grey groove beside it lightens until black reads there too.
    QVERIFY2(dark.contains(QLatin1String("QProgressBar { color: #000000; background: #")), qPrintable(dark));
    // #4b4b4b is the window colour (75, 75, 75), on which black has just 2.4:1, so the groove must
    // not keep it.
    QVERIFY(!dark.contains(QLatin1String("QProgressBar { color: #000000; background: #4b4b4b")));

    const QString light = WizardStyleSheet(QColor(245, 242, 235), QColor(40, 30, 60), QColor(120, 60, 170),
                                           QColor(40, 200, 220));
    QVERIFY2(light.contains(QLatin1String("QPushButton:!flat { color: #ffffff; background: #783caa;")),
             qPrintable(light));
    // The ring borders both the purple button and the cream window, the pair for which
    // markColour() also expects black.
    QVERIFY2(light.contains(QLatin1String("QPushButton:!flat:focus { border-color: #000000; }")), qPrintable(light));
    QVERIFY2(light.contains(QLatin1String("QProgressBar { color: #281e3c; background: #f5f2eb; }")), qPrintable(light));
}

// Creates a QCoreApplication but no GUI application: enough for QColor and strings, not for tests
// that need widgets or pixmaps.
QTEST_GUILESS_MAIN(tst_TextContrast)
#include "tst_textcontrast.moc"
