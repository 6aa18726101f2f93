// The working window's circuit diagram: the diagram control of the form, the diagram built
// from the tree, zoom and selection, and the control's events turned into model operations
// through the same drop rules as the trees.
#include "TWorkingWindowForm.h"

#include <QGuiApplication>
#include <QPainter>
#include <QStackedLayout>
#include <QWheelEvent>

#include <algorithm>
#include <map>
#include <string>

#include "Com.h"
#include "Form.h"
#include "OASiKonfiguration.h"
#include "TTesk.h"
#include "TTeskEvents.h"
#include "ImageList.h"
#include "Workbench.h"

namespace {

// Turns the tree of this window into a node-and-link picture in the diagram control, and turns the
// user's actions there back into edits of the model. BuildDiagram clears the control, walks the
// top of the tree once while a DiagramLayout carries positions and open links forward, then hands
// over to the automatic layout, the zoom and the selection. Diagram nodes carry only a number as
// user value; userValues_ leads from it to the tree payload, and the event handlers reach tree
// nodes and records through that payload. Nodara is null when the control could not start, so the
// methods test it before use.
constexpr std::int32_t kMultiLink = 1 << 28;
constexpr std::uint32_t kViewNameOnly = IWorkbench::kViewNameOnly;
constexpr std::uint32_t kViewNoUserName = IWorkbench::kViewNoUserName;
constexpr std::uint32_t kViewParameters = IWorkbench::kViewParameters;
constexpr int kPositionRole = Qt::UserRole + 3;  // as the tree builder stores it


// The program's own symbols of the diagram: the implicit gates, the empty input and the
// stop and lock symbols of the second circuit.
QImage ResourceImage(const QString& name)
{
    // Images are drawn once per name and kept for the life of the program. QImage shares its
    // pixels on copy, so a repeated lookup costs no redraw.
    static std::map<QString, QImage> cache;
    if (auto it = cache.find(name); it != cache.end())
        return it->second;
    const bool small = name == QLatin1String("LEER");
    QImage image(small ? 24 : 48, small ? 16 : 32, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    font.setPixelSize(small ? 9 : 12);
    font.setBold(true);
    p.setFont(font);
    // The inset keeps the outline, whose pen is up to 1.5 wide, inside the picture. A 48 by 32
    // image gives a box from (2,2) to (44,28).
    const QRect box = image.rect().adjusted(2, 2, -3, -3);
    if (small) {
        p.setPen(QPen(QColor(110, 110, 110), 1, Qt::DashLine));
        p.drawRect(box);
    } else if (name == QLatin1String("IMPL_AND") || name == QLatin1String("IMPL_OR")) {
        p.setPen(QPen(Qt::black, 1.5));
        p.setBrush(QColor(235, 240, 250));
        p.drawRect(box);
        p.drawText(box, Qt::AlignCenter, name == QLatin1String("IMPL_AND") ? QStringLiteral("&") : QStringLiteral("\u22651"));
    } else {
        // Stop category 0, 1 and the lock symbols, red for the stop, with the AS-i mark.
        const bool lock = name.startsWith(QLatin1String("LOCK"));
        p.setPen(QPen(QColor(160, 0, 0), 1.5));
        p.setBrush(QColor(255, 230, 230));
        if (lock)
            p.drawRoundedRect(box, 6, 6);
        else
            p.drawEllipse(box);
        // The text is put together from parts of the name, so the order of these steps matters.
        // STOP_0_INV_TIME gives "S0" and then "S0t", LOCK_STOP_0 gives "LS0", and
        // LOCK_SPEED_STOP_0_ASI gives "LSv" with the small mark in the corner.
        QString text = name.contains(QLatin1String("STOP_1")) ? QStringLiteral("S1") : QStringLiteral("S0");
        if (lock)
            text = name.contains(QLatin1String("SPEED")) ? QStringLiteral("LSv") : QStringLiteral("L") + text;
        if (name.contains(QLatin1String("INV_TIME")))
            text += QStringLiteral("t");
        p.setPen(QColor(120, 0, 0));
        p.drawText(box, Qt::AlignCenter, text);
        if (name.endsWith(QLatin1String("_ASI"))) {
            font.setPixelSize(7);
            p.setFont(font);
            p.drawText(box.adjusted(0, 0, -2, 0), Qt::AlignRight | Qt::AlignBottom, QStringLiteral("ASi"));
        }
    }
    // The painter has to end before the image is copied into the cache: QImage makes a deep copy
    // while it is being painted on, and shares its pixels otherwise.
    p.end();
    cache[name] = image;
    return image;
}

// White becomes transparent, as the symbols are drawn on white.
QImage Transparent(const QImage& source)
{
    // The 32-bit format lets the loop read each scan line as QRgb values. The test ignores alpha
    // and matches exact white only, so the nearly white pixels of smoothed edges stay opaque,
    // while white areas inside a symbol become transparent too.
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0x00FFFFFF) == 0x00FFFFFF)
                line[x] = 0;
    }
    return image;
}

}  // namespace

// ----------------------------------------------------------------------------------------
// The control

