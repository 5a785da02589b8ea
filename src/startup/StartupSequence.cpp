#include "startup/StartupSequence.h"

#include "catalogue/CBundleMaker.h"
#include "catalogue/CSetupConfig.h"
#include "install/CSetupManager.h"
#include "session/BundleOptions.h"
#include "session/RunLock.h"
#include "state/SetupState.h"
#include "style/TextContrast.h"
#include "tables/BrandTable.h"
#include "tables/SetupResources.h"
#include "tables/TextRows.h"
#include "tables/TextTables.h"
#include "wizard/Setup.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFont>
#include <QMessageBox>
#include <QPalette>
#include <QStyleFactory>

#include <memory>

namespace {

// One line; "%1" is the brand's button colour.
const char AppStyleSheet[] =
    "QPushButton { background: %1 }"
    "QCheckBox::indicator:unchecked { image: url(:/Setup/Images/CheckBoxUncheck.png); }"
    "QCheckBox::indicator:unchecked:hover { image: url(:/Setup/Images/CheckBoxUncheck.png); }"
    "QCheckBox::indicator:checked { image: url(:/Setup/Images/CheckBoxChecked.png); }"
    "QCheckBox::indicator:checked:hover { image: url(:/Setup/Images/CheckBoxChecked.png); }"
    "QCheckBox::indicator:checked:pressed { image: url(:/Setup/Images/CheckBoxChecked.png); }"
    "QRadioButton::indicator:unchecked { image: url(:/Setup/Images/RadioUncheck.png); }"
    "QRadioButton::indicator:unchecked:hover { image: url(:/Setup/Images/RadioUncheck.png); }"
    "QRadioButton::indicator:checked { image: url(:/Setup/Images/RadioChecked.png); }"
    "QRadioButton::indicator:checked:hover { image: url(:/Setup/Images/RadioChecked.png); }"
    "QRadioButton::indicator:checked:pressed { image: url(:/Setup/Images/RadioChecked.png); }";

void ShowNoConnectionBox(const CSetupConfig &config)
{
    QMessageBox box;
    box.setWindowTitle(QStringLiteral("ERROR"));
    box.setText(QLatin1String(NoConnectionText));
    // A certificate, a proxy or the server can be at fault rather than the connection; one line says
    // which, in the user's language (the wizard has not loaded the texts on this path).
    if (g_textTable[0].isEmpty())
        InitLanguage();
    box.setInformativeText(config.Cause());
    box.setIconPixmap(QPixmap(QStringLiteral(":/Setup/Images/NoInternet.png")));
    box.exec();
}

// Ends the run before anything is loaded or made, after a box in the application's style that says why.
int RefuseStart(const QString &text)
{
    StyleApplication();
    QMessageBox::information(nullptr, QStringLiteral("ERROR"), text, QMessageBox::Ok);
    return 0;
}

// Fills the folder named on the command line instead of running the wizard; 0 when the bundle is
// whole, 1 otherwise, each after a box that says so.
int MakeBundle(const CSetupConfig &config)
{
    CBundleMaker maker;
    QEventLoop loop;
    QObject::connect(&maker, SIGNAL(finished()), &loop, SLOT(quit()));
    maker.Make(g_makeBundleFolder, config.m_manifestLoader.m_manifestPath, config.m_manifestLoader.m_signaturePath);
    loop.exec();
    InitLanguage();
    QString text = GetText(TextBundleComplete).arg(QDir::toNativeSeparators(g_makeBundleFolder));
    if (maker.m_refused)
        text = GetText(TextBundleImpossible).arg(QDir::toNativeSeparators(g_makeBundleFolder));
    else if (!maker.m_missing.isEmpty())
        text = GetText(TextBundleIncomplete) + QStringLiteral("\n\n") + maker.m_missing.join(QLatin1Char('\n'));
    const bool whole = !maker.m_refused && maker.m_missing.isEmpty();
    QMessageBox box(whole ? QMessageBox::Information : QMessageBox::Warning, g_brandTitle, text, QMessageBox::Ok);
    box.exec();
    return whole ? 0 : 1;
}

} // namespace

// Tests m_ready first; between two tests the thread sleeps in the event dispatcher, so a reply is
// handled as soon as it arrives, and the 100 ms timer bounds the wait when nothing happens.
void ApplyBrandLook()
{
    QPalette palette(g_baseColor);
    palette.setBrush(QPalette::All, QPalette::Base, QBrush(g_baseColor));
    // The window, the fields and the combo box all lie on the base colour.
    const QColor text = ReadableTextColour(g_textColor, {g_baseColor});
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        palette.setBrush(QPalette::All, role, QBrush(text));
    QApplication::setPalette(palette);
    qApp->setStyleSheet(QString::fromLatin1(AppStyleSheet).arg(g_buttonColor.name(), 0, QLatin1Char(' ')));
}

void PrepareApplication()
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    // Icons then use the double-size images on screens scaled above 1, instead of enlarged ones.
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);
}

void StyleApplication()
{
    InitSetupResources();
    // A null style (lookup failed) is ignored by Qt and leaves the platform default.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(QFont(QApplication::font().family(), 12));
}

int RunInstaller()
{
    if (!SelectBrand())
        return RefuseStart(QStringLiteral("OEM"));
    const std::unique_ptr<QLockFile> lock = TakeRunLock();
    if (!lock) {
        // Nothing is loaded or made before this; the wizard has not loaded the texts yet.
        InitLanguage();
        return RefuseStart(GetText(TextAnotherRun));
    }

    CSetupConfig config;
    config.LoadCatalogue();
    // Qt fetches on a thread of its own: once the first requests are handed over (a few queued
    // steps), the fonts and the style, as slow to set up as those files are to arrive, are set up
    // meanwhile.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    StyleApplication();
    config.Wait();
    if (!config.m_connected || !g_makeBundleFolder.isEmpty()) {
        const int code = config.m_connected ? MakeBundle(config) : 0;
        if (!config.m_connected)
            ShowNoConnectionBox(config);
        // No wizard takes the manager over on this path.
        const std::unique_ptr<CSetupManager> manager(config.m_manager);
        config.m_manager = nullptr;
        manager->RemoveTempDir();
        return code;
    }

    ApplyBrandLook();
    Setup wizard(config.m_manager, nullptr);
    wizard.show();
    return QApplication::exec();
}
