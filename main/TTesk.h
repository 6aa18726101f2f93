/*
 * Keeps the interface pointers of one diagram control, the cookie of its event connection and the
 * last result code, and turns typed C++ calls into late-bound ones. Arguments are packed as
 * variants and go through the private helpers, which are split by answer: integer, bool, string,
 * property read and property write. Use starts with Create or Attach; after that, nodes, links and
 * labels are named by 32-bit ids. Advise opens the opposite direction, from the control to a
 * TTeskEvents sink, and has to be called with null before the owner of the sink goes away.
 */
#pragma once
// The host's wrapper of the diagram control: creates the control from its class id inside
// a parent widget and offers one typed method per member of its dispatch interface, each
// a single call with the member's fixed dispatch id.
#include <cstdint>
#include <vector>

#include <QString>

#include "Com.h"

// Both classes appear here only as pointers, so forward declarations do and users of this header
// are spared the full definitions.
class QWidget;
class TTeskEvents;

class TTesk {
public:
    static constexpr const char* ClassId = "{6B1E7E0A-3C54-4D8E-9A61-2F0B7C1D5E02}";
    // Differs from ClassId in its last digit only. This one names the event interface, not the
    // control, so a swapped pair is easy to overlook.
    static constexpr const char* EventsId = "{6B1E7E0A-3C54-4D8E-9A61-2F0B7C1D5E04}";

    TTesk() = default;
    ~TTesk();
    // The object holds raw interface pointers and a connection cookie. A member-wise copy would
    // share them without adding references, and two owners would then give up the same ones.
    TTesk(const TTesk&) = delete;
    TTesk& operator=(const TTesk&) = delete;

    // Creates the control and its window inside `parent`; false (and the component
    // layer's code in LastResult) when the control is not registered or cannot start.
    bool Create(QWidget* parent);
    // Takes a control made elsewhere (one reference is added); its window is the caller's.
    void Attach(vistel::com::IDispatch* control);
    // This is the test for a usable control. LastResult can't replace it, because the code starts
    // as S_OK before anything was created.
    bool IsCreated() const { return m_disp != nullptr; }
    QWidget* Widget() const;
    // Events go to `sink` from now on (one sink; none stops them).
    bool Advise(TTeskEvents* sink);
    void Release();
    vistel::com::HRESULT LastResult() const { return m_last; }
    // Hands out the raw pointer without adding a reference. A caller that keeps it beyond this
    // object's use of the control needs its own AddRef, and the pointer is null while IsCreated is
    // false.
    vistel::com::IDispatch* Dispatch() const { return m_disp; }