void TWorkingWindowForm::CreateDiagram()
{
    NodaraHost = new QWidget(this);
    NodaraHost->setObjectName(QStringLiteral("Nodara"));
    // Held locally until Create succeeds. On failure neither nodara_ nor Nodara is set, and that
    // null pointer is what the other diagram methods test.
    auto control = std::make_unique<TTesk>();
    if (!control->Create(NodaraHost)) {
        // Not registered or not startable: the window keeps its tree.
        delete NodaraHost;
        NodaraHost = nullptr;
        return;
    }
    nodara_ = std::move(control);
    Nodara = nodara_.get();
    views_->addWidget(NodaraHost);
    // Qt gives the inner widget of a scroll area this object name, and mouse, wheel and drag
    // events arrive there and not at the outer widget. The filter must therefore sit on the
    // viewport for eventFilter to see them.
    if (QWidget* view = Nodara->Widget())
        for (QWidget* w : view->findChildren<QWidget*>())
            if (w->objectName() == QLatin1String("qt_scrollarea_viewport"))
                w->installEventFilter(this);

    // The handlers capture this form and are all set before Advise connects them, so the control's
    // first event already finds its handler. The form owns the event object through nodaraEvents_.
    nodaraEvents_ = std::make_unique<TTeskEvents>();
    TTeskEvents& e = *nodaraEvents_;
    using I4 = std::int32_t;
    e.OnValidSourcePort = [this](I4 from, I4& valid) { NodaraValidSourcePort(from, valid); };
    e.OnValidLink = [this](I4 from, I4 to, I4& valid) { NodaraValidLink(from, to, valid); };
    e.OnLinkCreate = [this](I4 link, I4 from, I4 to) { NodaraLinkCreate(link, from, to); };
    e.OnPreDelete = [this](I4 node, I4 user, I4& enable) { NodaraPreDelete(node, user, enable); };
    e.OnDelete = [this](I4 node, I4 user) { NodaraDelete(node, user); };
    e.OnDblClick = [this](I4 node, I4 user) { NodaraDblClick(node, user); };
    e.OnGainedSelection = [this](I4 node, I4 user) { NodaraGainedSelection(node, user); };
    e.OnLostSelection = [this](I4 node, I4 user) { NodaraLostSelection(node, user); };
    // A link has no payload and so no tree node to select; the workbench is only told that this
    // window's tree is the active one.
    e.OnLinkGainedSelection = [this](I4, I4) {
        workbench_.TV_Enter(TV_OSSD);
    };
    // The three context events share one handler, told apart by its two flags. The other event
    // arguments are dropped, because the popup opens at the mouse cursor.
    e.OnContextClickNode = [this](I4 node, I4, I4, I4) { NodaraContextClick(node, false, false); };
    e.OnContextClickLink = [this](I4 link, I4, I4, I4) { NodaraContextClick(link, true, false); };
    e.OnContextClickBackground = [this](I4, I4) { NodaraContextClick(0, false, true); };
    e.OnButtonDownBackground = [this](I4, I4) { NodaraButtonDownBackground(); };
    e.OnHelp = [this](I4) {
        workbench_.ShowHelpTopic(property("HelpContext").toInt());
    };
    Nodara->Advise(nodaraEvents_.get());
}

// Gives back the one reference held per picture. BuildDiagram calls it after DeleteContents, when
// the nodes that showed the pictures are gone.
void TWorkingWindowForm::ReleaseBitmaps()
{
    for (vistel::com::IDispatch* picture : BitmapStack)
        picture->Release();
    BitmapStack.clear();
}

// Id 0 stands for no payload and is not stored, so gates and stop symbols look up to null. Each
// call hands out a new id even for a payload already known: a user block and its symbol share one
// payload under two ids. The map does not own the payloads.
std::int32_t TWorkingWindowForm::UserValueOf(OTreeNodeData* payload)
{
    if (!payload)
        return 0;
    const std::int32_t id = nextUserValue_++;
    userValues_[id] = payload;
    return id;
}

// Goes from node to user value to payload. Since ids are not reused and BuildDiagram empties the
// map, a value left over from an earlier diagram gives null and not a freed payload.
OTreeNodeData* TWorkingWindowForm::NodePayload(std::int32_t node) const
{
    if (!Nodara || node == 0)
        return nullptr;
    const auto it = userValues_.find(Nodara->GetUserData(node));
    return it == userValues_.end() ? nullptr : it->second;
}

// The test is strict: a node is not its own ancestor, and a null argument gives false.
bool TWorkingWindowForm::IsAncestorNode(const QTreeWidgetItem* ancestor, const QTreeWidgetItem* node)
{
    if (!ancestor || !node)
        return false;
    for (const QTreeWidgetItem* p = node->parent(); p; p = p->parent())
        if (p == ancestor)
            return true;
    return false;
}

// ----------------------------------------------------------------------------------------
// Building

