// A working window on a small fake workbench instead of the main window: a catalogue drop
// into its tree and the rebuild of its diagram, with what the window asked of the workbench.
#include <QPrinter>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Cp1252.h"
#include "DiagramFixture.h"
#include "ImageBuilder.h"
#include "ImageList.h"
#include "OASiKonfiguration.h"
#include "TTesk.h"
#include "TWorkingWindowForm.h"
#include "Workbench.h"

namespace {

// Lets a model run without a main window. Each answer is fixed and the undo notifications are
// dropped, so nothing the model does here depends on earlier calls.
class QuietModelHost : public IModelHost {
public:
    int DiagnosisIndexOffsetSetting() const override { return 0; }
    bool IsDiagnoseTicked() const override { return false; }
    void EnableUndoCommands(bool, bool) override {}
    const UserIcon* LookUpUserIcon(int) override { return nullptr; }
};

// Answers as the main window would with nothing open around it, and notes every request.
class FakeWorkbench : public IWorkbench {
public:
    // Requests in the order they came in. Only the methods that push a string here leave a trace;
    // drag texts, view flags and selections go into their own members instead.
    std::vector<std::string> requests;
    TreeNode selected;
    // Written through SetViewFlags and read back by View and by GetDeviceNodeText, so the flags in
    // force at the moment of a label request decide how that label is marked.
    ViewOptions view;
    ImageList symbols{48, 24};
    ImageList states{24, 24};
    QString dragStatus;
    QWidget parent;
    std::unique_ptr<QPrinter> printer;
    QList<TWorkingWindowForm*> windows;

    FakeWorkbench()
    {
        // A plain symbol for every key, as the catalogue would bring its pictures.
        QImage symbol(48, 24, QImage::Format_ARGB32);
        // A QImage built from a size and a format starts with undefined pixels, so it is filled
        // before it is copied into the list.
        symbol.fill(Qt::darkGreen);
        for (int key = 0; key < 128; ++key)
            symbols.Add(symbol);
    }

    bool Asked(const std::string& request) const
    {
        // Compares whole strings, so a request noted with an argument must be asked for with it:
        // "EditDevice(20)" matches, "EditDevice" does not.
        return std::find(requests.begin(), requests.end(), request) != requests.end();
    }

