#include "wizard/Setup.h"

#include "download/CDlProgressBarWnd.h"
#include "install/CSetupManager.h"
#include "install/InstallFolderCheck.h"
#include "install/SetupChoices.h"
#include "state/VersionOrder.h"
#include "style/WizardStyle.h"
#include "tables/TextRows.h"
#include "tables/TextTables.h"
#include "wizard/CScrollPage.h"
#include "wizard/CWindowFit.h"
#include "wizard/CWrapLabel.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const int FolderTile = 14;

// Flag tile of each language column; the strip holds one flag per country, not per language.
const int FlagTiles[LanguageCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 10, 10, 11, 12};

QString MakerNotice()
{
    return QStringLiteral("\u00A9 2004-2025 Halvexa");
}

QBoxLayout *NewBox(QBoxLayout::Direction direction, int margin, int spacing)
{
    auto *box = new QBoxLayout(direction);
    box->setContentsMargins(margin, margin, margin, margin);
    if (spacing >= 0)
        box->setSpacing(spacing);
    return box;
}

// Folders are shown and stored with forward slashes and a final "/".
QString FolderWithSlash(const QString &folder)
{
    QString result = QDir::fromNativeSeparators(folder);
    if (!result.endsWith(QLatin1Char('/')))
        result += QLatin1Char('/');
    return result;
}

} // namespace