std::int32_t TWorkingWindowForm::AddDeviceNode(int x, int y, int imageIndex, const char* resource, const QString& text,
                                               OTreeNodeData* payload, int inputs, int outputs, bool* outputFlag,
                                               int nodeType)
{
    // A failure anywhere in here gives -1, which the callers pass on freely: DiagramLayout::Link
    // drops links with a -1 end, and AddInputNodes skips the block together with its subtree.
    if (!Nodara)
        return -1;
    QImage image;
    if (imageIndex == -1) {
        if (!resource)
            return -1;
        image = ResourceImage(QLatin1String(resource));
        // An AND gate gets one port more than it has links, so that a further block can be linked
        // to it by hand: 3 inputs give 4 ports. With the parameter view flag there is no spare
        // port, and 48 is the upper limit in both cases.
        if (nodeType == 1)
            inputs = std::min(inputs + ((workbench_.View().flags & kViewParameters) ? 0 : 1), 48);
    } else {
        image = workbench_.ImageLists().symbols->Image(imageIndex);
    }
    OASiKonfiguration* model = Configuration;
    // For a real block the port counts follow from its record and often replace what the caller
    // passed. Node type 8, the extra symbol of a user block, is left out and keeps the caller's
    // counts.
    if (payload && payload->Record && model && nodeType != 8) {
        const DeviceRecord& r = *payload->Record;
        const int type = r.Type();
        // In the first circuit of two dependent ones the outputs are drawn as their stops.
        if (OssdMask == 0x00FF && model->GetOutputMode() == 2) {
            if (type == 102 || type == 103) {
                image = ResourceImage(QStringLiteral("STOP_0"));
                nodeType = 3;
            } else if (type == 104) {
                image = ResourceImage(QStringLiteral("STOP_1"));
                nodeType = 5;
            }
        }
        const bool asiOutput = model->GetOutputAddress() != 0 && model->GetOutputKind() == 3;
        // A block that belongs to another window is drawn closed, with a single output, because
        // its inputs are shown over there.
        if (payload->Window && payload->Window != this) {
            inputs = 0;
            outputs = 1;
        } else if (model->GetType(payload->Record) == 130) {
            // n and the outputs stand as the caller passed them.
        } else if (type == 26 || type == 29 || type == 43 || type == 44) {
            inputs = 1;
            outputs = 1;
        } else if (type == 40 || type == 41) {
            // In the enhanced range one free port is added to the used ones, within 2 to 6: 3 used
            // inputs give 4 ports, 6 used ones stay at 6. NodaraValidLink tests the matching input
            // bytes, so a change here needs one there.
            inputs = model->IsEnhancedRange()
                         ? std::clamp(model->CountInputs(payload->Record) + ((workbench_.View().flags & kViewParameters) ? 0 : 1), 2, 6)
                         : 2;
            outputs = 1;
        } else if (type == 42 || type == 45) {
            inputs = 2;
            outputs = 1;
        } else if ((type >= 80 && type <= 85) || type == 99) {
            inputs = 0;
            outputs = 1;
        } else if (type >= 100 && type <= 104) {
            const auto* node = static_cast<const QTreeWidgetItem*>(payload->TreeNode);
            // With 3 in this byte, three ports are added, the first two for unlock and restart. A
            // caller passing 1 gets ports 0 to 3, and AddTopBlock then links the main signal to
            // port 2 and the start to port 3. Otherwise there are ports 0 and 1 for these two.
            // outputFlag tells the caller which numbering holds.
            if (r[4] == 3) {
                inputs += 3;
                outputs = asiOutput && node && node->childCount() > 2 ? 1 : 0;
                if (outputFlag)
                    *outputFlag = true;
            } else {
                inputs += 1;
                outputs = 0;
            }
        } else {
            inputs = 0;
            outputs = 1;
        }
    }
    if (image.isNull())
        return -1;
    vistel::com::IDispatch* picture = vistel::com::CreatePictureFromImage(Transparent(image));
    if (!picture)
        return -1;
    // Stored before the node is made, so the reference is released at the next build even if the
    // control refuses the node.
    BitmapStack.push_back(picture);
    // The control takes 16-bit coordinates; clamping keeps a very large diagram from wrapping
    // round to the opposite side.
    const std::int32_t node =
        Nodara->AddIPictureDispNodeNaturalSize(static_cast<short>(std::clamp(x, -32768, 32767)),
                                               static_cast<short>(std::clamp(y, -32768, 32767)), picture, 2,
                                               static_cast<short>(inputs), static_cast<short>(outputs), 0);
    // The control answers 0 for no node, while the callers here test for -1.
    if (node == 0)
        return -1;
    // The two labels come from the same call under different view flags. The inner braces end the
    // name-only scope before the second text is made; without them both labels would show the name
    // alone.
    if (payload && payload->Record && payload->NameRecord) {
        QString top;
        {
            ViewFlagScope nameOnly(workbench_, kViewNameOnly);
            top = workbench_.GetDeviceNodeText(payload->Record, payload->NameRecord, true, true);
        }
        Nodara->SetLabel(node, top, false);
        if (nodeType != 8)
            Nodara->SetLabel(node, workbench_.GetDeviceNodeText(payload->Record, payload->NameRecord, true, true),
                             true);
    } else if (!text.isEmpty()) {
        Nodara->SetLabel(node, text, true);
    }
    Nodara->AddUserData(node, UserValueOf(payload));
    // The type is how later code recognises a node without a payload: NodaraValidLink and
    // NodaraLinkCreate take type 1 for the AND gate. RefreshLabels leaves out the second label for
    // type 8.
    Nodara->SetNodeType(node, nodeType);
    return node;
}

// Draws the inputs of a block depth first and links them to it. Each level moves x 100 to the
// left, while y is shared by reference and moves up 50 per child, so subtrees stack without
// overlapping. From y = 300, a first child lands at 250, its own child at 200 and the second child
// at 150. The result counts all nodes drawn, nested ones included.
int TWorkingWindowForm::AddInputNodes(std::int32_t parent, QTreeWidgetItem* tree, int x, int& y, bool reserved)
{
    if (!tree || !Configuration)
        return 0;
    OASiKonfiguration& model = *Configuration;
    const OTreeNodeData* parentData = PayloadOf(tree);
    const DeviceRecord* parentRecord = parentData ? parentData->Record : nullptr;
    const bool flipFlop = parentRecord && parentRecord->Type() == 42;
    int added = 0;
    for (int i = 0; i < tree->childCount(); ++i) {
        QTreeWidgetItem* child = tree->child(i);
        OTreeNodeData* data = PayloadOf(child);
        y -= 50;
        const bool placeholder = !data || data->Placeholder || vistel::ui::ImageIndex(child) == -1;
        // An unused position gets a visible empty symbol only under a reserved output or a block
        // of type 42, where each port has a fixed meaning. The row is used up in either case,
        // since y has already moved.
        const bool empty = placeholder && (reserved || flipFlop);
        if (placeholder && !empty)
            continue;  // the port simply stays free
        const bool diagnosis = !placeholder && data->Record && model.GetType(data->Record) == 130;
        std::int32_t node = -1;
        if (empty)
            node = AddDeviceNode(x, y, -1, "LEER", QString(), data, 0, 1, nullptr, 0);
        else
            node = AddDeviceNode(x, y, vistel::ui::ImageIndex(child), nullptr, child->text(0), data,
                                 diagnosis ? 1 : CountSubtree(child, 0), diagnosis ? 0 : 1, nullptr, 0);
        if (node == -1)
            continue;
        ++added;
        if (parent != -1) {
            std::int32_t link = 0;
            // Diagnosis blocks are fed by their parent, so this link runs the other way round from
            // the input links.
            if (diagnosis)
                link = Nodara->LinkNodes(parent, node, 0);
            else
                link = Nodara->LinkNodes(node, parent, (i & 0xFF) | (empty ? kMultiLink : 0));
            // A link the control refuses comes back as 0 and gets no label.
            if (link != 0 && parentRecord) {
                QString label;
                if (reserved) {
                    if (i == 0)
                        label = workbench_.Text(QStringLiteral("TS_UNLOCK"));
                    else if (i == 1)
                        label = workbench_.Text(QStringLiteral("TS_RESTART"));
                } else if (flipFlop) {
                    label = i == 0 ? QStringLiteral("Hold") : i == 1 ? QStringLiteral("Set") : QString();
                } else if (!diagnosis) {
                    label = QStringLiteral("-> [%1]").arg(model.GetDeviceIndex(parentRecord));
                }
                if (!label.isEmpty())
                    Nodara->AddLinkLabel(link, label, false);
            }
        }
        if (child->childCount() > 0)
            added += AddInputNodes(node, child, x - 100, y, empty);
    }
    return added;
}

