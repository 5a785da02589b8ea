// The text table loader on an arbitrary "translation.csv", and what GetText makes of the table.
#include "FuzzSupport.h"
#include "tables/TextTables.h"

namespace {

// Rows checked per language: all of a small table, the first and the last few of a large one.
constexpr int EdgeRows = 32;

void CheckLanguage(int language)
{
    SetLanguage(language);
    const QStringList &english = g_textTable[0];
    const QStringList &current = g_textTable[language];
    const int rows = english.size();
    for (int row = -2; row < rows + 2; ++row) {
        if (row >= EdgeRows && row < rows - EdgeRows)
            row = rows - EdgeRows;
        const QString text = GetText(row);
        const QString own = row >= 0 && row < current.size() ? current.at(row) : QString();
        const QString fallback = row >= 0 && row < rows ? english.at(row) : QString();
        // An empty cell shows the English text; a row in no column gives an empty text.
        const QString expected = own.isEmpty() ? fallback : own;
        FUZZ_CHECK(text == expected, QStringLiteral("language %1 row %2: \"%3\" instead of \"%4\"")
                                         .arg(language).arg(row).arg(text, expected));
    }
    FUZZ_CHECK(LanguageName(language) == (current.isEmpty() ? QString() : current.first()),
               LanguageName(language));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzInitQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString folder = FuzzWorkFolder() + QLatin1Char('/');
    const QString path = folder + QStringLiteral("translation.csv");
    FUZZ_CHECK(FuzzWriteFile(path, FuzzBytes(data, size)), path);
    for (QStringList &column : g_textTable)
        column.clear();
    LoadTextTables(folder);

    for (int k = 0; k < LanguageCount; ++k) {
        // A line fills its first columns only, so no column holds more cells than the one before.
        if (k > 0)
            FUZZ_CHECK(g_textTable[k].size() <= g_textTable[k - 1].size(), QString::number(k));
        for (const QString &cell : qAsConst(g_textTable[k]))
            FUZZ_CHECK(!cell.contains(QLatin1Char('~')) && !cell.contains(QLatin1Char('\n')), cell);
    }
    for (int language = 0; language < LanguageCount; ++language)
        CheckLanguage(language);
    SetLanguage(0);
    return 0;
}
