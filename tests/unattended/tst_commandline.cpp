/*
 * Checks how an argument list is sorted into the wizard or an unattended run, and what
 * CommandLine::Parse makes of it. Accepted lists must leave the error empty and fill the other
 * fields as expected; rejected ones are judged by their error text alone, word for word, so a
 * changed message needs a change here too. The input is plain lists of strings, and the folders
 * and files they name are not created here.
 */
#include "unattended/CommandLine.h"

#include <QtTest/QTest>

// Lets a Kind be stored in a QVariant, which a test data column requires; it has to stand outside
// the class and before its first use.
Q_DECLARE_METATYPE(CommandLine::Kind)

class tst_CommandLine : public QObject
{
    Q_OBJECT

private slots:
    void wizardOrNot_data();
    void wizardOrNot();
    void valid_data();
    void valid();
    void invalid_data();
    void invalid();
    void customList();
    void helpNamesEveryOption();
};

void tst_CommandLine::wizardOrNot_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("unattended");
    QTest::newRow("no arguments: the wizard") << QStringList() << false;
    // One dash leaves the wizard in place here, while -h below does not.
    QTest::newRow("Qt's own options in their usual form: the wizard") << QStringList { "-style", "fusion" } << false;
    QTest::newRow("an option of ours") << QStringList { "--standard" } << true;
    QTest::newRow("a mistyped option is not taken for the wizard") << QStringList { "--stnadard" } << true;
    QTest::newRow("-h asks for help") << QStringList { "-h" } << true;
}

void tst_CommandLine::wizardOrNot()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, unattended);
    QCOMPARE(CommandLine::IsUnattended(arguments), unattended);
    // The two functions must agree on the wizard. For the other rows the kind is not compared, as
    // a list such as --stnadard names no valid run.
    if (!unattended)
        QCOMPARE(CommandLine::Parse(arguments).kind, CommandLine::Wizard);
}

// A language of -1 and an empty string stand for an option that was not given. Languages are
// numbered by their place in the list of codes, counted from 0: de is 2 and zh-Hant is 12.
void tst_CommandLine::valid_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandLine::Kind>("kind");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<bool>("dryRun");
    QTest::addColumn<QString>("bundle");

    QTest::newRow("standard alone") << QStringList { "--standard" } << CommandLine::Standard << QString() << -1
                                    << QString() << false << QString();
    QTest::newRow("standard with every option")
        << QStringList { "--language", "de", "--standard", "--folder", "/opt/Brand", "--summary", "/var/log/s.json",
                         "--bundle", "/media/bundle" }
        << CommandLine::Standard << "/opt/Brand" << 2 << "/var/log/s.json" << false << "/media/bundle";
    QTest::newRow("values after an equals sign")
        << QStringList { "--standard", "--folder=/opt/Brand", "--language=zh-Hant", "--summary=/tmp/s.json" }
        << CommandLine::Standard << "/opt/Brand" << 12 << "/tmp/s.json" << false << QString();
    QTest::newRow("a folder is cleaned") << QStringList { "--standard", "--folder", "/opt//Brand/" }
                                         << CommandLine::Standard << "/opt/Brand" << -1 << QString() << false << QString();
    // Each argument arrives as one string, so blanks, quotes and the dollar sign have no special
    // meaning and must come through unchanged.
    QTest::newRow("a folder may hold blanks and quotes")
        << QStringList { "--standard", "--folder", "/opt/My \"Brand\" $x" } << CommandLine::Standard
        << "/opt/My \"Brand\" $x" << -1 << QString() << false << QString();
    QTest::newRow("custom dry run") << QStringList { "--custom", "Cuebox", "--dry-run" } << CommandLine::Custom
                                    << QString() << -1 << QString() << true << QString();
    QTest::newRow("removal with a summary") << QStringList { "--remove", "--summary", "/tmp/r.json" }
                                            << CommandLine::Remove << QString() << -1 << "/tmp/r.json" << false
                                            << QString();
    QTest::newRow("removal dry run") << QStringList { "--dry-run", "--remove" } << CommandLine::Remove << QString()
                                     << -1 << QString() << true << QString();
    // The target folder appears in neither folder nor bundle, which both stay empty: bundle is for
    // installing from one.
    QTest::newRow("making a bundle, in another language") << QStringList { "--make-bundle", "/srv/bundle", "--language", "de" }
                                     << CommandLine::MakeBundle << QString() << 2 << QString() << false << QString();
    // Without a kind of run --folder is an error, but --bundle is accepted as a wizard start; the
    // bundle field stays empty.
    QTest::newRow("a bundle alone is the wizard's") << QStringList { "--bundle", "/media/b" } << CommandLine::Wizard
                                                    << QString() << -1 << QString() << false << QString();
    // --standard with --remove is otherwise an error; --help wins over that conflict.
    QTest::newRow("help wins over everything") << QStringList { "--standard", "--remove", "--help" }
                                               << CommandLine::Help << QString() << -1 << QString() << false
                                               << QString();
}

void tst_CommandLine::valid()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Kind, kind);
    const CommandLine line = CommandLine::Parse(arguments);
    // Checked first, so that a list wrongly rejected fails with the parser's message instead of a
    // puzzling field.
    QVERIFY2(line.error.isEmpty(), qPrintable(line.error));
    QCOMPARE(line.kind, kind);
    // QTEST looks up the expected value by column name, so these columns need no QFETCH.
    QTEST(line.folder, "folder");
    QTEST(line.language, "language");
    QTEST(line.summary, "summary");
    QTEST(line.dryRun, "dryRun");
    QTEST(line.bundle, "bundle");
}