// The running state of one diagram laid out from left to right, block by block of the tree's top.
struct TWorkingWindowForm::DiagramLayout {
    OASiKonfiguration& model;
    TTesk& nodara;
    QTreeWidgetItem* root;
    int k = 0;                     // the blocks at the top of the tree
    int S = 0;                     // the start blocks among them
    // Used twice in one build: first for the blocks ahead of the AND gate, stored by tree
    // position, then refilled from index 0 with the start blocks. Entries without a node stay -1.
    std::vector<std::int32_t> A;   // the nodes the next gate collects
    std::vector<std::int32_t> Dg;  // the actuator diagnostics the stop symbol feeds
    int x = 0;
    int yBottom = 0, yCur = 0, count = 0, diagCount = 0, starts = 0;
    // While andNode is -1, blocks are collected for the gate; once it is set, they are linked as
    // they come. prev is the source of the next link, last the block drawn most recently.
    std::int32_t andNode = -1, prev = -1, last = -1;
    bool outputReserved = false;
    DeviceRecord* ossd1Output = nullptr;
    bool stopWindow = false;  // the second circuit, stopped after the first circuit's output
    bool stopCase = false;    // the same with an AS-i output

    int CategoryOf(const QTreeWidgetItem* node) const
    {
        // Placeholders and nodes without a record count as no category, so they end up in
        // PlaceGates and not among the inputs.
        const OTreeNodeData* d = PayloadOf(node);
        if (!d || !d->Record || d->Placeholder)
            return int(kCategoryNone);
        const int c = model.GetCategory(d->Record);
        // A deactivated output draws as none.
        return d->Record->Type() == 1 && c == kCategoryOutput ? int(kCategoryNone) : c;
    }
    void Link(std::int32_t from, std::int32_t to, std::int32_t selector) const
    {
        // Silently drops a link whose block could not be drawn, which lets the loops run over A
        // and Dg without checking each entry.
        if (from != -1 && to != -1)
            nodara.LinkNodes(from, to, selector);
    }
};

void TWorkingWindowForm::BuildDiagram()
{
    if (!Nodara)
        return;
    {
        ViewFlagScope noUserName(workbench_, kViewNoUserName);
        // The old payloads may be gone already: the events of the clearing find none.
        userValues_.clear();
        Nodara->DeleteContents();
        // Must follow DeleteContents, because the old nodes still use these pictures until then.
        ReleaseBitmaps();
        QTreeWidgetItem* root = Root();
        if (!root || !Configuration)
            return;
        DiagramLayout layout = MeasureDiagram(*Configuration, root);
        for (int i = 0; i < layout.k; ++i) {
            QTreeWidgetItem* L = root->child(i);
            const int sub = CountSubtree(L, 0);
            const int cat = layout.CategoryOf(L);
            // These blocks stand ahead of the AND gate and are only counted and stacked here. The
            // first other block makes PlaceGates draw the gate with the counts reached so far.
            if (cat == kCategoryInput || cat == kCategoryEdm || cat == kCategoryActuatorDiagnostics) {
                ++layout.count;
                // With an AS-i output the stop symbol feeds these diagnostics, so they are counted
                // apart and subtracted from the gate's ports.
                if (layout.stopCase && cat == kCategoryActuatorDiagnostics)
                    ++layout.diagCount;
                // Each block takes 50 for itself and 50 for every counted block below it: sub = 3
                // gives 200. AddInputNodes then fills this height upwards from yBottom.
                const int h = 50 * sub + 50;
                layout.yCur += h / 2;
                layout.yBottom += h;
            } else {
                PlaceGates(layout, i, L, cat);
            }
            AddTopBlock(layout, i, L, cat, sub);
        }
        if (layout.stopWindow)
            AddStopSymbols(layout);
    }
    // The positions so far are provisional, and the layout moves the nodes once all links exist.
    // Selection comes last, since it scrolls to where a node finally stands. A build always
    // switches AutoLayout on.
    SetAutoLayout(true);
    SetDiagnosisLook(workbench_.IsDiagnoseTicked());
    ApplyZoom();
    RestoreSelection();
}

TWorkingWindowForm::DiagramLayout TWorkingWindowForm::MeasureDiagram(OASiKonfiguration& model, QTreeWidgetItem* root)
{
    const int k = root->childCount();
    // A and Dg have one entry per top block, preset to -1, so any index below k is valid even when
    // a block fails to draw.
    DiagramLayout layout{.model = model,
                         .nodara = *Nodara,
                         .root = root,
                         .k = k,
                         .S = CountSubtree(root, kCategoryStart),
                         .A = std::vector<std::int32_t>(static_cast<std::size_t>(k), -1),
                         .Dg = std::vector<std::int32_t>(static_cast<std::size_t>(k), -1)};
    int depth = 0;
    for (int i = 0; i < k; ++i) {
        const int c = layout.CategoryOf(root->child(i));
        if (c == kCategoryInput || c == kCategoryEdm || c == kCategoryActuatorDiagnostics)
            depth = std::max(depth, SubtreeDepth(root->child(i)));
    }
    // Leaves room on the left for the deepest input tree, as AddInputNodes goes back 100 per
    // level: a depth of 3 starts the top blocks at x = 300.
    layout.x = 100 * depth;
    const bool asiOutput = model.GetOutputAddress() != 0 && model.GetOutputKind() == 3;
    layout.ossd1Output = model.FindOutputOfOssd(0x00FF);
    // Includes the null test of ossd1Output, which AddStopSymbols relies on when it reads that
    // record unchecked.
    layout.stopWindow =
        OssdMask == 0xFF00 && !IsUserBlockWindow() && model.GetOutputMode() == 2 && layout.ossd1Output != nullptr;
    layout.stopCase = layout.stopWindow && asiOutput;
    return layout;
}