Setup::Setup(CSetupManager *manager, QWidget *parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_manager(manager)
{
    setWindowTitle(tr("Install Tool"));
    InitLanguage();
    LoadIcons(QStringLiteral(":/Setup/Images/Icons_32x32.png"), 32, 32);

    m_manager->m_parentWidget = this;
    m_manager->m_downloader.m_dialogParent = this;
    connect(m_manager, SIGNAL(show()), this, SLOT(Show()));
    connect(m_manager, SIGNAL(hide()), this, SLOT(Hide()));
    connect(m_manager, SIGNAL(done()), this, SLOT(Done()));
    connect(m_manager, SIGNAL(message(const QString &)), this, SLOT(ShowMessage(const QString &)));

    m_progressView = new CDlProgressBarWnd(this);
    m_progressView->m_bar->setStyleSheet(
        tr("QProgressBar { border: 2px solid grey; border-radius: 5px; text-align: center; } ")
        + tr("QProgressBar::chunk { background-color: %1; width: 20px; }").arg(g_barColor.name()));
    m_manager->m_downloader.m_progress = m_progressView;
    m_manager->m_downloader.m_showDialog = false;

    CreateComponentWidgets();

    m_logoLabel = new QLabel(this);
    m_logoLabel->setPixmap(QPixmap(g_logoPath));
    // A logo says whose installer this is; the brand's name says the same to a screen reader.
    m_logoLabel->setAccessibleName(g_brandTitle);

    m_folderLabel = new CWrapLabel(GetText(TextSelectFolder) + tr(" :"), this);
    m_browseButton = new QPushButton(this);
    if (m_icons.size() > FolderTile)
        m_browseButton->setIcon(QIcon(m_icons.at(FolderTile)));
    m_browseButton->setFlat(true);
    m_browseButton->setFixedSize(32, 32);
    m_browseButton->setIconSize(QSize(32, 32));
    connect(m_browseButton, SIGNAL(pressed()), this, SLOT(Browse()));
    m_baseFolderEdit = new QLineEdit(m_manager->InstallParentDir(), this);
    m_baseFolderEdit->setFixedHeight(32);
    // Changed only through Browse, yet it can be reached and read, which a disabled field cannot.
    m_baseFolderEdit->setReadOnly(true);
    m_folderNameEdit = new QLineEdit(m_manager->InstallDirName(), this);
    m_folderNameEdit->setFixedSize(200, 32);
    m_moveNotice = new CWrapLabel(QString(), this);
    connect(m_folderNameEdit, SIGNAL(textChanged(QString)), this, SLOT(UpdateMoveNotice()));
    connect(m_baseFolderEdit, SIGNAL(textChanged(QString)), this, SLOT(UpdateMoveNotice()));

    m_flagButton = new QLabel(this);
    m_flagButton->setFixedSize(24, 24);
    SetFlagIcon(GetLanguage());

    m_languageCombo = new QComboBox(this);
    m_languageCombo->setFixedWidth(160);
    for (int column = 0; column < LanguageCount; ++column)
        m_languageCombo->addItem(LanguageName(column));
    m_languageCombo->setCurrentIndex(GetLanguage());
    connect(m_languageCombo, SIGNAL(currentIndexChanged(int)), this, SLOT(OnLanguageChanged(int)));
    // Screen readers on Linux drop a combo box's own name and announce only its value; a label tied
    // to it names it.
    m_languageLabel = new QLabel(GetText(TextLanguage), this);
    m_languageLabel->setBuddy(m_languageCombo);

    m_statusLabel = new CWrapLabel(QString(), this);
    m_statusLabel->setAlignment(Qt::AlignCenter);
    // The report can take the focus, so that a screen reader reads it when a run ends, and be copied.
    m_statusLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    m_previousButton = CreateNavigationButton(GetText(TextPrevious), SLOT(Previous()));
    m_previousButton->hide();
    m_nextButton = CreateNavigationButton(GetText(TextNext), SLOT(Next()));
    m_closeButton = CreateNavigationButton(GetText(TextClose), SLOT(Close()));
    // Return in a field, on a radio button or on a check box goes on, as in any dialog; a focused
    // button is still pressed by Return, but once the focus leaves it Next is the default again.
    m_nextButton->setDefault(true);

    BuildLayouts();
    UpdateMoveNotice();
    ChainFocus();
    SetAccessibleTexts();
    m_folderLabel->setBuddy(m_folderNameEdit);
    setStyleSheet(WizardStyleSheet(g_baseColor, g_textColor, g_buttonColor, g_barColor));
    // The kind of run is the first thing to read and choose. With the focus on Close, as the
    // start used to be, the Return that goes on everywhere else ended the installer.
    m_defaultRadio->setFocus(Qt::OtherFocusReason);
    SetInitialComponentStates();
    m_fit = new CWindowFit(this);
    m_updating = false;
}

Setup::~Setup()
{
    delete m_manager;
    m_manager = nullptr;
}

QPushButton *Setup::CreateNavigationButton(const QString &text, const char *slot)
{
    auto *button = new QPushButton(text, this);
    connect(button, SIGNAL(released()), this, slot);
    button->setFixedHeight(32);
    return button;
}

void Setup::BuildLayouts()
{
    QBoxLayout *applications = NewBox(QBoxLayout::TopToBottom, 10, 10);
    for (QCheckBox *box : ApplicationColumn())
        applications->addWidget(box);
    applications->addStretch();

    QBoxLayout *options = NewBox(QBoxLayout::TopToBottom, 10, 10);
    options->addWidget(m_productBoxes[Rigkit]);
    for (QCheckBox *box : {m_manualsBox, m_profilesBox, m_driversBox, m_midiBox})
        options->addWidget(box);
    options->addStretch();

    QBoxLayout *columns = NewBox(QBoxLayout::LeftToRight, 0, 10);
    columns->setContentsMargins(20, 0, 20, 10);
    columns->addLayout(applications);
    columns->addLayout(options);

    QBoxLayout *language = NewBox(QBoxLayout::LeftToRight, 0, 10);
    language->addStretch();
    language->addWidget(m_languageLabel);
    language->addWidget(m_flagButton);
    language->addWidget(m_languageCombo);
    language->addStretch();

    QBoxLayout *radios = NewBox(QBoxLayout::LeftToRight, 0, 20);
    radios->addWidget(m_defaultRadio);
    radios->addWidget(m_customRadio);
    radios->addWidget(m_uninstallRadio);
    radios->addStretch();

    QBoxLayout *left = NewBox(QBoxLayout::TopToBottom, 0, 10);
    left->addLayout(radios);
    left->addWidget(m_defaultInfo);
    left->addLayout(columns);
    left->addStretch();
    left->addLayout(language);

    QBoxLayout *logo = NewBox(QBoxLayout::TopToBottom, 0, -1);
    logo->addStretch();
    logo->addWidget(m_logoLabel);
    logo->addStretch();

    QBoxLayout *components = NewBox(QBoxLayout::LeftToRight, 10, 10);
    components->addLayout(left);
    components->addStretch();
    components->addLayout(logo);
    auto *content = new QWidget;
    content->setLayout(components);
    m_componentsScroll = new CScrollPage(content, m_componentsPage);
    QBoxLayout *page = NewBox(QBoxLayout::TopToBottom, 0, 0);
    page->addWidget(m_componentsScroll);
    m_componentsPage->setLayout(page);

    QBoxLayout *folderRow = NewBox(QBoxLayout::LeftToRight, 0, 10);
    folderRow->addWidget(m_browseButton);
    folderRow->addWidget(m_baseFolderEdit, 1);
    folderRow->addWidget(m_folderNameEdit);

    QBoxLayout *folder = NewBox(QBoxLayout::TopToBottom, 10, 10);
    folder->addWidget(m_folderLabel);
    folder->addLayout(folderRow);
    folder->addWidget(m_moveNotice);
    folder->addStretch();
    m_folderPage = new QGroupBox(this);
    m_folderPage->setLayout(folder);
    m_folderPage->hide();

    QBoxLayout *progress = NewBox(QBoxLayout::TopToBottom, 10, 10);
    progress->addWidget(m_statusLabel, 1);
    progress->addWidget(m_progressView);
    m_progressPage = new QGroupBox(this);
    m_progressPage->setLayout(progress);
    m_progressPage->hide();

    QBoxLayout *buttons = NewBox(QBoxLayout::LeftToRight, 0, 10);
    if (g_showMakerNotice) {
        buttons->addStretch();
        // On a small screen the notice gives way, so that the buttons beside it keep their room.
        buttons->addWidget(new CWrapLabel(MakerNotice(), this));
    }
    buttons->addStretch();
    buttons->addWidget(m_previousButton);
    buttons->addWidget(m_nextButton);
    buttons->addWidget(m_closeButton);

    QBoxLayout *outer = NewBox(QBoxLayout::TopToBottom, 10, 10);
    outer->addWidget(m_componentsPage, 1);
    outer->addWidget(m_folderPage, 1);
    outer->addWidget(m_progressPage, 1);
    outer->addLayout(buttons);
    setLayout(outer);
}

QList<QCheckBox *> Setup::ApplicationColumn() const
{
    // Placed in the brand file's order; a box goes in once even when two entries carry its name.
    QList<QCheckBox *> column;
    bool placed[ProductCount] = {};
    for (const QString &entry : qAsConst(g_productNames)) {
        for (int id = 0; id < KeyedProductCount; ++id) {
            if (!placed[id] && g_products[id].name == entry) {
                column.append(m_productBoxes[id]);
                placed[id] = true;
                break;
            }
        }
    }
    return column;
}

// Tab follows the pages as they are read: the kind of run, the application column, the option
// column, the language, the folder row, then the navigation buttons.
void Setup::ChainFocus()
{
    QList<QWidget *> chain{m_defaultRadio, m_customRadio, m_uninstallRadio};
    for (QCheckBox *box : ApplicationColumn())
        chain.append(box);
    chain << m_productBoxes[Rigkit] << m_manualsBox << m_profilesBox << m_driversBox << m_midiBox
          << m_languageCombo << m_browseButton << m_baseFolderEdit << m_folderNameEdit << m_statusLabel
          << m_previousButton << m_nextButton << m_closeButton;
    for (int i = 1; i < chain.size(); ++i)
        setTabOrder(chain.at(i - 1), chain.at(i));
}

void Setup::SetAccessibleTexts()
{
    m_flagButton->setAccessibleName(GetText(TextFlag) + tr(": ") + LanguageName(GetLanguage()));
    m_languageCombo->setAccessibleName(GetText(TextLanguage));
    m_browseButton->setAccessibleName(GetText(TextBrowse));
    m_baseFolderEdit->setAccessibleName(GetText(TextBaseFolder));
    m_folderNameEdit->setAccessibleName(GetText(TextFolderName));
    m_progressView->m_bar->setAccessibleName(GetText(TextDownloadProgress));
}

void Setup::LoadIcons(const QString &path, int width, int height)
{
    // On a screen scaled above 1 the tiles come from the strip drawn at twice the size, so that
    // they stay sharp.
    int ratio = 1;
    QPixmap strip;
    const QString sharpPath = QString(path).insert(path.lastIndexOf(QLatin1Char('.')), QLatin1String("@2x"));
    if (qApp->devicePixelRatio() > 1.0 && strip.load(sharpPath))
        ratio = 2;
    else
        strip.load(path);
    const int columns = strip.width() / ratio / width;
    const int rows = strip.height() / ratio / height;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            QPixmap tile = strip.copy(column * width * ratio, row * height * ratio, width * ratio, height * ratio);
            tile.setDevicePixelRatio(ratio);
            m_icons.append(tile);
        }
    }
}

