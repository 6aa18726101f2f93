#pragma once
// What the working windows, the device library and the tree drag need of the main window:
// the shared tree selection and clipboard, the display options, the image lists, the texts
// and the requests that keep every view in step. The main window is the one real workbench;
// tests put a small fake in its place.
#include <QList>
#include <QPoint>
#include <QString>

#include <cstdint>

#include "MessageBox.h"

class DeviceNameRecord;
class DeviceRecord;
class ImageList;
class OTreeNodeData;
class QMdiSubWindow;
class QObject;
class QPrinter;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TWorkingWindowForm;

class IWorkbench {
public:
    virtual ~IWorkbench() = default;

    // Display options in ViewOptions::flags.
    static constexpr std::uint32_t kViewNumber = 0x1;
    static constexpr std::uint32_t kViewAddress = 0x2;
    static constexpr std::uint32_t kViewName = 0x4;
    static constexpr std::uint32_t kViewKind = 0x8;
    static constexpr std::uint32_t kViewDefault = 0x10;
    static constexpr std::uint32_t kViewNameOnly = 0x20;
    static constexpr std::uint32_t kViewDiagram = 0x100;
    static constexpr std::uint32_t kViewNoUserName = 0x200;
    static constexpr std::uint32_t kViewOwnRaster = 0x400;
    static constexpr std::uint32_t kViewParameters = 0x1000;

    // Border class of a block's diagnosis state in the working windows (0 to 4).
    static int DiagnosisStateToBorderClass(int state);
    // The blinking states show steady unless the block already shows that class.
    static int NormalizeDiagnosisState(int state, int currentClass);

    // --- Tree selection and clipboard, shared by every tree -------------------------------
    struct TreeNode {
        QTreeWidget* tree = nullptr;
        QTreeWidgetItem* node = nullptr;
    };
    virtual TreeNode Selected() const = 0;
    virtual void Select(TreeNode selected) = 0;
    // A tree about to lose its nodes: the selection and the clipboard let go of it.
    virtual void ForgetTree(const QTreeWidget* tree) = 0;

    // --- Display options ----------------------------------------------------------------------
    struct ViewOptions {
        std::uint32_t flags = 31;
        int rasterHor = 100;
        int rasterVer = 50;
        int printerScaleMode = 4;
    };
    virtual ViewOptions View() const = 0;
    // Flags set for the length of one operation (labels for printing, a name-only text).
    virtual void SetViewFlags(std::uint32_t flags) = 0;
    virtual bool IsMutingEnabled() const = 0;

    // --- Image lists ---------------------------------------------------------------------------
    struct Images {
        const ImageList* symbols = nullptr;  // block symbols, 48 x 24
        const ImageList* states = nullptr;   // diagnosis states
    };
    virtual Images ImageLists() const = 0;

    // --- Texts ---------------------------------------------------------------------------------
    virtual QString Text(const QString& key) const = 0;
    virtual int MessageDialog(const QString& text, vistel::ui::DialogType type, vistel::ui::MessageButtons buttons) = 0;
    virtual void TranslateForm(QObject* form) = 0;
    virtual void TranslateComponent(QObject* component) = 0;
    virtual QString GetDeviceNodeText(const DeviceRecord* record, const DeviceNameRecord* name, bool underParent,
                                      bool multiLine) const = 0;
    virtual QString GetDeviceKindText(int symbol, const DeviceRecord* record) const = 0;
    // Status panel 0: the drop mode while dragging, empty otherwise.
    virtual void ShowDragStatus(const QString& text) = 0;

    // --- Requests -------------------------------------------------------------------------------
    // Posted: handled after the caller has returned.
    virtual void PostRefreshViews() = 0;
    virtual void PostWindowsChanged() = 0;
    virtual void RefreshViews() = 0;
    virtual void RebuildWorkingWindows(bool force) = 0;
    virtual void RefreshOutputDevice(TWorkingWindowForm* window, DeviceRecord* record) = 0;
    virtual void DeleteOrphanDevices() = 0;
    // Opens the block's parameter dialog: 1 OK, 2 otherwise.
    virtual int EditDevice(QObject* sender, OTreeNodeData* nodeData, bool show, int position, std::uint8_t mode = 0,
                           OTreeNodeData* target = nullptr, OTreeNodeData* replaced = nullptr) = 0;
    virtual void ShowHelpTopic(int number) = 0;
    virtual bool IsDiagnoseTicked() const = 0;
    virtual bool IsDiagnosisDisplayRunning() const = 0;

    // --- Working windows ---------------------------------------------------------------------------
    virtual void RegisterWorkingWindow(TWorkingWindowForm* form) = 0;
    virtual void UnregisterWorkingWindow(TWorkingWindowForm* form) = 0;
    virtual QList<TWorkingWindowForm*> WorkingWindowForms() const = 0;
    virtual TWorkingWindowForm* FindWindowOfTree(const QTreeWidget* tree) const = 0;
    virtual TWorkingWindowForm* FindUserBlockWindowOf(const QTreeWidget* tree) const = 0;
    // Puts a window without a frame into the window area; its frame, or none.
    virtual QMdiSubWindow* PlaceWorkingWindow(TWorkingWindowForm* form) = 0;
    // The parent of the dialogs the windows open; raised after printing.
    virtual QWidget* DialogParent() = 0;
    virtual QPrinter& Printer() = 0;

    // --- User blocks -------------------------------------------------------------------------------
    virtual TWorkingWindowForm* OpenUserBlockWindow(OTreeNodeData* payload, TWorkingWindowForm* window) = 0;
    virtual QTreeWidgetItem* FindUserBlock(const DeviceRecord* record) const = 0;
    virtual void DeleteUserBlock(QTreeWidgetItem* entry) = 0;
    virtual void UpdateUserBlockIcon(QTreeWidgetItem* entry) = 0;
    virtual int GetIconKeyOfType(int type) const = 0;
    virtual OTreeNodeData* GetSystemEntry(int value) const = 0;

    // --- Tree events, forwarded by every tree's owner ----------------------------------------------
    virtual void WatchTree(QTreeWidget* tree) = 0;
    virtual void TV_Enter(QTreeWidget* tree) = 0;
    virtual void TV_Exit(QObject* sender) = 0;
    virtual bool TV_Expanding(QTreeWidgetItem* node) const = 0;
    virtual void TV_EndDrag() = 0;
    // The tree popup at a screen point, marked first when a diagram background asked for it.
    virtual void MarkPopupFromDiagram() = 0;
    virtual void ShowTreePopup(const QPoint& global) = 0;
};

// A display flag of the workbench held for one operation.
class ViewFlagScope {
public:
    ViewFlagScope(IWorkbench& workbench, std::uint32_t bit) : workbench_(workbench), bit_(bit)
    {
        const std::uint32_t flags = workbench_.View().flags;
        had_ = flags & bit;
        workbench_.SetViewFlags(flags | bit);
    }
    ~ViewFlagScope()
    {
        if (!had_)
            workbench_.SetViewFlags(workbench_.View().flags & ~bit_);
    }
    ViewFlagScope(const ViewFlagScope&) = delete;
    ViewFlagScope& operator=(const ViewFlagScope&) = delete;

private:
    IWorkbench& workbench_;
    std::uint32_t bit_;
    bool had_ = false;
};
