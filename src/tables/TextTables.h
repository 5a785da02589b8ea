#pragma once

#include <QString>
#include <QStringList>

constexpr int LanguageCount = 15;

// One list per language column; element r of a list is row r of that column.
extern QStringList g_textTable[LanguageCount];
extern int g_language;

void LoadTextTables(const QString &folder);
QString GetText(int row);
QString LanguageName(int column);
int GetLanguage();
void SetLanguage(int language);
void InitLanguage();

// The start column for a system language; languages without an automatic column give 0.
int LanguageColumnFor(int qlocaleLanguage);