    TreeNode Selected() const override { return selected; }
    void Select(TreeNode s) override { selected = s; }
    // Drops the selection when it lies in the given tree, so that no pointer into that tree stays
    // behind. A selection in another tree is kept.
    void ForgetTree(const QTreeWidget* tree) override
    {
        if (selected.tree == tree)
            selected = {};
    }
    ViewOptions View() const override { return view; }
    void SetViewFlags(std::uint32_t flags) override { view.flags = flags; }
    bool IsMutingEnabled() const override { return false; }
    Images ImageLists() const override { return {&symbols, &states}; }
    QString Text(const QString& key) const override { return key; }
    // Every question is answered with Cancel, so an action that depends on a confirmation does not
    // go ahead here; the noted request shows that it was asked.
    int MessageDialog(const QString&, vistel::ui::DialogType, vistel::ui::MessageButtons) override
    {
        requests.push_back("MessageDialog");
        return vistel::ui::mrCancel;
    }
    void TranslateForm(QObject*) override {}
    void TranslateComponent(QObject*) override {}
    // The name of the block, marked with the option the label was asked under.
    QString GetDeviceNodeText(const DeviceRecord*, const DeviceNameRecord* name, bool, bool) const override
    {
        // With kViewNameOnly set, a block named In A comes back as "name:In A", otherwise as
        // "text:In A". The prefix lets a test tell under which option a label was fetched. The
        // name record is read without a check and must not be null.
        const QString prefix = (view.flags & kViewNameOnly) ? QStringLiteral("name:") : QStringLiteral("text:");
        return prefix + vistel::ui::FromCp1252(name->Name());
    }
    QString GetDeviceKindText(int, const DeviceRecord*) const override { return {}; }
    void ShowDragStatus(const QString& text) override { dragStatus = text; }
    void PostRefreshViews() override { requests.push_back("PostRefreshViews"); }
    void PostWindowsChanged() override { requests.push_back("PostWindowsChanged"); }
    void RefreshViews() override { requests.push_back("RefreshViews"); }
    void RebuildWorkingWindows(bool) override { requests.push_back("RebuildWorkingWindows"); }
    void RefreshOutputDevice(TWorkingWindowForm*, DeviceRecord*) override {}
    void DeleteOrphanDevices() override { requests.push_back("DeleteOrphanDevices"); }
    // The block dialog that answers for every type.
    TDeviceDlg* dialog = nullptr;
    OASiKonfiguration* model = nullptr;
    // Runs the test's block dialog in place of the program's choice by type. Only a result of 1
    // from Execute is passed on as 1; everything else becomes 2. Both dialog and model must be set
    // before the first edit, which OpenWindow does before it creates the window.
    int EditDevice(QObject* sender, OTreeNodeData* data, bool show, int position, std::uint8_t mode,
                   OTreeNodeData* target, OTreeNodeData* replaced) override
    {
        // Noted before the dialog runs, so the request is on record even when the dialog is not
        // confirmed. An entry without a record is noted as type -1.
        requests.push_back("EditDevice(" + std::to_string(data && data->Record ? data->Record->Type() : -1) + ")");
        return dialog->Execute(sender, model, data, show, position, mode, target, replaced) == 1 ? 1 : 2;
    }
    void ShowHelpTopic(int) override {}
    bool IsDiagnoseTicked() const override { return false; }
    bool IsDiagnosisDisplayRunning() const override { return false; }
    // The list holds plain pointers and owns no window. The fixture's form_ owns the window under
    // test.
    void RegisterWorkingWindow(TWorkingWindowForm* form) override { windows.append(form); }
    void UnregisterWorkingWindow(TWorkingWindowForm* form) override { windows.removeAll(form); }
    QList<TWorkingWindowForm*> WorkingWindowForms() const override { return windows; }
    TWorkingWindowForm* FindWindowOfTree(const QTreeWidget* tree) const override
    {
        for (TWorkingWindowForm* form : windows)
            if (form->TV_OSSD == tree)
                return form;
        return nullptr;
    }
    TWorkingWindowForm* FindUserBlockWindowOf(const QTreeWidget*) const override { return nullptr; }
    QMdiSubWindow* PlaceWorkingWindow(TWorkingWindowForm*) override { return nullptr; }
    QWidget* DialogParent() override { return &parent; }
    QPrinter& Printer() override
    {
        // Created on the first request, so a test that does not print never sets up a printer.
        // Later calls return the same object with its settings.
        if (!printer)
            printer = std::make_unique<QPrinter>();
        return *printer;
    }
    TWorkingWindowForm* OpenUserBlockWindow(OTreeNodeData*, TWorkingWindowForm*) override { return nullptr; }
    QTreeWidgetItem* FindUserBlock(const DeviceRecord*) const override { return nullptr; }
    void DeleteUserBlock(QTreeWidgetItem*) override {}
    void UpdateUserBlockIcon(QTreeWidgetItem*) override {}
    int GetIconKeyOfType(int) const override { return -1; }
    OTreeNodeData* GetSystemEntry(int) const override { return nullptr; }
    void WatchTree(QTreeWidget*) override {}
    void TV_Enter(QTreeWidget*) override {}
    void TV_Exit(QObject*) override {}
    bool TV_Expanding(QTreeWidgetItem*) const override { return true; }
    void TV_EndDrag() override {}
    void MarkPopupFromDiagram() override {}
    void ShowTreePopup(const QPoint&) override {}
};

class WorkbenchTest : public DiagramTest {
protected:
    // An input read by a gate, and an output, on circuit 1, shown by one window of circuit 1.
    void OpenWindow()
    {
        ImageBuilder b;
        b.Device(0, 20).RecordByte(0, 4, 5).Name(0, 4, "In A");
        // Byte 8 is the gate's first input and holds 32 plus the slot of its source, so 32 links
        // it to In A in slot 0.
        b.Device(1, 40).RecordByte(1, 8, 32).Name(1, 14, "OR");
        b.Device(2, 101).Name(2, 40, "Out");
        const std::string file = root_ / "bench.WQ3";
        b.WriteFile(file);
        ASSERT_EQ(model_.ReadConfigurationFile(file), 0);
        bench_.dialog = &dialog_;
        bench_.model = &model_;
        form_ = std::make_unique<TWorkingWindowForm>(nullptr, 0x00FF, &model_, bench_);
        ShowEveryBlock();
    }

    // As the main window's refresh does for a window of circuit 1.
    void ShowEveryBlock()
    {
        // The device count is read anew on each call, so a call after a drop marks the added block
        // too. All slots are marked first and the tree is then built once.
        for (int slot = 0; slot < model_.GetDeviceCount(); ++slot)
            form_->MarkSlot(slot);
        form_->RebuildTree();
    }

