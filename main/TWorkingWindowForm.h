#pragma once
// A working window: an MDI child of the main window that shows one part of the configuration
// (one output circuit, one user block, or the blocks of no circuit yet) as a tree or as a
// circuit diagram. Blocks come in, are linked, moved and replaced by dragging.
#include <QIcon>
#include <QPointer>
#include <QString>
#include <QTreeWidget>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "MainWindowTrees.h"
#include "OTreeNodeData.h"

class OASiKonfiguration;
class QAction;
class QMenu;
class QPrinter;
class QStackedLayout;
class TTesk;
class TTeskEvents;
class IWorkbench;
class TWorkingWindowForm;
struct AsiAddressWord;
namespace vistel::com {
class IDispatch;
}

// The tree of a working window: blocks are dragged out of it and dropped onto it.
class WorkingTree : public QTreeWidget {
    Q_OBJECT
public:
    WorkingTree(TWorkingWindowForm* form, QWidget* parent);

    TWorkingWindowForm* Form() const { return form_; }
    // A drag from `source` is over `point` of the viewport: whether it may drop there.
    bool DragOver(QTreeWidget* source, const QPoint& point, Qt::KeyboardModifiers modifiers);
    void Drop(QTreeWidget* source, const QPoint& point, Qt::KeyboardModifiers modifiers);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    TWorkingWindowForm* form_;
};

class TWorkingWindowForm : public QWidget, public IWorkingWindowTrees {
    Q_OBJECT
public:
    // `workbench` outlives the window: the main window lets its windows go before itself.
    TWorkingWindowForm(QWidget* owner, std::uint16_t ossdMask, OASiKonfiguration* model, IWorkbench& workbench);
    ~TWorkingWindowForm() override;

    // Drop modes.
    enum DropModes : int { kRefused = 0, kInsert = 1, kMove = 2, kAssign = 3, kReplace = 4 };

    // --- Controls -----------------------------------------------------------------------
    QTreeWidget* TV_OSSD = nullptr;
    // The diagram control and the widget its window fills; none when the control is not
    // registered or cannot start (the window then shows its tree only).
    TTesk* Nodara = nullptr;
    QWidget* NodaraHost = nullptr;
    QMenu* WorkingPopupMenu = nullptr;
    QAction* PM_Tree = nullptr;
    QAction* PM_Plan = nullptr;
    QAction* PM_Autolayout = nullptr;
    QAction* PopupPrint = nullptr;
    QAction* PopupOriginalSize = nullptr;
    QAction* PopupDeleteAllDevices = nullptr;
    QAction* PM_CHANGE_USER_NODE = nullptr;

    // --- Fields -------------------------------------------------------------------------
    OASiKonfiguration* Configuration = nullptr;
    std::uint16_t OssdMask = 0;
    std::array<std::uint8_t, 48> SlotFlags{};
    QString WindowName;
    bool DefaultWindowFlag = false;
    QTreeWidgetItem* UserBlockNode = nullptr;  // the library's entry of the block shown here
    bool UserBlockMode = false;
    int ViewMode = 0;  // 1 diagram, 0 tree
    bool AutoLayout = true;
    int ZoomNumerator = 100;
    int ZoomDenominator = 100;
    bool DiagnosisLook = false;
    QIcon UserIcon;
    QIcon DefaultIcon;
    QIcon RelaisIcon;
    int DropMode = kRefused;
    bool CtrlDown = false;
    bool ShiftDown = false;
    bool EditingDevice = false;
    bool MenuDoubleClick = false;
    bool ExpandedBefore = false;
    const DeviceRecord* RememberedDevice = nullptr;
    OTreeNodeData* RememberedNodeData = nullptr;
    std::int32_t SavedBackColor = 0xFFFFFF;
    bool DeleteIsNode = false;
    bool DeleteIsLink = false;
    std::int32_t DeleteFromNode = 0;
    std::int32_t DeleteToNode = 0;
    // The node pictures of the current diagram, released at the next build.
    std::vector<vistel::com::IDispatch*> BitmapStack;