void tst_CommandLine::invalid_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");

    QTest::newRow("nothing to do") << QStringList { "--folder", "/opt/Brand" }
                                   << "say what to do: --standard, --custom LIST, --remove or --make-bundle FOLDER";
    QTest::newRow("two kinds of run") << QStringList { "--standard", "--remove" }
                                      << "only one of --standard, --custom, --remove and --make-bundle may be given";
    QTest::newRow("a bundle is not made during an installation")
        << QStringList { "--custom", "Cuebox", "--make-bundle", "/srv/b" }
        << "only one of --standard, --custom, --remove and --make-bundle may be given";
    QTest::newRow("unknown option") << QStringList { "--standard", "--silent" } << "unknown option --silent";
    QTest::newRow("stray argument") << QStringList { "--standard", "now" } << "unexpected argument \"now\"";
    // A repeated option is refused; neither the first nor the last value wins.
    QTest::newRow("option given twice") << QStringList { "--standard", "--folder", "/a", "--folder", "/b" }
                                        << "--folder is given twice";
    QTest::newRow("value missing at the end") << QStringList { "--standard", "--folder" } << "--folder needs a value";
    QTest::newRow("a flag with a value") << QStringList { "--standard=yes" } << "--standard takes no value";
    QTest::newRow("relative folder") << QStringList { "--standard", "--folder", "Brand" }
                                     << "--folder needs an absolute path";
    // The equals sign supplies a value, though an empty one, so the complaint is about the path
    // and not a missing value.
    QTest::newRow("empty folder") << QStringList { "--standard", "--folder=" } << "--folder needs an absolute path";
    QTest::newRow("relative summary") << QStringList { "--standard", "--summary", "s.json" }
                                      << "--summary needs an absolute path";
    // Codes are expected, not language names. Their order in this message is the numbering used by
    // the valid rows.
    QTest::newRow("unknown language")
        << QStringList { "--standard", "--language", "english" }
        << "--language: \"english\" is not one of en, fr, de, nl, es, it, pt, cs, pl, ru, el, zh-Hans, zh-Hant, ko, ja";
    // A lone comma separates two empty names, which leaves nothing to install.
    QTest::newRow("empty custom list") << QStringList { "--custom", "," }
                                       << "--custom needs a list of applications and options, separated by commas";
    // Cuebox is accepted, so only the unknown name is quoted; one bad name rejects the whole list.
    QTest::newRow("unknown application")
        << QStringList { "--custom", "Cuebox,Lightbox" }
        << "--custom: \"Lightbox\" is neither an application (Cuebox, Stagel, Stagel2, Gridmo, Skyvo, Vizo, Rigkit) nor "
           "an option (manuals, profiles, drivers, midi)";
    // The options in the rows from here on are valid by themselves; it is their combination that
    // is refused.
    QTest::newRow("removal takes the recorded folder")
        << QStringList { "--remove", "--folder", "/opt/Brand" }
        << "--remove takes the folder of the earlier installation; --folder cannot be given with it";
    QTest::newRow("removal from a bundle") << QStringList { "--remove", "--bundle", "/media/b" }
                                           << "--bundle installs from an offline bundle; it goes with --standard or --custom only";
    QTest::newRow("a dry run writes no summary")
        << QStringList { "--standard", "--dry-run", "--summary", "/tmp/s.json" }
        << "--dry-run changes nothing and writes no file; --summary cannot be given with it";
    QTest::newRow("a bundle is not made as a dry run") << QStringList { "--make-bundle", "/srv/b", "--dry-run" }
                                                       << "--dry-run goes with --standard, --custom or --remove";
    QTest::newRow("a bundle is made nowhere else")
        << QStringList { "--make-bundle", "/srv/b", "--folder", "/opt/Brand" }
        << "--make-bundle installs nothing; --folder cannot be given with it";
}

void tst_CommandLine::invalid()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    // An accepted list leaves the error empty, so it fails here as well.
    QCOMPARE(CommandLine::Parse(arguments).error, error);
}

void tst_CommandLine::customList()
{
    // Keys in any case, blanks around them, applications and options mixed.
    const CommandLine line = CommandLine::Parse({ "--custom", "cuebox, RIGKIT,Skyvo,manuals,Drivers" });
    QVERIFY2(line.error.isEmpty(), qPrintable(line.error));
    QCOMPARE(line.kind, CommandLine::Custom);
    // Goes through all products, so one selected without being asked for fails too.
    for (int id = 0; id < ProductCount; ++id)
        QCOMPARE(line.applications[id], id == Cuebox || id == Rigkit || id == SkyVo);
    QVERIFY(line.options.manuals && line.options.drivers);
    QVERIFY(!line.options.profiles && !line.options.midi);
}

void tst_CommandLine::helpNamesEveryOption()
{
    const QString help = CommandLine::HelpText(QStringLiteral("setup_win_brand"));
    QVERIFY(help.startsWith(QStringLiteral("Usage: setup_win_brand ")));
    // A new option has to be added to this list by hand; applications are covered through
    // ProductCount.
    for (const char *option : { "--standard", "--custom", "--remove", "--make-bundle", "--folder", "--bundle",
                                "--language", "--summary", "--dry-run", "--help" })
        QVERIFY2(help.contains(QLatin1String(option)), option);
    for (int id = 0; id < ProductCount; ++id)
        QVERIFY(help.contains(CommandLine::ApplicationKey(id)));
}

// No application object is made, so the code under test must work without one.
QTEST_APPLESS_MAIN(tst_CommandLine)
#include "tst_commandline.moc"