    // Counts places in the tree, not blocks: one input can stand under several parents and then
    // appears several times. The iterator visits nested levels as well. Callers fetch the nodes
    // again after a rebuild instead of keeping the old pointers.
    std::vector<const QTreeWidgetItem*> NodesOfType(int type) const
    {
        std::vector<const QTreeWidgetItem*> nodes;
        for (QTreeWidgetItemIterator it(form_->TV_OSSD); *it; ++it)
            if (const OTreeNodeData* d = PayloadOf(*it); d && d->Record && d->Record->Type() == type)
                nodes.push_back(*it);
        return nodes;
    }

    // The order of these members matters. The model takes the address of the host above it, and
    // the window, declared last, is destroyed first, while the model and the workbench it refers
    // to still exist.
    QuietModelHost host_;
    OASiKonfiguration model_{&host_};
    FakeWorkbench bench_;
    std::unique_ptr<TWorkingWindowForm> form_;
};

TEST_F(WorkbenchTest, ACatalogueBlockDroppedOntoTheTreeJoinsTheModelAndTheWindow)
{
    OpenWindow();
    // Creating the window is enough to register it; the test itself never calls
    // RegisterWorkingWindow.
    ASSERT_EQ(bench_.windows, QList<TWorkingWindowForm*>{form_.get()});
    QTreeWidget catalogue;
    catalogue.setObjectName(QStringLiteral("TV_AUSWAHL"));
    DeviceRecord record{};
    record.bytes[0] = 20;
    DeviceNameRecord name{};
    name.SetKey(4);
    // The node owns its payload, and the catalogue tree takes over the node when it is added, so
    // neither is deleted by hand.
    auto* entry = new PayloadTreeNode(std::make_unique<OTreeNodeData>(&record, &name, false));
    catalogue.addTopLevelItem(entry);

    const int before = model_.GetDeviceCount();
    const std::size_t inputsBefore = NodesOfType(20).size();
    // Asks for the mode first, as a drag does while it hovers, and applies the drop afterwards.
    // Over the root the mode is insert.
    EXPECT_EQ(form_->ValidateTreeDrop(form_->TV_OSSD, &catalogue, form_->Root(), entry), TWorkingWindowForm::kInsert);
    EXPECT_EQ(bench_.dragStatus, QStringLiteral("TEXT_055")) << "the mode is shown on the workbench";
    ASSERT_TRUE(form_->ApplyTreeDrop(form_->TV_OSSD, &catalogue, form_->Root(), entry, -1));
    ASSERT_EQ(model_.GetDeviceCount(), before + 1);
    EXPECT_TRUE(bench_.Asked("EditDevice(20)"));
    EXPECT_TRUE(bench_.Asked("RefreshViews")) << "the views follow the edit";
    // The fake only notes RefreshViews and rebuilds nothing, so the test does the refresh itself
    // before it looks for the new node.
    ShowEveryBlock();
    const auto inputs = NodesOfType(20);
    ASSERT_EQ(inputs.size(), inputsBefore + 1) << "the tree shows the new input beside the old ones";
    for (const QTreeWidgetItem* node : inputs)
        EXPECT_TRUE(node->text(0).startsWith(QStringLiteral("text:"))) << "node texts come from the workbench";
}

TEST_F(WorkbenchTest, TheDiagramIsRebuiltWithTheWorkbenchsLabels)
{
    OpenWindow();
    ASSERT_NE(form_->Nodara, nullptr);
    form_->resize(800, 600);
    form_->show();
    form_->SetViewMode(1);
    form_->RebuildTree();
    ASSERT_TRUE(form_->ShowsDiagram());
    TTesk& t = *form_->Nodara;
    std::int32_t input = 0;
    // Finds the diagram node by the record behind it. Zero stands for not found, and if several
    // nodes show the block the last one is taken.
    for (int i = 0; i < t.GetNodeCount(); ++i)
        if (const OTreeNodeData* d = form_->NodePayload(t.GetNode(i)); d && d->Record == model_.GetDevice(0))
            input = t.GetNode(i);
    ASSERT_NE(input, 0);
    Screenshot(form_.get(), QStringLiteral("workbench_diagram"));
    EXPECT_EQ(t.GetLabel(input, false), QStringLiteral("name:In A")) << "the top label takes the name alone";
    EXPECT_EQ(t.GetLabel(input, true), QStringLiteral("text:In A"));
    // The name-only option must be in force just while the top label is fetched. If it stayed set,
    // later texts would come back marked "name:" as well.
    EXPECT_EQ(bench_.view.flags, IWorkbench::ViewOptions{}.flags) << "the options held for the labels are let go";
}

}  // namespace