    // Nodes.
    std::int32_t AddNode(short x, short y, short cx, short cy, const QString& metafile);
    // Positions and sizes are 16-bit here but 32-bit in SetPosition and SetSize. An int argument
    // is narrowed silently at the call: 40000 arrives as 40000 - 65536 = -25536, so large
    // coordinates have to go through the 32-bit methods.
    std::int32_t AddIPictureDispNode(short x, short y, short cx, short cy, vistel::com::IDispatch* picture, std::int32_t borderWidth);
    // Takes no width or height, unlike the method above, and takes the three port counts at
    // creation instead. The counts are adjacent shorts, so a swapped pair still compiles.
    std::int32_t AddIPictureDispNodeNaturalSize(short x, short y, vistel::com::IDispatch* picture, std::int32_t borderWidth,
                                                short inports, short outports, short helpports);
    void SetIPictureDisp(std::int32_t node, vistel::com::IDispatch* picture);
    void DeleteNode(std::int32_t node);
    void DeleteLink(std::int32_t link);
    void DeleteContents();
    // The value comes back as the userdata argument of the node events. It is 32 bits wide, so it
    // can carry an index or an id but not a pointer of a 64-bit process.
    void AddUserData(std::int32_t node, std::int32_t userdata);
    std::int32_t GetUserData(std::int32_t node);
    void SetNodeType(std::int32_t node, std::int32_t type);
    std::int32_t GetNodeType(std::int32_t node);
    QString GetLabel(std::int32_t node, bool isbottom);
    void SetLabel(std::int32_t node, const QString& label, bool isbottom);
    // Answers an integer, where GetLabel with the same arguments answers the text. The isbottom
    // flag chooses between the two labels of a node in both.
    std::int32_t GetNodeLabel(std::int32_t node, bool isbottom);
    void SetPosition(std::int32_t node, std::int32_t x, std::int32_t y);
    void SetSize(std::int32_t node, std::int32_t cx, std::int32_t cy);
    std::int32_t GetXPos(std::int32_t node);
    std::int32_t GetYPos(std::int32_t node);
    std::int32_t GetWidth(std::int32_t node);
    std::int32_t GetHeight(std::int32_t node);
    // The order is color, width, style. LinkNodesEx takes width, style, color instead, and since
    // all of them are 32-bit integers the compiler won't notice a mix-up.
    void SetBorder(std::int32_t node, std::int32_t color, std::int32_t borderwith, std::int32_t penStyle);
    void SetBGColor(std::int32_t node, std::int32_t color);
    std::int32_t GetBorderColor(std::int32_t node);
    std::int32_t GetBorderWidth(std::int32_t node);
    std::int32_t GetBGColor(std::int32_t node);
    std::int32_t GetBorderPenStyle(std::int32_t node);
    std::int32_t GetInports(std::int32_t node);
    void SetUnconnectedInputDockfield(std::int32_t node, bool dockfield);
    bool GetUnconnectedInputDockfield(std::int32_t node);
    void ScrollToNode(std::int32_t node);
    // Connections.
    std::int32_t LinkNodes(std::int32_t node1, std::int32_t node2, std::int32_t arrowHeadDir);
    std::int32_t LinkNodesEx(std::int32_t node1, std::int32_t node2, std::int32_t arrowHeadDir, std::int32_t penWidth,
                             std::int32_t penStyle, std::int32_t penColor, std::int32_t arrowStyle);
    std::int32_t GetConnectedNode(std::int32_t node, std::int32_t index);
    std::int32_t GetConnectionTo(std::int32_t node, std::int32_t inport);
    std::int32_t GetOutputConnectionTo(std::int32_t node, std::int32_t outport);
    std::int32_t GetConnectionLink(std::int32_t node, std::int32_t index);
    std::int32_t GetInputPortIndex(std::int32_t node, std::int32_t link);
    std::int32_t GetConnectedNodeCount(std::int32_t node);
    // Gives three answers: the port index as the return value, the node and the port type through
    // the references.
    std::int32_t GetPortIndexAt(short x, short y, std::int32_t& outnode, std::int32_t& porttype);
    std::int32_t GetNodeAt(short x, short y);
    // Links and their labels.
    std::int32_t GetLinkFromNode(std::int32_t link);
    std::int32_t GetLinkToNode(std::int32_t link);
    void AddLinkUserData(std::int32_t link, std::int32_t userdata);
    std::int32_t GetLinkUserData(std::int32_t link);
    void SetLinkArrowheads(std::int32_t link, std::int32_t arrowHeadDir);
    std::int32_t GetLinkArrowheads(std::int32_t link);
    // The weight is the one floating-point argument in this class; sizes, widths and multipliers
    // elsewhere are integers.
    void SetLinkWeight(std::int32_t link, double weight);
    void SetLinkMinLengthMultiplier(std::int32_t link, std::int32_t multiplier);
    void AutoStrokeLink(std::int32_t link);
    std::int32_t AddLinkLabel(std::int32_t link, const QString& labelText, bool isEditable);
    void DeleteLinkLabel(std::int32_t label);
    std::int32_t GetLinkLabelCount(std::int32_t link);
    std::int32_t GetLinkLabel(std::int32_t link, std::int32_t index);
    // Drawing attributes.
    void SetPenColor(std::int32_t id, std::int32_t color);
    void SetPenWidth(std::int32_t id, std::int32_t penWidth);
    void SetPenStyle(std::int32_t id, std::int32_t penStyle);
    std::int32_t GetPenColor(std::int32_t id);
    std::int32_t GetPenWidth(std::int32_t id);
    std::int32_t GetPenStyle(std::int32_t id);
    void SetBrushColor(std::int32_t id, std::int32_t color);
    std::int32_t GetBrushColor(std::int32_t id);
    void SetTextColor(std::int32_t label, std::int32_t color);
    std::int32_t GetTextColor(std::int32_t label);
    void SetTextFont(std::int32_t label, const QString& font);
    QString GetTextFont(std::int32_t label);
    void SetTextSize(std::int32_t label, std::int32_t fontsize);
    std::int32_t GetTextSize(std::int32_t label);
    QString GetTextString(std::int32_t label);
    void SetTextString(std::int32_t label, const QString& string);
    // Selection.
    std::int32_t Select(std::int32_t id);
    std::int32_t SelectExtend(std::int32_t id);
    void SelectNode(std::int32_t node);
    void SelectClear(std::int32_t object);
    std::int32_t GetPrimarySelectedNode();
    bool IsSelected(std::int32_t object);
    std::int32_t GetSelectionCount();
    // Takes a position in the selection, not an object id. Both are 32-bit integers, so passing
    // one for the other compiles. Changing the selection inside a loop over GetSelectionCount can
    // shift the positions that follow.
    std::int32_t GetSelection(std::int32_t index);
    std::int32_t GetNodeSelectionCount();
    std::int32_t GetNodeSelection(std::int32_t index);
    std::int32_t GetLinkSelectionCount();
    std::int32_t GetLinkSelection(std::int32_t index);
    void DeleteSelected();
    // Red, green and blue travel as separate integers here, whereas SetBGColor and SetBorder take
    // one combined value. The last three parameters are outputs and need variables of the caller.
    void SetNodePrimarySelectionColor(std::int32_t node, std::int32_t inred, std::int32_t ingreen, std::int32_t inblue,
                                      std::int32_t& outred, std::int32_t& outgreen, std::int32_t& outblue);
    void SetNodeSecondarySelectionColor(std::int32_t node, std::int32_t inred, std::int32_t ingreen, std::int32_t inblue,
                                        std::int32_t& outred, std::int32_t& outgreen, std::int32_t& outblue);
    // Enumeration.
    std::int32_t GetObjectCount();
    std::int32_t GetObject(std::int32_t index);
    std::int32_t GetNodeCount();
    std::int32_t GetNode(std::int32_t index);
    std::int32_t GetLinkCount();
    std::int32_t GetLink(std::int32_t index);
    bool IsNode(std::int32_t node);
    bool IsLink(std::int32_t link);
    // Zoom and view.
    std::int32_t ZoomSetScale(std::int32_t scale);
    std::int32_t ZoomGetScale();
    std::int32_t ZoomToFit();
    std::int32_t ZoomToFitSelection();
    void ZoomBirdsEyeView(bool scaletofit);
    void ZoomBirdsEyeViewCancel();
    void EnableRMBZoom(bool zoomenable);
    // Defaults.
    void SetArrowAtHeadDefault(bool defaultval);
    bool GetArrowAtHeadDefault();
    void SetArrowAtTailDefault(bool defaultval);
    bool GetArrowAtTailDefault();
    void SetLabelEditableDefault(bool defaultval);
    bool GetLabelEditableDefault();
    // The working window turns this and SetLabelEditableDefault off when it is first shown, before
    // it builds its view.
    void SetNodeDraggableDefault(bool defaultval);
    bool GetNodeDraggableDefault();
    void SetNodeResizableDefault(bool defaultval);
    bool GetNodeResizableDefault();
    void SetAllowUserLinksDefault(bool defaultval);
    bool GetAllowUserLinksDefault();
    void SetArrowheadSize(std::int32_t size);
    void SetLabelCharset(std::int32_t charset);
    void SetLabelFaceName(const QString& facename);
    // Layout, printing, export, about box.
    void PerformLayeredLayout(short layerSpacing, short columnSpacing, short direction, short cycleRemove, short layering,
                              short initialize, short iterations, short aggressive);
    void PrintPages(std::int32_t scaleMode);
    void SetPrintTitleText(const QString& string);
    void SetPrintHeaderText(const QString& string, short line, short column);
    // The device context handle is passed as 32 bits. That is enough in a 64-bit process too,
    // because Windows keeps only 32 significant bits in its handles.
    bool PrintToDC(std::int32_t hdc, std::int32_t scalemode, std::int32_t pageSegment, std::int32_t pageNumber);
    void CopyToClipboard(bool selectionOnly);
    bool CopyToFile(bool selectionOnly, const QString& filename, const QString& metadescription);
    void AboutBox();
    // Members that answer without doing anything.
    std::int32_t AddShapeNodeSimple(std::int32_t x, std::int32_t y, std::int32_t borderWidth, std::int32_t penStyle,
                                    std::int32_t shapeID);
    std::int32_t AddShapeNode(std::int32_t x, std::int32_t y, const QString& label, std::int32_t shapeID,
                              std::int32_t borderWidth, std::int32_t penStyle, std::int32_t bgColor, std::int32_t bdColor,
                              std::int32_t textColor, const QString& metafile);
    void SetShapeNodeBGColor(std::int32_t nodeID, std::int32_t color);
    void SetShapeNodeBorder(std::int32_t nodeID, std::int32_t color, std::int32_t borderWidth, std::int32_t penStyle);
    void SetShapeNodeType(std::int32_t node, short type, const QString& metafile);
    bool IsShapeNode(std::int32_t node);
    short GetShapeNodeType(std::int32_t node);
    QString GetShapeNodeImageFile(std::int32_t node);

