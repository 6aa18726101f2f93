#pragma once
// The control's diagram objects: the node (a picture in a frame with numbered input,
// output and help ports and a label above and below), its port, the link between an
// output port and an input or help port, and the node label.
#include <vector>

#include "KoBitmap.h"
#include "KoLabeledLink.h"
#include "KoPort.h"
#include "KoText.h"

namespace tesk {

class CXNode;
class TeskView;
class CTeskEventTarget;

// Pixels to units at the view's exact scale (100 units are 32 pixels), rounded, so that a
// size in pixels comes back unchanged from the view.
inline int PixelsToUnits(int p)
{
    const long long u = static_cast<long long>(p) * 3125;
    return kit::KoClampCoordinate((u + (u < 0 ? -500 : 500)) / 1000);
}
inline int PixelsToUnitsX(int p) { return PixelsToUnits(p); }
inline int PixelsToUnitsY(int p) { return PixelsToUnits(p); }
// Whether a length of pixels at 100 % stays inside the diagram's coordinates.
inline bool FitsDiagram(long long pixels)
{
    return pixels <= static_cast<long long>(kit::KoCoordinateLimit) * 32 / 100;
}
// The closest two ports of one side stand, in pixels at 100 %: the glyph's 5 and a gap
// that leaves each its own place under the mouse.
constexpr int kPortPitchPixels = 8;

// The control that hears an object shown in the view, none for a view without one.
CTeskEventTarget* ControlOf(const kit::CKoViewCore* view);

class CTeskText : public kit::CKoText {
public:
    CTeskText() = default;
    CTeskText(int x, int y, int width, int height, const QString& text, const QString& faceName,
              int weight, bool underline, bool italic, int alignment, bool multiLine, bool editable)
        : CKoText(x, y, width, height, text, faceName, weight, underline, italic, alignment, multiLine,
                  editable)
    {
    }
    ~CTeskText() override;

    CXNode* Owner() const { return m_owner; }
    void SetOwner(CXNode* owner) { m_owner = owner; }

    void MakeLogFont(kit::KoLogFont& font) const override;
    void Invalidate(bool erase) override;
    void EndEdit(kit::CKoViewCore* view) override;

protected:
    kit::CKoObject* NewSame() const override { return new CTeskText; }
    void CopyTo(kit::CKoObject& copy) const override;

private:
    CXNode* m_owner = nullptr;
};

class CTeskPort : public kit::CKoPort {
public:
    CTeskPort() = default;
    CTeskPort(kit::KoPoint at, int style, int toSpot, int fromSpot, int output)
        : CKoPort(at, style, toSpot, fromSpot, output)
    {
    }

    int PortIndex = 0;

    bool IsDockfield() const { return m_dockfield; }
    void SetDockfield(bool on);

    int GetGlyphWidth() const override { return GetStyle() == 1 ? 5 : 10; }
    int GetGlyphHeight() const override { return GetStyle() == 1 ? 10 : 5; }
    int GetGlyphPair() const override;
    bool CanAcceptLink() const override;
    // A link arriving or leaving changes the glyph.
    void AddLink(kit::CKoLink* link) override;
    void RemoveLink(kit::CKoLink* link) override;
    bool OnMouseOver(const kit::KoMouse& m) override;

protected:
    kit::CKoObject* NewSame() const override { return new CTeskPort; }
    void CopyTo(kit::CKoObject& copy) const override;

private:
    bool m_dockfield = false;
};

class CTeskLink : public kit::CKoLabeledLink {
public:
    CTeskLink() = default;
    CTeskLink(kit::CKoPort* from, kit::CKoPort* to, bool multi);

    int UserData = 0;
    int MinLengthMultiplier = -1;
    double Weight = -1.0;
    bool MultiLink = false;

    void Route() override;
    kit::KoPoint GetHeadBasePoint() const override;
    kit::KoPoint GetTailBasePoint() const override;
    void DrawArrowhead(kit::DrawContext&, kit::KoPoint, kit::KoPoint) override {}
    int GetFirstHitPoint() const override { return 0; }
    int GetHitPointEnd() const override { return GetPointCount(); }
    void PositionLabel(kit::CKoLinkText* label, int index, int count) override;
    void LabelEdited(kit::CKoLinkText* label, kit::CKoViewCore* view) override;