    // --- Identity -----------------------------------------------------------------------
    IWorkbench& Workbench() const { return workbench_; }
    std::uint16_t GetOssdMask() const { return OssdMask; }
    void SetOssdMask(std::uint16_t mask);
    bool IsDefaultWindow() const { return DefaultWindowFlag; }
    void SetDefaultWindow(bool flag) { DefaultWindowFlag = flag; }
    const QString& GetWindowName() const { return WindowName; }
    void SetWindowName(const QString& name);
    QString GetOutputDeviceName() const;
    int GetViewMode() const { return ViewMode; }
    void SetViewMode(int mode);
    void SetCtrlDown(bool flag) { CtrlDown = flag; }
    void SetShiftDown(bool flag) { ShiftDown = flag; }
    // While on, every node shows its diagnosis state image in front of its symbol.
    void SetStateImages(bool on);
    // The node's icon from its image index and, with state images on, its state class.
    void RefreshNodeIcon(QTreeWidgetItem* node) const;
    // The MDI frame that carries this form; none before the main window placed it.
    QWidget* Frame() const;

    // --- Slot flags (slot i is device index i + 32) -------------------------------------
    void MarkSlot(int i);
    void UnmarkSlot(int i);
    bool HasSlot(int i) const;
    void ClearSlots() { SlotFlags.fill(0); }
    // Keeps the flags in step with the model: kind 0 insert at n, 1 delete n, 2 move n to position.
    void ShiftSlots(int kind, int n, int position);
    void ShowDevice(DeviceRecord* record);
    void HideDevice(DeviceRecord* record);

    // --- Tree -----------------------------------------------------------------------------
    void RebuildTree();
    QTreeWidgetItem* AddTreeNode(QTreeWidgetItem* parent, DeviceRecord* record, DeviceNameRecord* name,
                                 bool placeholder);
    static void SetOssdBits(DeviceRecord* record, int tag, bool exclusive);
    void RefileOutputDevice(DeviceRecord* record, bool on);
    QTreeWidgetItem* GetSingleRoot() const;
    QTreeWidgetItem* Root() const;
    int CountSubtree(const QTreeWidgetItem* node, int category) const;
    int SubtreeDepth(const QTreeWidgetItem* node) const;

    // --- Removing and unlinking -----------------------------------------------------------
    void UnlinkTreeNode(QTreeWidgetItem* node, bool refresh);
    bool RemoveTreeDevice(QTreeWidgetItem* node, bool force);
    void DeleteNode(QTreeWidgetItem* node, bool refresh);
    void DeleteAllDevices() override;
    void PopupDeleteAllDevicesClick();

    // --- User blocks ------------------------------------------------------------------------
    bool IsUserBlockWindow() const { return UserBlockNode != nullptr; }
    QTreeWidgetItem* GetUserBlockNode() const { return UserBlockNode; }
    void SetUserBlockNode(QTreeWidgetItem* node) { UserBlockNode = node; }
    void SetUserBlockMode(bool on);
    void SetUserIcon(const QIcon& icon);
    bool CanCreateUserBlock(QTreeWidgetItem* node) override;
    void CreateUserBlock(QTreeWidgetItem* node) override;
    void DissolveUserBlock(OTreeNodeData* payload);
    void DissolveUserBlock() override;
    // A new payload for this window's user block, owned by the caller; none without one.
    std::unique_ptr<OTreeNodeData> GetUserBlockData() const;
    void ChooseUserIcon(OTreeNodeData* payload);
    void ChooseUserIcon() override;

    // --- Editing ----------------------------------------------------------------------------
    // The double click on a node: `onLabel` tells whether it hit the node's text.
    void TV_DblClick(QTreeWidgetItem* node, bool onLabel);
    void EditSelectedDevice();
    static void ActivateWorkingWindow(TWorkingWindowForm* form);

