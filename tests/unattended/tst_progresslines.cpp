/*
 * Drives one CProgressLines object through a fixed series of calls, with a temporary file as its
 * stream, then compares the whole text written. The series is the same for each row; only the
 * percentage switch and the interval differ.
 */
#include "unattended/CProgressLines.h"

#include <QtTest/QTest>

#include <cstdio>
#include <memory>

namespace {

// unique_ptr skips the deleter for a null pointer, so fclose is not reached if tmpfile fails.
struct FileCloser
{
    void operator()(FILE *file) const { std::fclose(file); }
};

// What the lines object wrote to its stream.
QString Written(FILE *file)
{
    // Between writing and reading the same stream C requires a repositioning; this one also
    // returns to the start.
    std::rewind(file);
    QByteArray bytes;
    char buffer[256];
    while (std::size_t count = std::fread(buffer, 1, sizeof buffer, file))
        bytes.append(buffer, int(count));
    return QString::fromUtf8(bytes);
}

} // namespace

class tst_ProgressLines : public QObject
{
    Q_OBJECT

private slots:
    void lines_data();
    void lines();
};

void tst_ProgressLines::lines_data()
{
    QTest::addColumn<bool>("percentages");
    QTest::addColumn<qint64>("interval");
    QTest::addColumn<QString>("expected");

    QTest::newRow("no terminal: the steps alone") << false << qint64(0)
                                                  << "Downloading Cuebox\nDownloading Gridmo\n";
    QTest::newRow("a terminal: each new percentage once the interval is over")
        << true << qint64(0)
        << "Downloading Cuebox\nDownloading Cuebox 42%\nDownloading Cuebox 100%\nDownloading Gridmo\n";
    QTest::newRow("within the interval: no percentage")
        << true << qint64(3600000) << "Downloading Cuebox\nDownloading Gridmo\n";
}

void tst_ProgressLines::lines()
{
    QFETCH(bool, percentages);
    QFETCH(qint64, interval);
    const std::unique_ptr<FILE, FileCloser> file(std::tmpfile());
    QVERIFY(file);
    CProgressLines lines(file.get(), percentages, interval);
    // Nothing is known of the size yet, and no step has begun.
    lines.Progress(10, 100);
    lines.Step(QStringLiteral("Downloading Cuebox"));
    // A total of 0 gives no percentage, and the second 42 below adds no line.
    lines.Progress(5, 0);
    lines.Progress(42, 100);
    lines.Progress(42, 100);
    lines.Progress(100, 100);
    lines.Step(QStringLiteral("Downloading Gridmo"));
    QTEST(Written(file.get()), "expected");
}

QTEST_APPLESS_MAIN(tst_ProgressLines)
#include "tst_progresslines.moc"
