#pragma once

#include "state/SetupState.h"

#include <QDialog>
#include <QList>
#include <QPixmap>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class CDlProgressBarWnd;
class CSetupManager;
class CWindowFit;

// The installer's main window: components, folder and progress pages shown one at a time, driving
// the installation manager it owns from construction on.
class Setup : public QDialog
{
    Q_OBJECT

public:
    Setup(CSetupManager *manager, QWidget *parent);
    ~Setup() override;

    int m_page = 0;
    bool m_updating = true;
    bool m_busy = false;
    QList<QPixmap> m_icons;
    CSetupManager *m_manager = nullptr;
    QGroupBox *m_componentsPage = nullptr;
    // Holds the components page's content and scrolls it where the screen is too small for it.
    QScrollArea *m_componentsScroll = nullptr;
    QRadioButton *m_defaultRadio = nullptr;
    QRadioButton *m_customRadio = nullptr;
    QRadioButton *m_uninstallRadio = nullptr;
    QCheckBox *m_productBoxes[ProductCount] = {};
    QLabel *m_defaultInfo = nullptr;
    QCheckBox *m_manualsBox = nullptr;
    QCheckBox *m_profilesBox = nullptr;
    QCheckBox *m_driversBox = nullptr;
    QCheckBox *m_midiBox = nullptr;
    // The flag only shows the language: a picture, not a control.
    QLabel *m_flagButton = nullptr;
    QLabel *m_languageLabel = nullptr;
    QComboBox *m_languageCombo = nullptr;
    QLabel *m_logoLabel = nullptr;
    QGroupBox *m_folderPage = nullptr;
    QLabel *m_folderLabel = nullptr;
    QPushButton *m_browseButton = nullptr;
    QLineEdit *m_baseFolderEdit = nullptr;
    QLineEdit *m_folderNameEdit = nullptr;
    // Says that the earlier installation moves, when the chosen folder is not the recorded one.
    QLabel *m_moveNotice = nullptr;
    QGroupBox *m_progressPage = nullptr;
    QLabel *m_statusLabel = nullptr;
    CDlProgressBarWnd *m_progressView = nullptr;
    QPushButton *m_previousButton = nullptr;
    QPushButton *m_nextButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    // Keeps the window within the screen; its area can be set for another screen size.
    CWindowFit *m_fit = nullptr;

public slots:
    void Browse();
    void OnLanguageChanged(int index);
    void OnInstallConfigChanged();
    void Show();
    void Hide();
    void Done();
    void Previous();
    void Next();
    void Close();
    void ShowMessage(const QString &text);
    void UpdateMoveNotice();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void LoadIcons(const QString &path, int width, int height);
    void SetFlagIcon(int language);
    void RetranslateTexts();
    void ShowComponentsPage();
    void ShowFolderPage();
    void ShowProgressPage();
    void ShowOnly(QGroupBox *page, QWidget *focus);
    void SetBusy();
    void StopRunningInstallation();
    // Shows why the chosen folder cannot take the installation, if it cannot; true then.
    bool RefuseFolder();
    void ApplyInstallDir();
    QPushButton *CreateNavigationButton(const QString &text, const char *slot);
    void BuildLayouts();
    QBoxLayout *BuildComponentColumns();
    QList<QCheckBox *> ApplicationColumn() const;
    void ChainFocus();
    void SetAccessibleTexts();

    // The components page.
    void CreateComponentWidgets();
    void SetInitialComponentStates();
    void SetupProductBox(ProductId id);
    void UpdateComponentView(bool custom);
    QString DefaultInfoText() const;
    void ApplyChoices();
    struct OptionBox
    {
        QCheckBox *box;
        bool offered;
    };
    QList<OptionBox> OptionBoxes() const;
};
