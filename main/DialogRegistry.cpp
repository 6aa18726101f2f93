#include "DialogRegistry.h"

#include <cstdint>

#include "BlockDialogs.h"
#include "IniFile.h"
#include "MainWindowCommon.h"
#include "MonitorStatus.h"
#include "TAssignDevIndexDlg.h"
#include "TBMDLG.h"
#include "TCodeEditDlg.h"
#include "TDatenDlg.h"
#include "THauptFenster.h"
#include "TPASSDLG.h"
#include "TProgressDlg.h"
#include "TTeachDlg.h"

using mainwindow::Path;
using mainwindow::Utf8;

DialogRegistry::DialogRegistry(THauptFenster& window)
{
    TDatenDlg::Options catalogue;
    catalogue.mutingEnabled = window.IsMutingEnabled();
    catalogue.text = [](const QString& key) {
        return GlobalTranslator ? GlobalTranslator->Lookup(Translate::Table::Trans, key, key) : key;
    };
    const QString settings = window.SettingsFileName();
    catalogue.readOption = [settings](const QString& key, bool defaultValue) {
        return vistel::settings::IniFile(Path(settings)).ReadBool("Options", Utf8(key), defaultValue);
    };
    PASSDLG = new TPASSDLG(nullptr);
    ProgressDlg = new TProgressDlg(asi::GlobalMonitorStatus(), nullptr);
    DatenDlg = new TDatenDlg(window.Database(), catalogue, nullptr);
    CreateBlockDialogs(nullptr);
    // The index assignment reads its place, size and warning from the settings at once.
    AssignDevIndexDlg(settings);
    // Children of the main window, created after the forms were translated.
    CreateBusInfoDialog(&window);
    window.Translator.TranslateForm(BMDLG);
    // Code-table teaching, with the manual code entry on its LEDs' double-click.
    if (!TeachDlg) {
        TeachDlg = new TTeachDlg(&window);
        TeachDlg->EditCode = [](int address, std::uint32_t& code) {
            return ExecuteCodeEditDlg(static_cast<std::uint8_t>(address), code) == vistel::ui::mrOk;
        };
        window.Translator.TranslateForm(TeachDlg);
    }
}

DialogRegistry::~DialogRegistry()
{
    // Children of the main window: normally gone with it already.
    delete TeachDlg;
    TeachDlg = nullptr;
    DestroyBusInfoDialog();
    DestroyBlockDialogs();
    delete DatenDlg;
    DatenDlg = nullptr;
    delete ProgressDlg;
    ProgressDlg = nullptr;
    // Its destructor forgets the password.
    delete PASSDLG;
    PASSDLG = nullptr;
}
