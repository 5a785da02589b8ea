/*
 * Checks the pictures of the imagegen library in two ways: in memory, by probing pixels of the
 * images returned by its drawing functions, and on disk, by loading the PNG files that writeAll
 * leaves in a temporary folder. The helpers cut one tile out of the icon strip, measure where an
 * image is painted and compare colours with a tolerance, so small drawing differences pass. Qt
 * Test calls the slots and feeds the two data-driven ones from their _data partners.
 */
#include "images.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace imagegen;

namespace {

// Tiles are numbered row by row from the top left. With 10 tiles of 32 pixels per row, tile 12
// starts at x = 2 * 32 = 64, y = 1 * 32 = 32.
QImage tileOf(const QImage &strip, int tile)
{
    return strip.copy((tile % kTilesPerRow) * kTileSize, (tile / kTilesPerRow) * kTileSize,
                      kTileSize, kTileSize);
}

bool fullyTransparent(const QImage &image, const QRect &area)
{
    // QRect's right() and bottom() are the last pixels inside the rectangle, hence <=. The area
    // must lie within the image, because pixel() needs valid coordinates.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

// Bounding box of the pixels that are not fully transparent.
QRect paintedArea(const QImage &image)
{
    // Starts as a null rectangle; uniting it with the first painted pixel gives just that pixel.
    // An image with nothing painted returns the null rectangle, whose right() is -1, so the
    // symmetry checks in indicators() fail on a blank image.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Demands full opacity, then lets each channel differ by up to the tolerance on its own: an
// expected red of 210 accepts 170 to 250.
bool near(QRgb actual, const QColor &expected, int tolerance = 40)
{
    return qAlpha(actual) == 255 && qAbs(qRed(actual) - expected.red()) <= tolerance
           && qAbs(qGreen(actual) - expected.green()) <= tolerance
           && qAbs(qBlue(actual) - expected.blue()) <= tolerance;
}

QString describe(QRgb c)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c)).arg(qAlpha(c));
}

} // namespace

// A slot with a _data partner runs once for each row of that partner. QVERIFY and QCOMPARE return
// from the function they stand in when they fail, which is why the helpers above return values and
// leave the checking to the slots.
class TestImageGen : public QObject
{
    Q_OBJECT

private slots:
    void indicators_data();
    void indicators();
    void noInternetSize();
    void stripLayout();
    void whiteFlagsHaveEdge();
    void flagColours_data();
    void flagColours();
    void writeAllCreatesFiles();
    void writeAllReportsFailure();
};

void TestImageGen::indicators_data()
{
    // The column names and types must match the QFETCH calls in indicators(), and each row must
    // supply its values in this order.
    QTest::addColumn<QImage>("unchecked");
    QTest::addColumn<QImage>("checked");
    QTest::newRow("check box") << checkBox(false) << checkBox(true);
    QTest::newRow("radio") << radioButton(false) << radioButton(true);
}

void TestImageGen::indicators()
{
    QFETCH(QImage, unchecked);
    QFETCH(QImage, checked);
    for (const QImage &image : {unchecked, checked}) {
        QCOMPARE(image.size(), QSize(kIndicatorSize, kIndicatorSize));
        QVERIFY(image.hasAlphaChannel());
        // Centred with a transparent margin so the stylesheet can place it.
        const QRect area = paintedArea(image);
        // Equal margins on both sides: in a 20 pixel image, a left edge at 1 needs a right edge at
        // 18, as 20 - 1 - 18 = 1.
        QCOMPARE(area.left(), kIndicatorSize - 1 - area.right());
        QCOMPARE(area.top(), kIndicatorSize - 1 - area.bottom());
        QVERIFY(area.left() >= 1);
    }
    // The checked state must be visibly marked in the middle.
    const QRgb off = unchecked.pixel(10, 10);
    const QRgb on = checked.pixel(10, 10);
    // Only the size of the grey difference counts, so the mark may be darker or lighter than the
    // empty state.
    QVERIFY2(qAbs(qGray(on) - qGray(off)) > 100, qPrintable(describe(off) + " vs " + describe(on)));
}

void TestImageGen::noInternetSize()
{
    const QImage image = noInternet();
    QCOMPARE(image.size(), QSize(kNoInternetSize, kNoInternetSize));
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    // The red strike crosses the centre.
    QVERIFY2(near(image.pixel(32, 32), QColor(210, 30, 30)), qPrintable(describe(image.pixel(32, 32))));
}