void Setup::SetFlagIcon(int language)
{
    if (language < 0 || language >= LanguageCount || FlagTiles[language] >= m_icons.size())
        return;
    m_flagButton->setPixmap(QIcon(m_icons.at(FlagTiles[language])).pixmap(m_flagButton->size()));
}

void Setup::OnLanguageChanged(int index)
{
    if (index < 0 || index == GetLanguage())
        return;
    SetLanguage(index);
    SetFlagIcon(index);
    RetranslateTexts();
}

void Setup::RetranslateTexts()
{
    m_defaultRadio->setText(GetText(TextDefault));
    m_customRadio->setText(GetText(TextCustom));
    m_uninstallRadio->setText(GetText(TextUninstall));
    m_manualsBox->setText(GetText(TextManuals));
    m_profilesBox->setText(GetText(TextProfiles));
    m_driversBox->setText(GetText(TextUsbDrivers));
    m_folderLabel->setText(GetText(TextSelectFolder) + tr(" :"));
    m_languageLabel->setText(GetText(TextLanguage));
    m_previousButton->setText(GetText(TextPrevious));
    m_nextButton->setText(GetText(TextNext));
    m_closeButton->setText(GetText(TextClose));
    m_defaultInfo->setText(DefaultInfoText());
    UpdateMoveNotice();
    SetAccessibleTexts();
}

