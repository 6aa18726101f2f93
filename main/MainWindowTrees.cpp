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
// Trees and edit commands

void THauptFenster::RefreshViews()
{
    // The working windows rebuild their node texts here once they exist.
}

void THauptFenster::UpdateEditCommands()
{
    // The edit commands follow the selection once the trees exist; until then they stay off.
}

