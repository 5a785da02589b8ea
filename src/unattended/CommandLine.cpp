/*
 * Turns the argument list into a CommandLine value that says what to do, with which choices, paths
 * and language, or carries the first error found. Parse goes through the arguments from left to
 * right, checks each one's name, repetition and value before storing it, and leaves conflicts
 * between options to CombinationError at the end. On an error the fields read so far stay filled
 * in, so a caller has to look at error before it uses the rest.
 */
#include "unattended/CommandLine.h"

#include "tables/TextTables.h"

#include <QDir>

namespace {

// The options that take a value; each may be given once, as "--name value" or "--name=value".
const char *const ValueOptions[] = { "--custom", "--folder", "--language", "--bundle", "--make-bundle", "--summary" };
// An option has to be in one of these two lists for Parse to accept it, and the list decides
// whether the next argument is taken as its value. "--help" is here for "--help=x", which gets
// past the early help test and is then refused for having a value.
const char *const FlagOptions[] = { "--standard", "--remove", "--dry-run", "--help" };

// The position of a code is its column in the text table: Parse stores the index and it ends up in
// SetLanguage. "ko" is at 13, the column LanguageColumnFor gives for Korean, so codes must not be
// reordered on their own.
const char *const Languages[LanguageCount] = { "en", "fr", "de", "nl", "es", "it", "pt", "cs",
                                               "pl", "ru", "el", "zh-Hans", "zh-Hant", "ko", "ja" };

// The array length is deduced from the argument, so lists of different sizes need no end marker or
// separate count.
template <std::size_t N>
bool IsOneOf(const QString &name, const char *const (&names)[N])
{
    for (const char *each : names) {
        if (name == QLatin1String(each))
            return true;
    }
    return false;
}

// Reads the list of --custom into the command line; false with the error set when a name is unknown.
bool ReadCustomList(const QString &list, CommandLine &line)
{
    // Empty parts are dropped: "manuals,,midi" gives two names, while "," gives none and is
    // refused below.
    const QStringList names = list.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (names.isEmpty()) {
        line.error = QStringLiteral("--custom needs a list of applications and options, separated by commas");
        return false;
    }
    // Same order as OptionNames(), whose index selects the pointer below.
    bool *const options[] = { &line.options.manuals, &line.options.profiles, &line.options.drivers,
                              &line.options.midi };
    for (QString name : names) {
        name = name.trimmed();
        bool known = false;
        for (int id = 0; id < ProductCount && !known; ++id) {
            // The chained assignment marks the application and also ends the loop. Naming an
            // application twice just sets the same flag again.
            if (name.compare(CommandLine::ApplicationKey(id), Qt::CaseInsensitive) == 0)
                known = line.applications[id] = true;
        }
        // OptionNames() holds lower-case names, so lowering the input is enough to ignore case
        // here too.
        const int option = CommandLine::OptionNames().indexOf(name.toLower());
        if (option >= 0)
            known = *options[option] = true;
        if (!known) {
            QStringList keys;
            for (int id = 0; id < ProductCount; ++id)
                keys << CommandLine::ApplicationKey(id);
            // The arguments go in through a single arg() call, so a name that itself contains "%2"
            // is shown as typed and not replaced.
            line.error = QStringLiteral("--custom: \"%1\" is neither an application (%2) nor an option (%3)")
                             .arg(name, keys.join(QStringLiteral(", ")), CommandLine::OptionNames().join(QStringLiteral(", ")));
            return false;
        }
    }
    return true;
}

// Reads the value of an option that names a folder or a file; false with the error set when it is
// not absolute, so that what is installed or written does not depend on where the deployment tool
// happens to start the installer.
bool ReadFolder(const QString &name, const QString &value, CommandLine &line)
{
    if (value.isEmpty() || !QDir::isAbsolutePath(value)) {
        line.error = QStringLiteral("%1 needs an absolute path").arg(name);
        return false;
    }
    // Stored in one form whatever was typed: "/opt/a/../tool/" becomes "/opt/tool".
    const QString path = QDir::cleanPath(QDir::fromNativeSeparators(value));
    if (name == QLatin1String("--folder"))
        line.folder = path;
    else if (name == QLatin1String("--bundle"))
        line.bundle = path;
    else if (name == QLatin1String("--summary"))
        line.summary = path;
    else
        // Only the wizard makes a bundle; without a window the option is checked and then refused.
        line.kind = CommandLine::MakeBundle;
    return true;
}

// The combinations that make no sense; empty when there is none.
QString CombinationError(const CommandLine &line, const QStringList &given)
{
    const bool makesBundle = line.kind == CommandLine::MakeBundle;
    // Counted from the given names because line.kind holds only the last one read: "--standard
    // --remove" leaves Remove there but counts 2. Once exactly one is certain, the checks below
    // can rely on line.kind.
    int kinds = 0;
    for (const char *kind : { "--standard", "--custom", "--remove", "--make-bundle" })
        kinds += given.contains(QLatin1String(kind)) ? 1 : 0;
    if (kinds == 0)
        return QStringLiteral("say what to do: --standard, --custom LIST, --remove or --make-bundle FOLDER");
    if (kinds > 1)
        return QStringLiteral("only one of --standard, --custom, --remove and --make-bundle may be given");
    if (line.kind == CommandLine::Remove && given.contains(QStringLiteral("--folder")))
        return QStringLiteral("--remove takes the folder of the earlier installation; --folder cannot be given with it");
    if ((line.kind == CommandLine::Remove || makesBundle) && given.contains(QStringLiteral("--bundle")))
        return QStringLiteral("--bundle installs from an offline bundle; it goes with --standard or --custom only");
    if (makesBundle && given.contains(QStringLiteral("--dry-run")))
        return QStringLiteral("--dry-run goes with --standard, --custom or --remove");
    if (makesBundle && given.contains(QStringLiteral("--folder")))
        return QStringLiteral("--make-bundle installs nothing; --folder cannot be given with it");
    if (line.dryRun && given.contains(QStringLiteral("--summary")))
        return QStringLiteral("--dry-run changes nothing and writes no file; --summary cannot be given with it");
    return QString();
}

} // namespace