void Setup::UpdateMoveNotice()
{
    // An installation goes where it is chosen; the earlier one does not stay behind unseen. The
    // manager decides, as it is the one that moves it.
    const QString previous = m_manager->MovedFrom(FolderWithSlash(m_baseFolderEdit->text()) + m_folderNameEdit->text());
    const bool moves = !previous.isEmpty();
    m_moveNotice->setText(moves ? GetText(TextMoves).arg(QDir::toNativeSeparators(QDir::cleanPath(previous))) : QString());
    m_moveNotice->setVisible(moves);
}

// Each page starts with the focus on what it asks: left to itself, the focus would move from the
// hidden page to the next control in the chain, a button that Return would then press.
void Setup::ShowOnly(QGroupBox *page, QWidget *focus)
{
    page->show();
    focus->setFocus(Qt::OtherFocusReason);
    for (QGroupBox *each : {m_componentsPage, m_folderPage, m_progressPage}) {
        if (each != page)
            each->hide();
    }
}

void Setup::ShowComponentsPage()
{
    QRadioButton *kind = m_customRadio->isChecked() ? m_customRadio : m_defaultRadio;
    ShowOnly(m_componentsPage, m_uninstallRadio->isChecked() ? m_uninstallRadio : kind);
    m_previousButton->hide();
    m_nextButton->show();
    m_page = 0;
}

void Setup::ShowFolderPage()
{
    ShowOnly(m_folderPage, m_folderNameEdit);
    m_previousButton->show();
    m_nextButton->show();
}

void Setup::ShowProgressPage()
{
    m_progressView->show();
    m_previousButton->show();
    ShowOnly(m_progressPage, m_statusLabel);
    m_nextButton->hide();
}