void TWorkingWindowForm::PlaceGates(DiagramLayout& g, int i, QTreeWidgetItem* L, int cat)
{
    // By default a block follows the one drawn last. The start and output cases below replace this
    // with the AND gate.
    g.prev = g.last;
    g.yBottom = g.yCur;
    if (g.andNode == -1) {
        // Lowers the baseline until the largest remaining subtree fits above it with its top at 50
        // or more. With m = 4 and yBottom = 200 the top would be at 0, so yBottom becomes 250.
        int m = 0;
        for (int j = i; j < g.k; ++j)
            m = std::max(m, CountSubtree(g.root->child(j), 0));
        if (g.yBottom - 50 * m < 50)
            g.yBottom = 50 * m + 50;
        g.yCur = g.yBottom;
        // The gate is drawn even without inputs when a start or output block follows, since both
        // need it. In other cases andNode stays -1 and the next block tries again.
        if (g.count > 0 || cat == kCategoryStart || cat == kCategoryOutput) {
            g.x += 100;
            g.andNode = AddDeviceNode(g.x, g.yBottom, -1, "IMPL_AND", QString(), nullptr, g.count - g.diagCount, 1,
                                      nullptr, 1);
            for (int j = 0; j < g.count && j < g.k; ++j)
                g.Link(g.A[static_cast<std::size_t>(j)], g.andNode, 0);
            g.prev = g.andNode;
        }
    }
    g.x += g.andNode != -1 ? 100 * SubtreeDepth(L) : 100;
    if (cat == kCategoryStart) {
        if (g.starts > 0) {
            g.x -= 100;  // all start blocks share one column
            g.yBottom -= (g.S - g.starts - 1) * 50;
        }
        g.prev = g.andNode;
    } else if (cat == kCategoryOutput) {
        // Several start blocks meet in an OR gate, which then takes their place in A[0].
        // AddTopBlock can so link A[0] to the output whether there is one start or many.
        if (g.S > 1) {
            g.x += 100;
            const std::int32_t orNode =
                AddDeviceNode(g.x, g.yBottom, -1, "IMPL_OR", QString(), nullptr, g.S, 1, nullptr, 2);
            for (int j = 0; j < g.starts && j < g.k; ++j)
                g.Link(g.A[static_cast<std::size_t>(j)], orNode, 0);
            g.x += 100;
            if (g.k > 0)
                g.A[0] = orNode;
        }
        // The output takes its main signal from the AND gate and not from the start block drawn
        // before it; the start arrives at a port of its own.
        g.prev = g.andNode;
        g.x += 100;
    }
}

// Draws one top block, files it for a gate or links it at once, then adds its inputs. PlaceGates
// must have run first for a block that is no input, as andNode, prev and A[0] are read here.
void TWorkingWindowForm::AddTopBlock(DiagramLayout& g, int i, QTreeWidgetItem* L, int cat, int sub)
{
    OTreeNodeData* data = PayloadOf(L);
    const bool effective130 = data && data->Record && g.model.GetType(data->Record) == 130;
    bool reservedHere = false;
    std::int32_t node = -1;
    if (g.stopCase && effective130)
        node = AddDeviceNode(g.x, g.yCur, vistel::ui::ImageIndex(L), nullptr, L->text(0), data, 1, 0, &reservedHere, 0);
    else if (cat == kCategoryOutput)
        node = AddDeviceNode(g.x, g.yCur, vistel::ui::ImageIndex(L), nullptr, L->text(0), data, 1, L->childCount(),
                             &reservedHere, 0);
    else
        node = AddDeviceNode(g.x, g.yCur, vistel::ui::ImageIndex(L), nullptr, L->text(0), data, sub, 1, &reservedHere,
                             0);
    // Stays set once an output has reserved ports, so later links in this build use the shifted
    // port numbers too.
    g.outputReserved = g.outputReserved || reservedHere;
    if (node != -1)
        g.last = node;

    // Still ahead of the gate: the node is only remembered, because the gate it will feed does not
    // exist yet.
    if (g.andNode == -1) {
        if (g.stopCase && cat == kCategoryActuatorDiagnostics)
            g.Dg[static_cast<std::size_t>(i)] = node;
        else
            g.A[static_cast<std::size_t>(i)] = node;
    } else if (cat != kCategoryStart) {
        // Port 2 when unlock and restart occupy ports 0 and 1, otherwise port 0. The start link
        // below uses 3 or 1 by the same rule.
        g.Link(g.prev, node, g.outputReserved ? 2 : 0);
    }
    if (cat == kCategoryStart) {
        // Start blocks are filed from index 0 by their own count and not by tree position, as
        // PlaceGates links the first entries of A to the OR gate.
        if (g.starts < g.k)
            g.A[static_cast<std::size_t>(g.starts)] = node;
        ++g.starts;
    } else if (cat == kCategoryOutput && g.starts > 0) {
        g.Link(g.A[0], node, g.outputReserved ? 3 : 1);
    }
    if (sub > 0 && node != -1)
        AddInputNodes(node, L, g.x - 100, g.yBottom, reservedHere);
    // In a user block's window, a block with a user symbol gets a second node with the library's
    // picture. Both nodes carry the same payload, which NodaraDelete uses to recognise the link
    // between them.
    if (IsUserBlockWindow() && data && data->Record && g.model.GetUserSymbol(data->Record) != 0 && UserBlockNode) {
        const std::int32_t symbol = AddDeviceNode(g.x, g.yCur, vistel::ui::ImageIndex(UserBlockNode), nullptr,
                                                  L->text(0), data, 1, 0, nullptr, 8);
        g.Link(node, symbol, 0);
    }
}