// Expects the arguments without the program's name, since the lone bundle is recognised by its
// place and a count of 2. "--bundle /x" therefore opens the wizard, but "--bundle=/x" is a single
// argument and counts as a run without a window.
bool CommandLine::IsUnattended(const QStringList &arguments)
{
    // An offline bundle named on its own is the wizard's: it makes one, or installs from one.
    const bool bundleAlone = arguments.size() == 2
        && (arguments.first() == QLatin1String("--bundle") || arguments.first() == QLatin1String("--make-bundle"));
    if (bundleAlone)
        return false;
    for (const QString &argument : arguments) {
        if (argument.startsWith(QLatin1String("--")) || argument == QLatin1String("-h"))
            return true;
    }
    return false;
}

QStringList CommandLine::LanguageCodes()
{
    QStringList codes;
    for (const char *code : Languages)
        codes << QLatin1String(code);
    return codes;
}

// Reports the global choices as they stand at the time of the call, not what a parsed line asked
// for.
QStringList CommandLine::ChosenOptions()
{
    QStringList chosen;
    const bool choices[] = { g_installManuals, g_installProfiles, g_installDrivers, g_installMidi };
    for (int i = 0; i < OptionNames().size(); ++i) {
        if (choices[i])
            chosen << OptionNames().at(i);
    }
    return chosen;
}

// These keys are what --custom matches, ignoring case, and what its error message lists.
QString CommandLine::ApplicationKey(int id)
{
    return id == Rigkit ? QStringLiteral("Rigkit") : ProductKey(ProductId(id));
}

// The order is shared with the arrays in ReadCustomList, ChosenOptions and
// CUnattendedRun::ChoiceRefusal, which are indexed by position. Moving or adding a name here
// without changing them would pair it with another option's flag.
QStringList CommandLine::OptionNames()
{
    return { QStringLiteral("manuals"), QStringLiteral("profiles"), QStringLiteral("drivers"), QStringLiteral("midi") };
}