void Setup::Next()
{
    // One run at a time: while a stopped run has not reported its end, nothing new starts.
    if (m_busy)
        return;
    if (m_page <= 1)
        ++m_page;
    if (m_page == 1) {
        if (!m_uninstallRadio->isChecked()) {
            ShowFolderPage();
            return;
        }
        ShowProgressPage();
        SetBusy();
        ChooseAllApplications();
        m_manager->Uninstall();
        return;
    }
    const bool installing = m_defaultRadio->isChecked() || m_customRadio->isChecked();
    if (installing && RefuseFolder())
        return;
    ShowProgressPage();
    if (installing) {
        SetBusy();
        ApplyChoices();
        ApplyInstallDir();
        m_manager->Install();
    }
}

void Setup::Previous()
{
    StopRunningInstallation();
    ShowComponentsPage();
    // A stopped run may still be ending its current step; a new one waits for its done().
    m_nextButton->setEnabled(!m_busy);
}

// A removal downloads nothing and is left to end by itself; an installation (page 2) is stopped at
// whatever moment this arrives, also between two downloads, so that it never runs on unseen.
void Setup::StopRunningInstallation()
{
    if (m_page == 2 && m_busy)
        m_manager->Stop();
}

void Setup::Browse()
{
    QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("Select installation directory"),
                                                       m_manager->InstallParentDir(), QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty())
        return;
    chosen = FolderWithSlash(chosen);
    // Choosing the installation folder itself selects the folder that holds it; only a whole
    // folder name counts, so ".../MyBrand/" is kept when the name is "Brand".
    const QString name = m_folderNameEdit->text() + QLatin1Char('/');
    if (name.size() > 1 && chosen.endsWith(QLatin1Char('/') + name))
        chosen.chop(name.size());
    m_baseFolderEdit->setText(chosen);
}

bool Setup::RefuseFolder()
{
    const int problem = InstallFolderProblem(FolderWithSlash(m_baseFolderEdit->text()), m_folderNameEdit->text(),
                                             m_manager->m_previousDir);
    if (problem == 0)
        return false;
    // Nothing has run yet: the user corrects the folder on its page.
    m_page = 1;
    QMessageBox box(QMessageBox::Warning, windowTitle(), GetText(problem), QMessageBox::NoButton, this);
    box.addButton(GetText(TextOk), QMessageBox::AcceptRole);
    box.exec();
    return true;
}

void Setup::ApplyInstallDir()
{
    m_manager->SetInstallDir(FolderWithSlash(m_baseFolderEdit->text()) + m_folderNameEdit->text());
}