void TestImageGen::stripLayout()
{
    const QImage strip = iconStrip();
    QCOMPARE(strip.size(), QSize(kTilesPerRow * kTileSize, kTileRows * kTileSize));
    for (int tile = 0; tile < TileCount; ++tile) {
        const QImage t = tileOf(strip, tile);
        const QRect whole(0, 0, kTileSize, kTileSize);
        // Indexes after the folder, up to TileCount, are spare and must stay blank; those before
        // it are flags.
        if (tile > TileFolder) {
            QVERIFY2(fullyTransparent(t, whole), qPrintable(QString::number(tile)));
        } else if (tile < TileFolder) {
            // Flags fill a 30 x 20 box centred in the tile, opaque to the edge.
            QCOMPARE(paintedArea(t), QRect(1, 6, 30, 20));
            // paintedArea also counts half-transparent pixels, so the box alone would accept a
            // blurred border. The top and bottom rows are therefore checked for full opacity.
            for (int x = 1; x <= 30; ++x)
                QVERIFY(qAlpha(t.pixel(x, 6)) == 255 && qAlpha(t.pixel(x, 25)) == 255);
        } else {
            QVERIFY(!fullyTransparent(t, whole));
        }
    }
}

void TestImageGen::whiteFlagsHaveEdge()
{
    // Without a darker edge, white flags vanish on the light message box.
    const QImage strip = iconStrip();
    for (int tile : {int(TileJapanese), int(TileKorean)}) {
        const QImage t = tileOf(strip, tile);
        const struct {
            QPoint edge, inside;
        } probes[] = {{{16, 6}, {16, 7}}, {{16, 25}, {16, 24}}, {{1, 16}, {2, 16}}, {{30, 16}, {29, 16}}};
        // Each pair sits at the middle of one side, with the inner pixel one step towards the
        // centre. The difference is signed: an edge lighter than the inside fails too.
        for (const auto &probe : probes) {
            const int edge = qGray(t.pixel(probe.edge));
            const int inside = qGray(t.pixel(probe.inside));
            QVERIFY2(inside - edge > 60, qPrintable(QStringLiteral("tile %1: edge %2, inside %3")
                                                       .arg(tile).arg(edge).arg(inside)));
        }
    }
}

void TestImageGen::flagColours_data()
{
    // A few pixels per flag: enough to catch a swapped tile, wrong stripe
    // order or a missing emblem. Coordinates are inside the tile; the flag
    // itself spans x 1..30, y 6..25.
    QTest::addColumn<int>("tile");
    // The positions count from the tile's corner, not the strip's, as flagColours() reads them
    // from the cut-out tile.
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<QColor>("colour");
    const QColor white(255, 255, 255), red(200, 16, 46), black(0, 0, 0);
    const QColor yellow(255, 210, 0), green(0, 150, 60);

    // The enum values are cast because the column holds int and Qt Test expects the exact column
    // type.
    QTest::newRow("uk centre red") << int(TileEnglish) << QPoint(16, 16) << red;
    QTest::newRow("uk cross border white") << int(TileEnglish) << QPoint(5, 13) << white;
    QTest::newRow("uk corner field blue") << int(TileEnglish) << QPoint(9, 8) << QColor(1, 33, 105);
    // Three upright bands of 10 pixels cover x 1..10, 11..20 and 21..30, so 5, 16 and 26 each fall
    // well inside one.
    QTest::newRow("france hoist blue") << int(TileFrench) << QPoint(5, 16) << QColor(0, 85, 164);
    QTest::newRow("france middle white") << int(TileFrench) << QPoint(16, 16) << white;
    QTest::newRow("france fly red") << int(TileFrench) << QPoint(26, 16) << QColor(239, 65, 53);
    QTest::newRow("germany top black") << int(TileGerman) << QPoint(16, 9) << black;
    QTest::newRow("germany bottom gold") << int(TileGerman) << QPoint(16, 22) << yellow;
    QTest::newRow("dutch top red") << int(TileDutch) << QPoint(16, 9) << QColor(174, 28, 40);
    QTest::newRow("dutch bottom blue") << int(TileDutch) << QPoint(16, 22) << QColor(33, 70, 139);
    QTest::newRow("spain top red") << int(TileSpanish) << QPoint(16, 8) << QColor(170, 21, 27);
    QTest::newRow("spain middle yellow") << int(TileSpanish) << QPoint(16, 16) << QColor(241, 191, 0);
    QTest::newRow("italy hoist green") << int(TileItalian) << QPoint(5, 16) << QColor(0, 146, 70);
    QTest::newRow("brazil edge green") << int(TilePortugueseBrazil) << QPoint(3, 8) << green;
    QTest::newRow("brazil rhombus yellow") << int(TilePortugueseBrazil) << QPoint(7, 16) << QColor(255, 223, 0);
    QTest::newRow("brazil disc blue") << int(TilePortugueseBrazil) << QPoint(15, 13) << QColor(0, 39, 118);
    QTest::newRow("czech hoist blue") << int(TileCzech) << QPoint(4, 16) << QColor(17, 69, 126);
    QTest::newRow("czech top white") << int(TileCzech) << QPoint(24, 9) << white;
    QTest::newRow("czech bottom red") << int(TileCzech) << QPoint(24, 22) << QColor(215, 20, 26);
    QTest::newRow("poland top white") << int(TilePolish) << QPoint(16, 9) << white;
    QTest::newRow("poland bottom red") << int(TilePolish) << QPoint(16, 22) << QColor(220, 20, 60);
    QTest::newRow("russia middle blue") << int(TileRussian) << QPoint(16, 16) << QColor(0, 57, 166);
    QTest::newRow("russia top white") << int(TileRussian) << QPoint(16, 9) << white;
    QTest::newRow("china big star yellow") << int(TileChinese) << QPoint(6, 11) << QColor(255, 222, 0);
    QTest::newRow("china fly red") << int(TileChinese) << QPoint(24, 20) << QColor(238, 28, 37);
    QTest::newRow("korea field white") << int(TileKorean) << QPoint(16, 8) << white;
    QTest::newRow("korea upper red") << int(TileKorean) << QPoint(18, 13) << QColor(205, 46, 58);
    QTest::newRow("korea lower blue") << int(TileKorean) << QPoint(14, 19) << QColor(0, 71, 160);
    QTest::newRow("japan disc red") << int(TileJapanese) << QPoint(16, 16) << QColor(188, 0, 45);
    QTest::newRow("japan field white") << int(TileJapanese) << QPoint(5, 16) << white;
    // Nine stripes share 20 rows, about 2.2 each, so row 7 lies in the first and row 9 in the
    // second.
    QTest::newRow("greece top stripe blue") << int(TileGreek) << QPoint(20, 7) << QColor(13, 94, 175);
    QTest::newRow("greece second stripe white") << int(TileGreek) << QPoint(20, 9) << white;
    QTest::newRow("greece canton cross white") << int(TileGreek) << QPoint(7, 9) << white;
    QTest::newRow("greece canton blue") << int(TileGreek) << QPoint(3, 8) << QColor(13, 94, 175);
}