// Draws two stop symbols for the output of the first circuit, the first feeding the second. For
// type 102 these are STOP_0 and STOP_1; with an output address set, the second becomes STOP_1_ASI.
void TWorkingWindowForm::AddStopSymbols(DiagramLayout& g)
{
    const int type = g.ossd1Output->Type();
    const std::int32_t first = AddDeviceNode(g.x, g.yCur, -1, type == 102 ? "STOP_0" : "STOP_0_INV_TIME", QString(),
                                             nullptr, 0, 1, nullptr, type == 102 ? 3 : 4);
    g.x += 100;
    const bool asi = g.model.GetOutputAddress() != 0;
    std::string name;
    int nodeType = 7;
    int inputs = 2;
    if (type == 102) {
        name = "STOP_1", nodeType = 5, inputs = 1;
    } else if ((*g.ossd1Output)[1] == 48) {
        name = "LOCK_STOP_0", nodeType = 6, inputs = 1;
    } else {
        name = "LOCK_SPEED_STOP_0";
    }
    if (asi)
        name += "_ASI";
    const std::int32_t second = AddDeviceNode(g.x, g.yCur, -1, name.c_str(), QString(), nullptr, inputs,
                                              g.diagCount > 0 ? 1 : 0, nullptr, nodeType);
    // Node type 7 is the only one here with two inputs, and the first symbol goes to its port 1,
    // leaving port 0 for the feed below.
    g.Link(first, second, nodeType == 7 ? 1 : 0);
    if ((*g.ossd1Output)[1] == 80) {
        std::int32_t feed = -1;
        // One input block feeds the symbol directly; several are joined by an additional AND gate
        // first.
        if (g.count > 1) {
            feed = AddDeviceNode(g.x + 100, g.yBottom, -1, "IMPL_AND", QString(), nullptr, g.count - g.diagCount, 1,
                                 nullptr, 1);
            for (int j = 0; j < g.count && j < g.k; ++j)
                g.Link(g.A[static_cast<std::size_t>(j)], feed, 0);
        } else if (g.count == 1 && g.k > 0) {
            feed = g.A[0];
        }
        g.Link(feed, second, 0);
    }
    // Dg is indexed by tree position, so most places may hold -1; Link passes over these.
    if (g.diagCount > 0)
        for (std::int32_t d : g.Dg)
            g.Link(second, d, 0);
}

// Ends in a full BuildDiagram, so node and link handles a caller took before this call no longer
// hold afterwards.
void TWorkingWindowForm::RefreshLabels()
{
    if (!Nodara)
        return;
    {
        ViewFlagScope noUserName(workbench_, kViewNoUserName);
        const int n = Nodara->GetNodeCount();
        for (int i = 0; i < n; ++i) {
            const std::int32_t node = Nodara->GetNode(i);
            const OTreeNodeData* data = NodePayload(node);
            if (!data || !data->Record || !data->NameRecord)
                continue;
            QString top;
            {
                ViewFlagScope nameOnly(workbench_, kViewNameOnly);
                top = workbench_.GetDeviceNodeText(data->Record, data->NameRecord, true, true);
            }
            Nodara->SetLabel(node, top, false);
            if (Nodara->GetNodeType(node) != 8)
                Nodara->SetLabel(node, workbench_.GetDeviceNodeText(data->Record, data->NameRecord, true, true), true);
        }
    }
    BuildDiagram();
}

void TWorkingWindowForm::SetAutoLayout(bool on)
{
    // Switching off only rebuilds the tree and leaves the control alone. Switching on does not
    // build the diagram, so BuildDiagram can call it without recursion.
    AutoLayout = on;
    if (!on) {
        RebuildTree();
        return;
    }
    if (!Nodara)
        return;
    const IWorkbench::ViewOptions view = workbench_.View();
    const bool own = view.flags & IWorkbench::kViewOwnRaster;
    const int hor = own ? view.rasterHor : 100;
    const int ver = own ? view.rasterVer : 50;
    // The vertical raster is halved for the control: the default 100 by 50 is passed as 100 and
    // 25.
    Nodara->PerformLayeredLayout(static_cast<short>(hor), static_cast<short>(ver / 2), 3, 1, 2, 2, 4, 0);
    const int links = Nodara->GetLinkCount();
    // The links are routed again because the layout has just moved the nodes they join.
    for (int i = 0; i < links; ++i)
        Nodara->AutoStrokeLink(Nodara->GetLink(i));
}

// ----------------------------------------------------------------------------------------
// Zoom and selection

void TWorkingWindowForm::SetZoomNumerator(int v)
{
    ZoomNumerator = std::max(v, 100);
    ApplyZoom();
}

void TWorkingWindowForm::SetZoomDenominator(int v)
{
    ZoomDenominator = std::max(v, 100);
    ApplyZoom();
}

void TWorkingWindowForm::ResetZoom()
{
    ZoomNumerator = 100;
    ZoomDenominator = 100;
    ApplyZoom();
}

void TWorkingWindowForm::ApplyZoom()
{
    // Integer arithmetic, rounded down: 100/125 gives a scale of 80, 100/150 gives 66. The setters
    // keep the denominator at 100 or more, so it cannot be zero.
    if (Nodara)
        Nodara->ZoomSetScale(ZoomNumerator * 100 / ZoomDenominator);
    SetWindowName(WindowName);
}

// Moves one of the two values in steps of 25 while the other rests at 100. Zooming in from 100/100
// gives 125/100, zooming out twice from there gives 100/125. Steps out end at 100/400, scale 25,
// because the test needs at least 26; steps in end at 400/100.
void TWorkingWindowForm::ZoomStep(bool out)
{
    if (!ShowsDiagram())
        return;
    const int z = Nodara->ZoomGetScale();
    if (out && z >= 26) {
        if (ZoomNumerator <= 100)
            SetZoomDenominator(ZoomDenominator + 25);
        else
            SetZoomNumerator(ZoomNumerator - 25);
    } else if (!out && z < 400) {
        if (ZoomDenominator > 100)
            SetZoomDenominator(ZoomDenominator - 25);
        else
            SetZoomNumerator(ZoomNumerator + 25);
    }
}

void TWorkingWindowForm::RestoreSelection()
{
    if (Nodara && (RememberedDevice || RememberedNodeData)) {
        const int n = Nodara->GetNodeCount();
        for (int i = 0; i < n; ++i) {
            const std::int32_t node = Nodara->GetNode(i);
            const OTreeNodeData* data = NodePayload(node);
            if (!data)
                continue;
            // The record takes precedence over the payload. Both remembered pointers are only
            // compared and never followed, so they may point to something that the rebuild has
            // replaced.
            if (RememberedDevice ? data->Record == RememberedDevice : data == RememberedNodeData) {
                Nodara->SelectNode(node);
                Nodara->ScrollToNode(node);
                break;
            }
        }
    }
    // Cleared even when nothing matched, so a remembered block applies to one build only.
    RememberedDevice = nullptr;
    RememberedNodeData = nullptr;
}