void Setup::SetBusy()
{
    // Pushed once per run, so that the one pop in Done() restores the normal cursor.
    if (!m_busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_busy = true;
}

void Setup::Done()
{
    // A second done() must not pop a cursor that some other code pushed.
    if (m_busy)
        QGuiApplication::restoreOverrideCursor();
    m_busy = false;
    m_progressView->hide();
    m_nextButton->setEnabled(true);
    // The end of a run is only a changed text; with the focus on it a screen reader reads it.
    if (!m_progressPage->isHidden())
        m_statusLabel->setFocus(Qt::OtherFocusReason);
}

void Setup::ShowMessage(const QString &text)
{
    m_statusLabel->setText(text);
    // The manager announces each package before its download, so the bar can say what it measures.
    m_progressView->m_bar->setAccessibleDescription(text);
    QCoreApplication::processEvents();
}

void Setup::Show()
{
    show();
}

void Setup::Hide()
{
    hide();
}

void Setup::Close()
{
    close();
}

// Escape would only hide the dialog, ending the program without the clean-up of a close.
void Setup::reject()
{
    close();
}

void Setup::closeEvent(QCloseEvent *event)
{
    StopRunningInstallation();
    m_manager->RemoveTempDir();
    event->accept();
}

void Setup::CreateComponentWidgets()
{
    m_componentsPage = new QGroupBox(this);
    m_defaultInfo = new CWrapLabel(DefaultInfoText(), m_componentsPage);

    m_defaultRadio = new QRadioButton(GetText(TextDefault), m_componentsPage);
    m_customRadio = new QRadioButton(GetText(TextCustom), m_componentsPage);
    m_uninstallRadio = new QRadioButton(GetText(TextUninstall), m_componentsPage);
    for (QRadioButton *radio : {m_defaultRadio, m_customRadio, m_uninstallRadio})
        connect(radio, SIGNAL(released()), this, SLOT(OnInstallConfigChanged()));
    m_defaultRadio->setChecked(true);

    for (int id = 0; id < ProductCount; ++id)
        m_productBoxes[id] = new QCheckBox(g_products[id].name, m_componentsPage);

    m_manualsBox = new QCheckBox(GetText(TextManuals), m_componentsPage);
    m_profilesBox = new QCheckBox(GetText(TextProfiles), m_componentsPage);
    m_driversBox = new QCheckBox(GetText(TextUsbDrivers), m_componentsPage);
    m_midiBox = new QCheckBox(QStringLiteral("LoopBe1 (Virtual MIDI Driver)"), m_componentsPage);
}

QList<Setup::OptionBox> Setup::OptionBoxes() const
{
    return {{m_manualsBox, g_offerManuals}, {m_profilesBox, g_offerProfiles}, {m_driversBox, g_offerDrivers},
            {m_midiBox, g_offerMidi}};
}

void Setup::SetInitialComponentStates()
{
    for (int id = 0; id < KeyedProductCount; ++id)
        SetupProductBox(ProductId(id));
    m_productBoxes[Rigkit]->setChecked(true);

    // The drivers need installing only once per machine.
    const bool firstInstallation = m_manager->m_previousDir.isEmpty();
    for (const OptionBox &option : OptionBoxes()) {
        if (!option.offered) {
            option.box->hide();
            continue;
        }
        const bool driver = option.box == m_driversBox || option.box == m_midiBox;
        option.box->setChecked(!driver || firstInstallation);
    }
    UpdateComponentView(false);
}

void Setup::SetupProductBox(ProductId id)
{
    const ProductInfo &product = g_products[id];
    QCheckBox *box = m_productBoxes[id];
    if (product.name.isEmpty()) {
        box->hide();
        return;
    }
    if (product.latestVersion.isEmpty()) {
        box->setText(product.name);
        box->setChecked(true);
        return;
    }
    box->setText(product.name + tr(" (%1)").arg(product.latestVersion));
    // Going back to an older version is the user's own choice, never a pre-selection.
    box->setChecked(product.installedVersion != product.latestVersion && !OffersOlderVersion(product));
}

void Setup::UpdateComponentView(bool custom)
{
    m_defaultInfo->setVisible(!custom);
    for (int id = 0; id < ProductCount; ++id) {
        if (!g_products[id].name.isEmpty())
            m_productBoxes[id]->setVisible(custom);
    }
    for (const OptionBox &option : OptionBoxes()) {
        if (option.offered)
            option.box->setVisible(custom);
    }
}

void Setup::OnInstallConfigChanged()
{
    if (m_updating)
        return;
    m_updating = true;
    UpdateComponentView(m_customRadio->isChecked());
    m_updating = false;
}

QString Setup::DefaultInfoText() const
{
    QString text = tr("\n") + GetText(TextInstalledByDefault) + tr(" :\n\n");
    for (int id = 0; id < KeyedProductCount; ++id) {
        if (IsStandardChoice(g_products[id]))
            text += tr("- ") + g_products[id].name + tr("\n");
    }
    return text + tr("\n") + GetText(TextUseCustom) + tr(".");
}

void Setup::ApplyChoices()
{
    if (m_defaultRadio->isChecked()) {
        ChooseStandardInstallation();
        return;
    }
    bool chosen[ProductCount] = {};
    for (int id = 0; id < ProductCount; ++id)
        chosen[id] = m_productBoxes[id]->isChecked();
    ChooseCustomInstallation(chosen, { m_manualsBox->isChecked(), m_profilesBox->isChecked(),
                                       m_driversBox->isChecked(), m_midiBox->isChecked() });
}