void TestImageGen::flagColours()
{
    QFETCH(int, tile);
    QFETCH(QPoint, pos);
    QFETCH(QColor, colour);
    // Static, so the strip is drawn for the first row of data and reused for the others.
    static const QImage strip = iconStrip();
    const QRgb actual = tileOf(strip, tile).pixel(pos);
    QVERIFY2(near(actual, colour), qPrintable(describe(actual)));
}

void TestImageGen::writeAllCreatesFiles()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    // Neither folder level exists yet, so writeAll has to create the whole path.
    const QString out = tmp.filePath(QStringLiteral("nested/Images"));
    QString error;
    QVERIFY2(writeAll(out, &error), qPrintable(error));

    const struct {
        const char *name;
        QSize size;
    } expected[] = {
        {"CheckBoxUncheck.png", {20, 20}}, {"CheckBoxChecked.png", {20, 20}},
        {"RadioUncheck.png", {20, 20}},    {"RadioChecked.png", {20, 20}},
        {"NoInternet.png", {64, 64}},      {"Icons_32x32.png", {320, 64}},
    };
    for (const auto &e : expected) {
        const QString name = QString::fromLatin1(e.name);
        const QImage loaded(QDir(out).filePath(name));
        QVERIFY2(!loaded.isNull(), e.name);
        QCOMPARE(loaded.size(), e.size);
        // Transparency has to survive being saved and loaded again.
        QVERIFY(loaded.hasAlphaChannel());
        // The copy for screens scaled by 2 shows the same picture at twice the size.
        const QImage sharp(QDir(out).filePath(QString(name).replace(QLatin1String(".png"), QLatin1String("@2x.png"))));
        QVERIFY2(!sharp.isNull(), e.name);
        // Counted in real pixels: 20 x 20 becomes 40 x 40, and the strip 640 x 128.
        QCOMPARE(sharp.size(), e.size * 2);
        // Shrinking the large copy to the normal size lets the same centre coordinate be compared
        // in both; smoothing blends neighbouring pixels, hence the margin of 40 grey levels.
        const QImage reduced = sharp.scaled(e.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                   .convertToFormat(QImage::Format_ARGB32);
        const QPoint centre(e.size.width() / 2, e.size.height() / 2);
        QVERIFY2(qAbs(qGray(reduced.pixel(centre)) - qGray(loaded.pixel(centre))) < 40,
                 qPrintable(describe(reduced.pixel(centre)) + " vs " + describe(loaded.pixel(centre))));
    }
}

void TestImageGen::writeAllReportsFailure()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    // A regular file where the folder should be: nothing can be written.
    const QString blocker = tmp.filePath(QStringLiteral("file"));
    QFile f(blocker);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The file only has to exist; its name now occupies the path passed to writeAll as the output
    // folder.
    f.close();
    QString error;
    QVERIFY(!writeAll(blocker, &error));
    // A false result must come with a message for the caller to show.
    QVERIFY(!error.isEmpty());
}

// The moc output is included below because a Q_OBJECT class declared in a .cpp file needs its
// generated code in the same translation unit.
QTEST_MAIN(TestImageGen)
#include "tst_imagegen.moc"
