#pragma once

#include <QString>

// Unpacks a downloaded package next to itself.
class CZipExtractor
{
public:
    CZipExtractor() = default;

    // Writes every entry of zipFile below the folder that holds it. Returns false when it stops
    // at an entry it cannot read, place safely or write whole; the entries before it stay.
    bool ExtractHere(const QString &zipFile);
};