    // --- Drop rules -------------------------------------------------------------------------
    // Mode of dropping `dragged` from `source` onto `target` of `targetTree`, with the current
    // modifiers; also stores it in DropMode and shows it.
    int ValidateTreeDrop(QTreeWidget* targetTree, QTreeWidget* source, QTreeWidgetItem* target,
                         QTreeWidgetItem* dragged);
    // Carries out DropMode; false when the drop was refused or cancelled, and then every byte
    // of the image and what the windows show is as it was before.
    bool ApplyTreeDrop(QTreeWidget* targetTree, QTreeWidget* source, QTreeWidgetItem* target,
                       QTreeWidgetItem* dragged, int position);
    // The drag events of the tree; false refuses the drag at this point.
    bool TV_DragOver(QTreeWidget* source, QTreeWidgetItem* target, Qt::KeyboardModifiers modifiers);
    void TV_DragDrop(QTreeWidget* source, QTreeWidgetItem* target, Qt::KeyboardModifiers modifiers);
    // The main window's edit commands: the clipboard node onto a node of this window.
    void MoveNode(QTreeWidget* source, QTreeWidgetItem* dragged, QTreeWidgetItem* target);
    void PasteNode(QTreeWidget* source, QTreeWidgetItem* dragged, QTreeWidgetItem* target);
    void AssignNode(QTreeWidget* source, QTreeWidgetItem* dragged, QTreeWidgetItem* target);
    void ReplaceNode(QTreeWidget* source, QTreeWidgetItem* dragged, QTreeWidgetItem* target);

    // --- IWorkingWindowTrees ----------------------------------------------------------------
    bool IsForm(const TWorkingWindowForm* form) const override { return form == this; }
    bool ShowsDiagram() const override { return ViewMode == 1 && Nodara != nullptr; }
    bool HasSelectedLink() const override { return HasLinkSelection(); }
    int ValidateTreeDrop(QTreeWidget* targetTree, QTreeWidget* source, QTreeWidgetItem* dragged,
                         QTreeWidgetItem* target, bool ctrl, bool shift) override;
    void Print() override { PopupPrintClick(); }
    void OriginalSize() override { ResetZoom(); }

    // --- Circuit diagram ---------------------------------------------------------------------
    void BuildDiagram();
    // A node with its picture (image index of the symbol list, or -1 and a resource name),
    // labels, payload and ports; the node's handle, or -1.
    std::int32_t AddDeviceNode(int x, int y, int imageIndex, const char* resource, const QString& text,
                               OTreeNodeData* payload, int inputs, int outputs, bool* outputFlag, int nodeType);
    int AddInputNodes(std::int32_t node, QTreeWidgetItem* tree, int x, int& y, bool reserved);
    void RefreshLabels();
    void SetAutoLayout(bool on);
    int GetZoomNumerator() const { return ZoomNumerator; }
    int GetZoomDenominator() const { return ZoomDenominator; }
    void SetZoomNumerator(int v);
    void SetZoomDenominator(int v);
    void ResetZoom();
    void ApplyZoom();
    void ZoomStep(bool out);
    void RestoreSelection();
    void FocusDiagram();
    bool HasLinkSelection() const;
    void DeleteSelection();
    // `ancestor` lies above `node` in the tree.
    static bool IsAncestorNode(const QTreeWidgetItem* ancestor, const QTreeWidgetItem* node);
    // The payload a diagram node carries as its user value; none for a stale or unknown one.
    OTreeNodeData* NodePayload(std::int32_t node) const;
    // The control's events.
    void NodaraValidSourcePort(std::int32_t fromnode, std::int32_t& valid);
    void NodaraValidLink(std::int32_t fromnode, std::int32_t tonode, std::int32_t& valid);
    void NodaraLinkCreate(std::int32_t link, std::int32_t fromnode, std::int32_t tonode);
    void NodaraPreDelete(std::int32_t node, std::int32_t userdata, std::int32_t& enable);
    void NodaraDelete(std::int32_t node, std::int32_t userdata);
    void NodaraDblClick(std::int32_t node, std::int32_t userdata);
    void NodaraGainedSelection(std::int32_t node, std::int32_t userdata);
    void NodaraLostSelection(std::int32_t node, std::int32_t userdata);
    void NodaraContextClick(std::int32_t object, bool link, bool background);
    void NodaraButtonDownBackground();
    // The tree drop rules on the diagram node under `point` (client pixels of the control).
    bool NodaraDragOver(QTreeWidget* source, const QPoint& point, Qt::KeyboardModifiers modifiers);
    void NodaraDragDrop(QTreeWidget* source, const QPoint& point, Qt::KeyboardModifiers modifiers);
    QTreeWidgetItem* TreeNodeAt(const QPoint& point) const;

