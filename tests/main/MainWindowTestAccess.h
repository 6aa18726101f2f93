/*
 * Hands tests direct references to members of a running main window, so they can read its state or
 * change it without going through menus and dialogs. Each accessor takes the window and returns
 * the member itself, not a copy: an assignment through it changes the window at once. A caller
 * that wants to keep this link must bind the result with auto&, since plain auto copies. The
 * references end with the window, so none may be used after DestroyApplicationForms().
 */
#pragma once
// The main window's inner state, for the tests that set it up or check it directly.
#include "THauptFenster.h"

struct MainWindowTestAccess {
    static auto& BaseCaption(THauptFenster& w) { return w.BaseCaption; }
    static auto& CheckResult(THauptFenster& w) { return w.CheckResult; }
    static auto& ClipboardNode(THauptFenster& w) { return w.ClipboardNode; }
    static auto& ClipboardTree(THauptFenster& w) { return w.ClipboardTree; }
    static auto& DeviceLibrary(THauptFenster& w) { return w.DeviceLibrary; }
    // Tests ask its isActive() to learn whether the online diagnosis is running.
    static auto& DiagnoseAnzeige(THauptFenster& w) { return w.DiagnoseAnzeige; }
    static auto& DiagnosisRestart(THauptFenster& w) { return w.DiagnosisRestart; }
    static auto& DisableImageList(THauptFenster& w) { return w.DisableImageList; }
    static auto& HelpDestinations(THauptFenster& w) { return w.HelpDestinations; }
    static auto& HelpFiles(THauptFenster& w) { return w.HelpFiles; }
    static auto& ImageListe(THauptFenster& w) { return w.ImageListe; }
    static auto& KonfigImageList(THauptFenster& w) { return w.KonfigImageList; }
    static auto& LastMonitorItem(THauptFenster& w) { return w.LastMonitorItem; }
    static auto& ManualFolder(THauptFenster& w) { return w.ManualFolder; }
    static auto& MdiArea(THauptFenster& w) { return w.MdiArea; }
    static auto& MutingEnabled(THauptFenster& w) { return w.MutingEnabled; }
    static auto& NoConfigCheck(THauptFenster& w) { return w.NoConfigCheck; }
    static auto& OemId(THauptFenster& w) { return w.OemId; }
    static auto& PdfReader(THauptFenster& w) { return w.PdfReader; }
    static auto& PdfReaderState(THauptFenster& w) { return w.PdfReaderState; }
    static auto& PluginLibrary(THauptFenster& w) { return w.PluginLibrary; }
    static auto& PopupFromDiagram(THauptFenster& w) { return w.PopupFromDiagram; }
    static auto& PopupNode(THauptFenster& w) { return w.PopupNode; }
    static auto& ReadOnlyMode(THauptFenster& w) { return w.ReadOnlyMode; }
    static auto& RecentFiles(THauptFenster& w) { return w.RecentFiles; }
    static auto& SaveSucceeded(THauptFenster& w) { return w.SaveSucceeded; }
    static auto& SelectedNode(THauptFenster& w) { return w.SelectedNode; }
    static auto& SelectedTree(THauptFenster& w) { return w.SelectedTree; }
    static auto& SpeedBar(THauptFenster& w) { return w.SpeedBar; }
    // MainWindowFixture::Show() stops this timer before it processes events, which keeps the start
    // assistant from opening.
    static auto& StartTimer(THauptFenster& w) { return w.StartTimer; }
    // Holds five images, indexed by state class 0 to 4; class 0 stands for no picture.
    static auto& StateImageList(THauptFenster& w) { return w.StateImageList; }
    // Index 1 is the middle panel with the monitor's status line, index 2 shows received lines and
    // link errors.
    static auto& StatusPanels(THauptFenster& w) { return w.StatusPanels; }
    static auto& TV_Popup(THauptFenster& w) { return w.TV_Popup; }
    static auto& UserIconFolder(THauptFenster& w) { return w.UserIconFolder; }
    static auto& WindowMenu(THauptFenster& w) { return w.WindowMenu; }
};