    // Properties.
    std::int32_t GetCanvasWidth();
    void SetCanvasWidth(std::int32_t v);
    std::int32_t GetCanvasHeight();
    void SetCanvasHeight(std::int32_t v);
    std::int32_t GetGridOriginX();
    void SetGridOriginX(std::int32_t v);
    std::int32_t GetGridOriginY();
    void SetGridOriginY(std::int32_t v);
    std::int32_t GetGridWidth();
    void SetGridWidth(std::int32_t v);
    std::int32_t GetGridHeight();
    void SetGridHeight(std::int32_t v);
    std::int32_t GetGridSkew();
    void SetGridSkew(std::int32_t v);
    std::int32_t GetGridStyle();
    void SetGridStyle(std::int32_t v);
    std::int32_t GetGridObjectSpot();
    void SetGridObjectSpot(std::int32_t v);
    std::int32_t GetGridSnapMove();
    void SetGridSnapMove(std::int32_t v);
    std::int32_t GetGridSnapResize();
    void SetGridSnapResize(std::int32_t v);
    // The working window reads this once at its first show and keeps the value as SavedBackColor,
    // so a color set before that moment becomes the saved one.
    std::int32_t GetBackColor();
    void SetBackColor(std::int32_t v);
    bool GetMultiSelect();
    void SetMultiSelect(bool v);

private:
    // The kind defaults to a method call, so a property read or write has to name its kind: the
    // same dispatch id can stand for a method, a getter or a setter, and the kind tells them
    // apart.
    vistel::com::Variant Call(std::int32_t dispid, std::vector<vistel::com::Variant> args,
                              vistel::com::InvokeKind kind = vistel::com::InvokeKind::Method);
    std::int32_t CallI4(std::int32_t dispid, std::vector<vistel::com::Variant> args);
    bool CallBool(std::int32_t dispid, std::vector<vistel::com::Variant> args);
    QString CallStr(std::int32_t dispid, std::vector<vistel::com::Variant> args);
    std::int32_t GetI4(std::int32_t dispid);
    void Put(std::int32_t dispid, vistel::com::Variant v);

    vistel::com::IDispatch* m_disp = nullptr;
    vistel::com::IEmbeddedControl* m_embed = nullptr;
    vistel::com::IConnectionPointContainer* m_points = nullptr;
    // The number a connection point hands out on connecting. It must be given back unchanged to
    // disconnect the same sink, so it has to live as long as the connection.
    std::uint32_t m_cookie = 0;
    vistel::com::HRESULT m_last = vistel::com::S_OK;
};
