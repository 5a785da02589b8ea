#include "state/VersionOrder.h"

namespace {

// The run of digits or of other characters that starts at from.
QStringRef NextRun(const QString &text, int from)
{
    const bool digits = text.at(from).isDigit();
    int end = from;
    while (end < text.size() && text.at(end).isDigit() == digits)
        ++end;
    return text.midRef(from, end - from);
}

int CompareNumbers(QStringRef a, QStringRef b)
{
    // Leading zeros say nothing, and a number of any length compares without overflow.
    while (a.size() > 1 && a.at(0) == QLatin1Char('0'))
        a = a.mid(1);
    while (b.size() > 1 && b.at(0) == QLatin1Char('0'))
        b = b.mid(1);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

} // namespace

int CompareVersions(const QString &a, const QString &b)
{
    int i = 0;
    int j = 0;
    while (i < a.size() && j < b.size()) {
        const QStringRef runA = NextRun(a, i);
        const QStringRef runB = NextRun(b, j);
        const bool numbers = runA.at(0).isDigit() && runB.at(0).isDigit();
        const int order = numbers ? CompareNumbers(runA, runB) : runA.compare(runB);
        if (order != 0)
            return order < 0 ? -1 : 1;
        i += runA.size();
        j += runB.size();
    }
    // What is left over makes the longer version the newer one ("2.5.1" after "2.5").
    return (i < a.size()) - (j < b.size());
}

bool OffersOlderVersion(const ProductInfo &product)
{
    return !product.latestVersion.isEmpty() && !product.installedVersion.isEmpty()
        && CompareVersions(product.latestVersion, product.installedVersion) < 0;
}
