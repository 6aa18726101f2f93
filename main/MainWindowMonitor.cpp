#include "THauptFenster.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <dlfcn.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <map>

#include "Asitools.h"
#include "Database.h"
#include "Folders.h"
#include "Form.h"
#include "IniFile.h"
#include "LanguageDatabase.h"
#include "MonitorStatus.h"
#include "OASiKonfiguration.h"
#include "Opener.h"
#include "Registry.h"
#include "TDatenDlg.h"
#include "TPASSDLG.h"
#include "TProgressDlg.h"
#include "UpdateManager.h"

#include "MainWindowCommon.h"

using namespace mainwindow;

// ----------------------------------------------------------------------------------------
// Monitor commands

void THauptFenster::MonitorMenuClick(QAction* sender)
{
    // The monitor commands enable themselves from the status query once they exist; the
    // port choice is the Monitor menu's only command so far.
    (void)sender;
}

void THauptFenster::SetDiagnosisMode(bool on)
{
    // Diagnosis is never on yet; switching it off keeps the menu state consistent.
    if (on)
        return;
    DiagnoseAnzeige->stop();
    Item(QStringLiteral("DiagnoseItem"))->setChecked(false);
    Button(QStringLiteral("DiagnoseButton"))->setChecked(false);
    DiagnosisRestart = true;
    comPortMenu_->menuAction()->setEnabled(true);
    SetLoaded(ConfigLoaded);
    UpdateEditCommands();
    MonitorMenuClick(Item(QStringLiteral("DiagnoseItem")));
}

// ----------------------------------------------------------------------------------------
// Download and read-back

std::optional<QString> THauptFenster::EnterPassword(bool checkLength)
{
    if (!PASSDLG)
        return std::nullopt;
    PASSDLG->Prepare(true, checkLength);
    if (PASSDLG->IsRemembered()) {
        PASSDLG->RestartValidity();
        return PASSDLG->Password();
    }
    CentreDialog(PASSDLG);
    // A refused input keeps the window open by itself: only OK and Cancel come back here.
    if (PASSDLG->ShowModal() != vistel::ui::mrOk)
        return std::nullopt;
    return PASSDLG->Password();
}

int THauptFenster::DownloadWithPassword()
{
    if (!Configuration)
        return asi::LinkAborted;
    const std::optional<QString> password = EnterPassword(true);
    if (!password)
        return asi::LinkAborted;
    if (ProgressDlg)
        ProgressDlg->setWindowTitle(Item(QStringLiteral("WriteItem"))->statusTip());
    // The window's edit keeps the password while it is remembered; the copies made for
    // the command are overwritten once it has been sent.
    QByteArray bytes = password->toLatin1();
    std::string secret(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    std::fill(bytes.begin(), bytes.end(), '\0');
    const int result = Configuration->DownloadConfiguration(secret);
    volatile char* p = secret.data();
    for (std::size_t i = 0; i < secret.size(); ++i)
        p[i] = 0;
    return result;
}

int THauptFenster::UploadFromMonitor()
{
    if (!Configuration)
        return asi::LinkAborted;
    if (ProgressDlg)
        ProgressDlg->setWindowTitle(Item(QStringLiteral("ReadItem"))->statusTip());
    return Configuration->UploadConfiguration();
}

void THauptFenster::CentreDialog(QWidget* dialog) const
{
    const QRect frame = frameGeometry();
    dialog->move(frame.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
}