void TWorkingWindowForm::FocusDiagram()
{
    if (ShowsDiagram() && NodaraHost->isVisible())
        if (QWidget* view = Nodara->Widget())
            view->setFocus();
}

bool TWorkingWindowForm::HasLinkSelection() const { return ShowsDiagram() && Nodara->GetLinkSelectionCount() > 0; }

void TWorkingWindowForm::DeleteSelection()
{
    if (!Nodara)
        return;
    // Nodes are left to the control, whose delete events then change the model. For a link the
    // control is not asked: the fields NodaraPreDelete would set are filled here and NodaraDelete
    // is called directly. Of several selected links only the first is handled.
    if (Nodara->GetLinkSelectionCount() == 0) {
        Nodara->DeleteSelected();
        return;
    }
    const std::int32_t link = Nodara->GetLinkSelection(0);
    DeleteIsNode = false;
    DeleteIsLink = true;
    DeleteFromNode = Nodara->GetLinkFromNode(link);
    DeleteToNode = Nodara->GetLinkToNode(link);
    NodaraDelete(link, 0);
}

// ----------------------------------------------------------------------------------------
// The control's events

void TWorkingWindowForm::NodaraValidSourcePort(std::int32_t fromnode, std::int32_t& valid)
{
    const OTreeNodeData* data = NodePayload(fromnode);
    // Refusal is the default; the early returns below rely on it.
    valid = 0;
    if (!data || !data->Record || data->Placeholder || !Configuration)
        return;
    const int c = Configuration->GetCategory(data->Record);
    if ((c == kCategoryInput || c == kCategoryEdm || c == kCategoryActuatorDiagnostics) &&
        Configuration->GetType(data->Record) != 130)
        valid = 1;
}

void TWorkingWindowForm::NodaraValidLink(std::int32_t fromnode, std::int32_t tonode, std::int32_t& valid)
{
    valid = 0;
    if (fromnode == tonode || !Configuration || !Nodara)
        return;
    const OTreeNodeData* from = NodePayload(fromnode);
    if (!from || !from->Record || from->Placeholder)
        return;
    const int c = Configuration->GetCategory(from->Record);
    if (c != kCategoryInput && c != kCategoryActuatorDiagnostics)
        return;
    // Must come before the payload test: an AND gate has no payload and would be refused there.
    if (Nodara->GetNodeType(tonode) == 1) {
        valid = 1;
        return;
    }
    const OTreeNodeData* to = NodePayload(tonode);
    if (!to || !to->Record || to->Placeholder || (to->Window && to->Window != this))
        return;
    // Refuses a link from a block into its own inputs, which would close a loop in the tree.
    if (IsAncestorNode(static_cast<const QTreeWidgetItem*>(from->TreeNode),
                       static_cast<const QTreeWidgetItem*>(to->TreeNode)))
        return;
    const DeviceRecord& r = *to->Record;
    bool free = false;
    // A zero byte means a free input. One, two or up to six bytes are tested, in line with the
    // ports AddDeviceNode gives these types; bytes 12 to 15 count only in the enhanced range.
    switch (r.Type()) {
        case 26:
        case 29:
        case 43:
        case 44: free = r[8] == 0; break;
        case 40:
        case 41:
            free = r[8] == 0 || r[9] == 0 ||
                   (Configuration->IsEnhancedRange() && (r[12] == 0 || r[13] == 0 || r[14] == 0 || r[15] == 0));
            break;
        case 42:
        case 45: free = r[8] == 0 || r[9] == 0; break;
        default:
            if (r.Type() >= 100 && r.Type() <= 104)
                free = r[4] == 3 && (r[9] == 0 || r[12] == 0);
            break;
    }
    valid = free ? 1 : 0;
}

void TWorkingWindowForm::NodaraLinkCreate(std::int32_t link, std::int32_t fromnode, std::int32_t tonode)
{
    OTreeNodeData* from = NodePayload(fromnode);
    if (fromnode == tonode || !from || !from->Record || !Configuration || !Nodara)
        return;
    OASiKonfiguration& model = *Configuration;
    auto* F = static_cast<QTreeWidgetItem*>(from->TreeNode);
    if (!F)
        return;
    // Port and gate type are read before the edit starts, while the new link and its nodes still
    // exist in the control.
    const int port = Nodara->GetInputPortIndex(tonode, link);
    // Asks for the keys as they are now, since the last Qt event may not reflect them when the
    // control calls back.
    const bool ctrl = QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier;
    const bool toAnd = Nodara->GetNodeType(tonode) == 1;
    DropMode = kAssign;
    // The link takes the block off its old place before the drop's own checks run; a link
    // that the drop refuses or the dialog cancels puts all of it back.
    CommitEdit([&] {
        QTreeWidgetItem* target = nullptr;
        if (const OTreeNodeData* toData = NodePayload(tonode))
            target = static_cast<QTreeWidgetItem*>(toData->TreeNode);
        // Without Ctrl the link moves the block, so its old place is given up first. Three cases
        // follow: the block is an input of another block, it is reordered at the AND gate, or it
        // leaves the top of this circuit.
        if (!ctrl) {
            const OTreeNodeData* parent = PayloadOf(F->parent());
            if (parent && parent->Record) {
                model.RemoveLinkTo(parent->Record, model.GetDeviceIndex(from->Record),
                                   F->data(0, kPositionRole).toInt());
            } else if (toAnd) {
                // Linking a top block to the gate again changes its order: the block at the port
                // before becomes the target of a move. Without such a neighbour, or if the model
                // forbids the move, false makes CommitEdit put everything back.
                const OTreeNodeData* other = NodePayload(Nodara->GetConnectionTo(tonode, port - 1));
                target = other ? static_cast<QTreeWidgetItem*>(other->TreeNode) : nullptr;
                DropMode = kMove;
                if (!target || !other->Record || !model.CanMoveDevice(from->Record, other->Record))
                    return false;
            } else {
                const int tag = TV_OSSD->property("Tag").toInt();
                // Only this window's circuits are taken from the mask: 0xFFFF in a window with tag
                // 1 becomes 0xFF00, so the block stays in the other circuit. Any other tag leaves
                // the mask as it is.
                const std::uint16_t bits =
                    tag == 1   ? 0x00FF
                    : tag == 2 ? (TV_OSSD->objectName() == QLatin1String("TV_OSSD12") ? 0xFFFF : 0xFF00)
                               : 0;
                from->Record->SetMask(static_cast<std::uint16_t>(from->Record->Mask() & ~bits));
                HideDevice(from->Record);
            }
        }
        // Set for the drop code regardless of the keys really held; the user's Ctrl has had its
        // effect above.
        CtrlDown = from->Record->Type() != 200;
        ShiftDown = false;
        if (!toAnd && !target)
            return false;
        // A null target means the window itself, which is what assigning to the AND gate amounts
        // to. A move passes the neighbour found above.
        return CarryOutDrop(TV_OSSD, TV_OSSD, toAnd && DropMode == kAssign ? nullptr : target, F, port);
    });
}

