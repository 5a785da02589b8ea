// Runs the installer's start-up sequence like main does and plays the user: it answers every message
// box, types the password into the password dialog and, with --drive, clicks through the wizard.
// It prints what it saw, one line each, so that tests can run copies of it under brand and non-brand
// file names and against a server of their own:
//   box <title>|<text>       a message box, answered with its default button
//   cause <text>             the line under that box's text, when it has one
//   password                 the password dialog, answered with $INSTALLTOOL_PROBE_PASSWORD
//   wizard <button colour> <text colour> <base colour>   the wizard appeared
//   components <caption>=<0|1>|...   the custom view's application boxes as the wizard set them
//   status <text>            the wizard's last message after the run ("\n" written as "\\n")
//   brand <setup name>       the brand chosen (after the sequence ended)
// Options:
//   --language               print "language <column>" for the system locale and stop
//   --server <url>           download server base URL (ends in "Setup_install/")
//   --drive <run>            standard | custom:<name>,<name>... (the application boxes to leave
//                            checked, by caption start; "-" for none) | uninstall; then close;
//                            or close: close the wizard at once
//   --screenshots <folder>   save a PNG of each page the run passes through, of a focused button
//                            and of the password prompt over the wizard
//   --signed                 check the server's signed manifest with the key the build names
//   --make-bundle <folder>, --bundle <folder>   as the installer takes them
// The password never appears on the command line.

#include "download/CDlProgressBarWnd.h"
#include "session/BundleOptions.h"
#include "startup/StartupSequence.h"
#include "state/ServerManifest.h"
#include "tables/BrandTable.h"
#include "tables/TextTables.h"
#include "wizard/Setup.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextStream>
#include <QTimer>
#include <QWindow>
#include <QtTest/QTest>

namespace {

QTextStream g_out(stdout);

void Print(const QString &line)
{
    g_out << line << '\n';
    g_out.flush();
}

class WizardDriver : public QObject
{
public:
    WizardDriver(const QString &run, const QString &screenshots) : m_run(run), m_screenshots(screenshots)
    {
        connect(&m_watcher, &QTimer::timeout, this, &WizardDriver::Step);
        m_watcher.start(20);
    }

private:
    enum class Stage { Start, Components, Folder, Running, Closing };

