#pragma once

#include "install/SetupChoices.h"
#include "state/SetupState.h"

#include <QString>
#include <QStringList>

// What the installer is asked to do on its command line. Without arguments the wizard runs; any
// argument that begins with "--" asks for a run without a window, read here and nowhere else.
struct CommandLine
{
    enum Kind { Wizard, Help, Standard, Custom, Remove, MakeBundle };

    Kind kind = Wizard;
    // For a custom installation: the applications and the options named.
    bool applications[ProductCount] = {};
    OptionChoices options;
    // Absolute; empty: the earlier installation's folder, or the platform's default.
    QString folder;
    // A column of the text table; -1: the system's language.
    int language = -1;
    // The offline bundle to install from.
    QString bundle;
    // Where the JSON summary of the run goes; empty: nowhere.
    QString summary;
    bool dryRun = false;
    // Why the command line cannot be run as given; empty when it can.
    QString error;

    static CommandLine Parse(const QStringList &arguments);
    // The arguments after the program's name ask for a run without a window, or for help.
    static bool IsUnattended(const QStringList &arguments);
    // What --help prints.
    static QString HelpText(const QString &program);
    // The short names --language takes, in the order of the text table's columns.
    static QStringList LanguageCodes();
    // The names --custom takes for the options.
    static QStringList OptionNames();
    // The names of the options the setup state holds chosen.
    static QStringList ChosenOptions();
    // The name --custom takes for an application: its catalogue key, "Rigkit" for Rig Kit.
    static QString ApplicationKey(int id);
};
