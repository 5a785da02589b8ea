/*
 * Keeps the program's texts in one list per language and looks them up by row number. InitLanguage
 * must run before the first lookup: it registers the resources, loads the table from them and
 * picks the column for the system's language. GetText reads g_language at each call, so
 * SetLanguage affects only later lookups.
 */
#include "tables/TextTables.h"

#include "tables/SetupResources.h"

#include <QFile>
#include <QLocale>
#include <QTextStream>

QStringList g_textTable[LanguageCount];
int g_language = 0;

// Rows are appended, so a second load would put its rows after the first. Each line needs a field
// for every column, or later rows of the short columns move up.
void LoadTextTables(const QString &folder)
{
    QFile file(folder + QStringLiteral("translation.csv"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Default settings: the byte-order mark selects UTF-16.
    QTextStream stream(&file);
    while (!stream.atEnd()) {
        const QStringList fields = stream.readLine().split(QLatin1Char('~'), Qt::KeepEmptyParts);
        const int count = qMin(fields.size(), LanguageCount);
        for (int k = 0; k < count; ++k)
            g_textTable[k].append(fields.at(k));
    }
    file.close();
}

QString GetText(int row)
{
    QString text;
    const QStringList &current = g_textTable[g_language];
    if (row >= 0 && row < current.size())
        text = current.at(row);
    // An empty or missing translation falls back to column 0; if that has none either, the result
    // is empty.
    if (text.isEmpty() && g_language != 0 && row >= 0 && row < g_textTable[0].size())
        text = g_textTable[0].at(row);
    return text;
}

QString LanguageName(int column)
{
    if (column < 0 || column >= LanguageCount || g_textTable[column].isEmpty())
        return QString();
    return g_textTable[column].first();
}

int GetLanguage()
{
    return g_language;
}

// Not checked here: GetText uses the value as an index, so it must lie between 0 and LanguageCount
// - 1.
void SetLanguage(int language)
{
    g_language = language;
}

int LanguageColumnFor(int qlocaleLanguage)
{
    switch (qlocaleLanguage) {
    case QLocale::French: return 1;
    case QLocale::German: return 2;
    case QLocale::Dutch: return 3;
    case QLocale::Spanish: return 4;
    case QLocale::Italian: return 5;
    case QLocale::Chinese: return 11;
    case QLocale::Korean: return 13;
    case QLocale::Japanese: return 14;
    default: return 0;
    }
}

void InitLanguage()
{
    InitSetupResources();
    LoadTextTables(QStringLiteral(":/Setup/Resources/"));
    SetLanguage(LanguageColumnFor(QLocale::system().language()));
}