    void Step()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            Print(QStringLiteral("box %1|%2").arg(box->windowTitle(), box->text()));
            if (!box->informativeText().isEmpty())
                Print(QStringLiteral("cause ") + box->informativeText());
            box->accept();
            return;
        }
        if (modal && modal->inherits("CPwdDlg")) {
            AnswerPassword(modal);
            return;
        }
        if (m_run.isEmpty())
            return;
        Setup *wizard = FindWizard();
        if (!wizard || modal || m_waitingForClick)
            return;
        DriveWizard(wizard);
    }

    void AnswerPassword(QWidget *dialog)
    {
        if (dialog->property("probeAnswered").toBool())
            return;
        if (!m_screenshots.isEmpty() && !m_promptShot) {
            // The prompt is taken once, over the wizard, as soon as it is on the screen.
            if (!dialog->windowHandle() || !dialog->windowHandle()->isExposed())
                return;
            m_promptShot = true;
            QCoreApplication::processEvents();
            QRect shown = dialog->frameGeometry();
            if (Setup *wizard = FindWizard())
                shown = shown.united(wizard->frameGeometry());
            const QPixmap shot = dialog->screen()->grabWindow(0, shown.x(), shown.y(), shown.width(), shown.height());
            Save(shot, QStringLiteral("password"));
        }
        dialog->setProperty("probeAnswered", true);
        Print(QStringLiteral("password"));
        auto *edit = dialog->findChild<QLineEdit *>();
        auto *ok = dialog->findChild<QPushButton *>();
        if (!edit || !ok)
            return;
        QTest::keyClicks(edit, qEnvironmentVariable("INSTALLTOOL_PROBE_PASSWORD"));
        Click(ok);
    }

    static Setup *FindWizard()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *wizard = qobject_cast<Setup *>(widget); wizard && wizard->isVisible())
                return wizard;
        }
        return nullptr;
    }

    void DriveWizard(Setup *wizard)
    {
        switch (m_stage) {
        case Stage::Start:
            Print(QStringLiteral("wizard %1 %2 %3")
                      .arg(qApp->styleSheet().section(QLatin1Char('}'), 0, 0).section(QLatin1Char(' '), -2, -2),
                           wizard->palette().color(QPalette::WindowText).name(),
                           wizard->palette().color(QPalette::Base).name()));
            Screenshot(wizard, QStringLiteral("components-standard"));
            if (!m_screenshots.isEmpty()) {
                // A focused button, as Tab leaves it; without a window manager the window is
                // given the keyboard by hand.
                wizard->activateWindow();
                if (!QTest::qWaitForWindowActive(wizard, 2000))
                    Print(QStringLiteral("screenshot without keyboard focus"));
                wizard->m_nextButton->setFocus(Qt::TabFocusReason);
                Screenshot(wizard, QStringLiteral("focused-button"));
            }
            // Loopback downloads are quick: the progress page is taken the moment its bar moves.
            connect(wizard->m_progressView->m_bar, &QProgressBar::valueChanged, this, [this, wizard](int value) {
                if (value > 0 && !m_progressShot) {
                    m_progressShot = true;
                    Screenshot(wizard, QStringLiteral("progress"));
                }
            });
            m_stage = Stage::Components;
            if (m_run == QLatin1String("close")) {
                Click(wizard->m_closeButton);
                m_stage = Stage::Closing;
                return;
            }
            ChooseRun(wizard);
            break;
        case Stage::Components:
            if (wizard->m_customRadio->isChecked())
                Screenshot(wizard, QStringLiteral("components-custom"));
            Click(wizard->m_nextButton);
            m_stage = Stage::Folder;
            break;
        case Stage::Folder:
            if (!wizard->m_folderPage->isHidden())
                Screenshot(wizard, QStringLiteral("folder"));
            if (wizard->m_progressPage->isHidden())
                Click(wizard->m_nextButton);
            m_stage = Stage::Running;
            break;
        case Stage::Running:
            if (wizard->m_busy)
                return;
            Print(QStringLiteral("status ") + wizard->m_statusLabel->text().replace(QLatin1Char('\n'), QLatin1String("\\n")));
            Screenshot(wizard, QStringLiteral("finished"));
            Click(wizard->m_closeButton);
            m_stage = Stage::Closing;
            break;
        case Stage::Closing:
            break;
        }
    }

    void ChooseRun(Setup *wizard)
    {
        const QString kind = m_run.section(QLatin1Char(':'), 0, 0);
        if (kind == QLatin1String("uninstall")) {
            wizard->m_uninstallRadio->click();
            // A removal leaves the components page at once: no folder page.
            m_stage = Stage::Folder;
            return;
        }
        if (kind != QLatin1String("custom"))
            return;
        wizard->m_customRadio->click();
        QStringList boxes;
        for (QCheckBox *box : wizard->m_productBoxes) {
            if (box->isVisibleTo(wizard))
                boxes.append(box->text() + (box->isChecked() ? QStringLiteral("=1") : QStringLiteral("=0")));
        }
        Print(QStringLiteral("components ") + boxes.join(QLatin1Char('|')));
        const QStringList keep = m_run.section(QLatin1Char(':'), 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (QCheckBox *box : wizard->m_productBoxes) {
            bool kept = false;
            for (const QString &name : keep)
                kept = kept || box->text().startsWith(name);
            box->setChecked(kept);
        }
    }

    // Clicks from the event loop rather than from inside the watcher, so that the watcher keeps
    // running while the click opens nested dialogs.
    void Click(QAbstractButton *button)
    {
        m_waitingForClick = true;
        QTimer::singleShot(0, button, [this, button] {
            m_waitingForClick = false;
            button->click();
        });
    }

    void Screenshot(Setup *wizard, const QString &name)
    {
        if (m_screenshots.isEmpty())
            return;
        Save(wizard->grab(), name);
    }

    void Save(const QPixmap &shot, const QString &name)
    {
        const QString path = QDir(m_screenshots).filePath(name + QStringLiteral(".png"));
        if (!shot.save(path))
            Print(QStringLiteral("screenshot failed %1").arg(path));
    }

    QTimer m_watcher;
    QString m_run;
    QString m_screenshots;
    Stage m_stage = Stage::Start;
    bool m_waitingForClick = false;
    bool m_progressShot = false;
    bool m_promptShot = false;
};

QString Option(const QStringList &args, const QString &name)
{
    const int at = args.indexOf(name);
    return at >= 0 ? args.value(at + 1) : QString();
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    if (args.contains(QStringLiteral("--language"))) {
        QCoreApplication app(argc, argv);
        InitLanguage();
        Print(QStringLiteral("language %1").arg(GetLanguage()));
        return 0;
    }

    PrepareApplication();
    QApplication app(argc, argv);
    const QString server = Option(args, QStringLiteral("--server"));
    if (!server.isEmpty())
        g_serverUrl = server;
    if (args.contains(QStringLiteral("--signed")))
        g_manifestKey = QByteArray::fromBase64(INSTALLTOOL_MANIFEST_KEY);
    ReadBundleOptions(QCoreApplication::arguments());

    WizardDriver driver(Option(args, QStringLiteral("--drive")), Option(args, QStringLiteral("--screenshots")));
    const int code = RunInstaller();
    Print(QStringLiteral("brand ") + g_brandSetupName);
    return code;
}