    void AddSelectionHandles(kit::CKoSelection& selection) override;
    void RemoveSelectionHandles(kit::CKoSelection& selection) override;
    void HideSelectionHandles(kit::CKoSelection& selection) override;
    bool OnClick(const kit::KoMouse& m) override;
    bool OnDoubleClick(const kit::KoMouse& m) override;
    bool OnButtonDown(const kit::KoMouse& m) override;
    bool OnButtonUp(const kit::KoMouse& m) override;

protected:
    kit::CKoObject* NewSame() const override { return new CTeskLink; }
    void CopyTo(kit::CKoObject& copy) const override;
};

class CXNode : public kit::CKoArea {
public:
    CXNode() = default;
    ~CXNode() override;

    kit::CKoRectangle* Frame = nullptr;
    kit::CKoRectangle* Marker = nullptr;
    kit::CKoBitmap* Picture = nullptr;
    CTeskText* TopLabel = nullptr;
    CTeskText* BottomLabel = nullptr;
    std::vector<CTeskPort*> InputPorts, OutputPorts, HelpPorts;
    int BorderWidth = 2;
    int BorderX = 2, BorderY = 2;
    int BorderPenStyle = 2;
    kit::COLORREF BgColor = 0x00FFC8FF;
    kit::COLORREF BorderColor = 0x00005858;
    int NodeType = 0;
    int UserData = 0;
    bool Dockfield = false;
    bool LabelsFrozen = false;
    // The frame reaches below the picture to hold ports that would not fit beside it.
    bool SideGrown = false;
    kit::COLORREF PrimaryHandleColor;
    kit::COLORREF SecondaryHandleColor;

    // x, y logical units; cx, cy and borderWidth pixels. False outside a document.
    bool Initialize(int x, int y, int cx, int cy, kit::KoPicture* picture, int borderWidth, int inports,
                    int outports, int helpports);

    virtual void PlaceLabels();
    void SetSize(int w, int h) override;
    virtual kit::KoPoint GetPictureLocation() const;
    virtual void MovePictureTo(int x, int y);
    virtual kit::KoSize GetPictureSize() const;

    void SetPicture(kit::KoPicture* picture, int w, int h);
    // What the node covers on paper: its parts and the marker box printed beside it.
    kit::KoRect PrintExtent() const;
    void SetLabelText(const QString& text, bool isbottom);
    void SetBorder(kit::COLORREF color, int width, int penStyle);
    void SetBGColor(kit::COLORREF color);
    void SetUnconnectedInputDockfield(bool on);

    kit::CKoLink* GetInputLink(int i) const;
    CXNode* GetInputSourceNode(int i) const;
    CXNode* GetOutputTargetNode(int i) const;
    CTeskPort* FindInputPortOfLink(const kit::CKoLink* link) const;
    int IndexOfInputPort(const kit::CKoPort* port) const;
    int IndexOfOutputPort(const kit::CKoPort* port) const;
    CTeskPort* FindFreeInputPort(int i) const;
    CTeskPort* FindOutputPort(int i) const;
    CTeskPort* FindFreeHelpPort(int i) const;
    int GetLinkEntryOffset(int i, int y) const;

    // A label going away.
    void ForgetLabel(CTeskText* label);

    kit::CKoObject* Clone() const override;
    void GeometryChanged(const kit::KoRect& previous) override;
    void MoveFinished() override { PlaceLabels(); }
    bool DrawObject(kit::DrawContext& dc) override;
    void AddSelectionHandles(kit::CKoSelection& selection) override;
    void RemoveSelectionHandles(kit::CKoSelection& selection) override;
    void HideSelectionHandles(kit::CKoSelection& selection) override;
    bool OnMouseOver(const kit::KoMouse& m) override;
    bool OnClick(const kit::KoMouse& m) override;
    bool OnDoubleClick(const kit::KoMouse& m) override;
    bool OnButtonDown(const kit::KoMouse& m) override;
    bool OnButtonUp(const kit::KoMouse& m) override;

protected:
    kit::CKoObject* NewSame() const override { return new CXNode; }
    void CopyTo(kit::CKoObject& copy) const override;

private:
    CTeskText* MakeLabel(bool bottom, bool editable);
    void ApplyFramePen();
    // The box printed beside the node for its marker; only for a node that has one.
    kit::KoRect PrintMarkerBox() const;

    bool m_placing = false;
    bool m_hidingHandles = false;
};

// The four port glyphs (image and mask of the standard and of the dockfield glyph),
// made on first use once a Qt application exists.
void EnsurePortGlyphs();

}  // namespace tesk