void TWorkingWindowForm::NodaraPreDelete(std::int32_t node, std::int32_t, std::int32_t& enable)
{
    if (!Nodara)
        return;
    // The link's ends are noted here because NodaraDelete needs them and gets only the link and
    // its user value.
    DeleteIsNode = Nodara->IsNode(node);
    DeleteIsLink = Nodara->IsLink(node);
    DeleteFromNode = DeleteIsLink ? Nodara->GetLinkFromNode(node) : 0;
    DeleteToNode = DeleteIsLink ? Nodara->GetLinkToNode(node) : 0;
    (void)enable;  // never vetoes
}

void TWorkingWindowForm::NodaraDelete(std::int32_t, std::int32_t userdata)
{
    // The flags count for one deletion and are cleared before the edit starts, so a repeated
    // delete event without a new pre-delete changes nothing.
    if (DeleteIsNode) {
        DeleteIsNode = false;
        // While BuildDiagram clears the control the map is already empty, so the nodes vanishing
        // then do not delete their blocks from the model.
        const auto it = userValues_.find(userdata);
        if (it != userValues_.end())
            DeleteNode(static_cast<QTreeWidgetItem*>(it->second->TreeNode), true);
        return;
    }
    if (!DeleteIsLink)
        return;
    DeleteIsLink = false;
    OTreeNodeData* from = NodePayload(DeleteFromNode);
    OTreeNodeData* to = NodePayload(DeleteToNode);
    if (!from || !from->Record) {
        RebuildTree();
    } else if (from == to) {
        DeleteNode(static_cast<QTreeWidgetItem*>(from->TreeNode), true);
    } else {
        UnlinkTreeNode(static_cast<QTreeWidgetItem*>(from->TreeNode), true);
    }
}

void TWorkingWindowForm::NodaraDblClick(std::int32_t node, std::int32_t)
{
    OTreeNodeData* data = NodePayload(node);
    if (!data)
        return;
    // Set only for the duration of the call, so that TV_DblClick can tell this double click from
    // one in the tree.
    MenuDoubleClick = true;
    TV_DblClick(static_cast<QTreeWidgetItem*>(data->TreeNode), true);
    MenuDoubleClick = false;
}

void TWorkingWindowForm::NodaraGainedSelection(std::int32_t node, std::int32_t)
{
    TV_OSSD->setFocus();
    const OTreeNodeData* data = NodePayload(node);
    // Gates and stop symbols have no payload; selecting one clears the tree's current item, so
    // that commands do not act on the block chosen before.
    auto* tree = data ? static_cast<QTreeWidgetItem*>(data->TreeNode) : nullptr;
    if (tree)
        TV_OSSD->setCurrentItem(tree);
    else
        TV_OSSD->setCurrentItem(nullptr);
    workbench_.TV_Enter(TV_OSSD);
}

void TWorkingWindowForm::NodaraLostSelection(std::int32_t node, std::int32_t)
{
    const OTreeNodeData* data = NodePayload(node);
    auto* tree = data ? static_cast<QTreeWidgetItem*>(data->TreeNode) : nullptr;
    if (tree)
        tree->setSelected(false);
    else
        TV_OSSD->clearSelection();
    workbench_.TV_Enter(TV_OSSD);
}

void TWorkingWindowForm::NodaraContextClick(std::int32_t object, bool link, bool background)
{
    if (!Nodara)
        return;
    if (QWidget* frame = Frame())
        frame->raise();
    // The clicked object is selected, or the selection cleared, before the popup opens, so the
    // menu meets the state the user sees.
    if (background) {
        workbench_.MarkPopupFromDiagram();
        workbench_.TV_Enter(TV_OSSD);
        Nodara->SelectClear(0);
    } else if (link) {
        Nodara->Select(object);
    } else {
        Nodara->SelectNode(object);
    }
    workbench_.ShowTreePopup(QCursor::pos());
}

void TWorkingWindowForm::NodaraButtonDownBackground()
{
    workbench_.TV_Enter(TV_OSSD);
    if (Nodara)
        Nodara->SelectClear(0);
    TV_OSSD->setFocus();
}

// Gives null over the background as well as over gates and stop symbols; the drop rules then see a
// drop without a target block.
QTreeWidgetItem* TWorkingWindowForm::TreeNodeAt(const QPoint& point) const
{
    if (!Nodara)
        return nullptr;
    const OTreeNodeData* data = NodePayload(Nodara->GetNodeAt(static_cast<short>(point.x()), static_cast<short>(point.y())));
    return data ? static_cast<QTreeWidgetItem*>(data->TreeNode) : nullptr;
}

bool TWorkingWindowForm::NodaraDragOver(QTreeWidget* source, const QPoint& point, Qt::KeyboardModifiers modifiers)
{
    return TV_DragOver(source, TreeNodeAt(point), modifiers);
}

void TWorkingWindowForm::NodaraDragDrop(QTreeWidget* source, const QPoint& point, Qt::KeyboardModifiers modifiers)
{
    QTreeWidgetItem* target = TreeNodeAt(point);
    // The rules run again at the drop point, so the drop does not rest on an answer given for an
    // earlier position or other keys.
    if (TV_DragOver(source, target, modifiers))
        TV_DragDrop(source, target, modifiers);
}