CommandLine CommandLine::Parse(const QStringList &arguments)
{
    CommandLine line;
    if (!IsUnattended(arguments))
        return line;
    // Help wins over everything else on the line, mistakes included, and even where it stands as a
    // value, as in "--folder --help".
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        line.kind = Help;
        return line;
    }
    QStringList given;
    for (int i = 0; i < arguments.size(); ++i) {
        QString name = arguments.at(i);
        QString value;
        bool hasValue = false;
        // Only the first equals sign separates, so "--folder=/opt/a=b" keeps "/opt/a=b" as its
        // value. An argument without the two dashes is left whole for the error message.
        const int equals = name.indexOf(QLatin1Char('='));
        if (name.startsWith(QLatin1String("--")) && equals > 0) {
            value = name.mid(equals + 1);
            name.truncate(equals);
            hasValue = true;
        }
        if (!IsOneOf(name, ValueOptions) && !IsOneOf(name, FlagOptions)) {
            line.error = name.startsWith(QLatin1Char('-')) ? QStringLiteral("unknown option %1").arg(name)
                                                            : QStringLiteral("unexpected argument \"%1\"").arg(name);
            return line;
        }
        // The name has already lost its value here, so "--folder /a --folder=/b" counts as a
        // repetition.
        if (given.contains(name)) {
            line.error = QStringLiteral("%1 is given twice").arg(name);
            return line;
        }
        given << name;
        if (IsOneOf(name, FlagOptions)) {
            if (hasValue) {
                line.error = QStringLiteral("%1 takes no value").arg(name);
                return line;
            }
        } else if (!hasValue) {
            if (i + 1 >= arguments.size()) {
                line.error = QStringLiteral("%1 needs a value").arg(name);
                return line;
            }
            // The next argument is taken whatever it looks like, and advancing i keeps it from
            // being read as an option. "--summary --dry-run" thus fails in ReadFolder, as
            // "--dry-run" is no absolute path. "--summary=" fails there too, with an empty value,
            // and takes no further argument.
            value = arguments.at(++i);
        }

        if (name == QLatin1String("--standard")) {
            line.kind = Standard;
        } else if (name == QLatin1String("--remove")) {
            line.kind = Remove;
        } else if (name == QLatin1String("--dry-run")) {
            line.dryRun = true;
        } else if (name == QLatin1String("--custom")) {
            line.kind = Custom;
            if (!ReadCustomList(value, line))
                return line;
        } else if (name == QLatin1String("--language")) {
            // The match is exact, including case: "zh-Hans" is accepted, "zh-hans" is not.
            line.language = LanguageCodes().indexOf(value);
            if (line.language < 0) {
                line.error = QStringLiteral("--language: \"%1\" is not one of %2").arg(value, LanguageCodes().join(QStringLiteral(", ")));
                return line;
            }
        } else if (!ReadFolder(name, value, line)) {
            // Only the options that name a path get this far, and ReadFolder has already set the
            // error. A new value option of another sort needs its own branch above.
            return line;
        }
    }
    // Needs the complete list of names, so it comes after the loop. An empty result leaves error
    // empty, which marks the line as accepted.
    line.error = CombinationError(line, given);
    return line;
}

// The language codes are filled in from the table, but the applications, options and exit statuses
// are plain text here and have to be kept in step with ApplicationKey, OptionNames and
// CUnattendedRun::ExitCode by hand.
QString CommandLine::HelpText(const QString &program)
{
    return QStringLiteral(
               "Usage: %1 [OPTION...]\n"
               "Without options the installer opens its window. With them it runs without one:\n"
               "progress goes to standard error, the final report to standard output.\n"
               "\n"
               "What to do (one of):\n"
               "  --standard              the standard installation\n"
               "  --custom LIST           the applications and options of LIST, separated by commas:\n"
               "                          Cuebox, Stagel, Stagel2, Gridmo, Skyvo, Vizo, Rigkit;\n"
               "                          manuals, profiles, drivers, midi\n"
               "  --remove                remove the installation\n"
               "  --make-bundle FOLDER    put what the server offers into an offline bundle in FOLDER\n"
               "\n"
               "Options:\n"
               "  --folder FOLDER         install into FOLDER (absolute; default: the earlier\n"
               "                          installation's folder, or the usual one)\n"
               "  --bundle FOLDER         install from the offline bundle in FOLDER\n"
               "  --language CODE         the language of the report: %2\n"
               "  --summary FILE          write a JSON summary of the run to FILE\n"
               "  --dry-run               say what the run would do and change nothing\n"
               "  --help                  show this text\n"
               "\n"
               "On Linux and macOS a run that changes the system must be started as root; it asks\n"
               "for no password. Only one run at a time: a second one is refused.\n"
               "\n"
               "Exit status: 0 installed; 1 failed or stopped; 2 installed, but packages are missing;\n"
               "3 refused before anything changed (the command line, the folder, disk space, the\n"
               "server's signature, no connection, not root, another run in progress).\n")
        .arg(program, LanguageCodes().join(QStringLiteral(" ")));
}