    // --- Diagnosis display and printing --------------------------------------------------------
    void SetDiagnosisLook(bool on);
    void ShowDiagnosis();
    int GetNodeDiagnosisState(const OTreeNodeData* payload) const;
    static int CombineOssdState(int a, int b, int c);
    void SetNodeStateBorder(std::int32_t node, int state);
    void PopupPrintClick();
    // Prints the diagram with its header on a printer already chosen; false when nothing was.
    bool PrintDiagram(QPrinter& printer);
    QString FormatSlaveAddress(const AsiAddressWord* word) const;
    // The header lines of the printout: label and value per line.
    std::vector<std::pair<QString, QString>> PrintHeader() const;

    // The tree's veto events.
    bool TV_Collapsing(QTreeWidgetItem* node);
    bool TV_Expanding(QTreeWidgetItem* node);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    // FormClose: true lets the window go; a user-block window only hides.
    bool FormClose();
    void FormDestroy();
    bool DiagnosisRunning() const;
    void ShowDropMode(int mode);
    // The drop rules themselves, without showing or storing the mode.
    int DecideDrop(QTreeWidget* targetTree, QTreeWidget* source, QTreeWidgetItem* target, QTreeWidgetItem* dragged,
                   bool ctrl, bool shift);
    struct DropCase;
    // The rules' steps for a target block or input position, and for the window itself.
    int DropOntoBlock(const DropCase& k);
    int DropOntoWindow(const DropCase& k);
    bool HasFreeInput(const DeviceRecord* block, const OTreeNodeData* source) const;
    // The drop itself, without putting anything back or refreshing.
    bool CarryOutDrop(QTreeWidget* targetTree, QTreeWidget* source, QTreeWidgetItem* target, QTreeWidgetItem* dragged,
                      int position);
    struct DropJob;
    // The drop's steps by its mode.
    bool MoveDropped(DropJob& job);
    bool InsertDropped(DropJob& job);  // inserts and assigns
    bool ReplaceByDropped(DropJob& job);
    // The dialog, then the link or replacement the drop stands for; false when the drop ends without it.
    bool FinishDrop(DropJob& job, OTreeNodeData* targetData, OTreeNodeData* parentData, int position);
    bool LinkDropped(DropJob& job, DeviceRecord* targetRecord, const OTreeNodeData* targetData,
                     const OTreeNodeData* parentData, int position);
    // Shows the dropped block here; with Shift it leaves the window it came from.
    void ShowDroppedBlock(const DropJob& job);
    // Runs one edit of the user's: unless it answers true, the image and the windows' shown
    // blocks are put back as they were; then the views are refreshed, which records the
    // edit's undo step.
    bool CommitEdit(const std::function<bool()>& edit);

    void CreateDiagram();
    struct DiagramLayout;
    // The diagram's steps: its measures, the implicit gates before a block that is no input,
    // each block at the top of the tree with its inputs, and the stop symbols of the second circuit.
    DiagramLayout MeasureDiagram(OASiKonfiguration& model, QTreeWidgetItem* root);
    void PlaceGates(DiagramLayout& layout, int index, QTreeWidgetItem* block, int category);
    void AddTopBlock(DiagramLayout& layout, int index, QTreeWidgetItem* block, int category, int subtree);
    void AddStopSymbols(DiagramLayout& layout);
    void ReleaseBitmaps();
    void ShowTreeDiagnosis();
    std::int32_t UserValueOf(OTreeNodeData* payload);

    IWorkbench& workbench_;
    QStackedLayout* views_ = nullptr;
    std::unique_ptr<TTesk> nodara_;
    std::unique_ptr<TTeskEvents> nodaraEvents_;
    // The host's user values: ids for the payloads of the diagram's nodes, never reused.
    std::unordered_map<std::int32_t, OTreeNodeData*> userValues_;
    std::int32_t nextUserValue_ = 1;
    bool linkCreateSeen_ = false;
    bool stateImages_ = false;
    bool shown_ = false;
    bool closingForGood_ = false;
};
