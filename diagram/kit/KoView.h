#pragma once
// The scrolling window that shows one document: mapping at a zoom, painting, the update
// hints, zooming and scrolling (also to fit and in a birds-eye mode), and the mouse state
// machine. Outlines that a GDI program would draw in XOR are view state painted last.
#include <functional>
#include <vector>

#include <QAbstractScrollArea>
#include <QElapsedTimer>

#include "KoViewCore.h"

namespace kit {

class CKoDocument;
class CKoHandle;
class CKoLink;
class CKoPort;
class CKoRectangle;

class CKoView : public QAbstractScrollArea, public CKoViewCore {
    Q_OBJECT
public:
    enum Mode {
        ModeIdle = 0,
        ModePressed = 1,
        ModeResize = 2,
        ModeMove = 3,
        ModeDrag = 4,
        ModeLink = 5,
        ModeBand = 7,
        ModeCaptured = 9,
        ModeBirdsEye = 10,
    };
    // Edit commands routed to an active in-place editor.
    enum EditCommand { EditClear, EditCopy, EditCut, EditPaste, EditUndo };

    static constexpr int kDragThreshold = 11;
    static constexpr int kMinResize = 60;
    static constexpr int kCopyOffset = 70;
    static constexpr int kDragScrollInset = 11;
    static constexpr int kDragScrollDelay = 50;
    static constexpr int kDragScrollInterval = 50;
    static constexpr COLORREF kOutlineColor = 0x808080;

    explicit CKoView(QWidget* parent = nullptr);
    ~CKoView() override;

    void SetDocument(CKoDocument* document);
    void OnInitialUpdate() override;
    KoMapping ClientMapping() const override;
    // Paints the document and the view objects through a mapping; the window's paint and
    // printing and metafile output come here.
    void OnDraw(QPainter& painter, const KoMapping& map, const QRect& clipPixels);

    virtual void BringFrameToTop();
    virtual void SetStandardCursor();
    virtual void DrawBackground(DrawContext& dc, const KoRect& clip) { (void)dc, (void)clip; }
    virtual void DrawDocumentObjects(CKoDocument* document, const KoRect& clip, DrawContext& dc);
    virtual void DrawViewObjects(const KoRect& clip, DrawContext& dc);
    virtual CKoObject* PickObject(int x, int y, bool selectableOnly);
    virtual void OnBackgroundClick(int x, int y) { (void)x, (void)y; }
    // Copying by Ctrl-drag: no view accepts a drop unless a subclass says so.
    virtual bool CanAcceptDrop(CKoView* source, CKoObject* primary, QPoint screen);
    virtual void AcceptDrop(CKoView* source, CKoObject* primary, QPoint screen, unsigned flags);
    virtual bool ShowDropFeedback(CKoView* source, const KoRect& dragRect, QPoint screen);
    virtual void HideDropFeedback();
    virtual void DragToView(int px, int py, int lx, int ly, int event);
    virtual void DropOnView(int px, int py, int lx, int ly);
    virtual void RefuseDrop();
    virtual void ScrollToShow(CKoObject* object);
    virtual void CloseParent();
    virtual void SetZoom(int percent, double pageFraction = 0.8);
    virtual void BirdsEyeViewEnded() {}
    virtual CKoPort* FindNearestPort(int x, int y, int maximum);
    virtual void SelectInRect(const KoRect& band);
    virtual void MoveSelectionTo(int px, int py, int lx, int ly, int event, bool dragScroll);
    virtual void MoveSelectionBy(int dx, int dy, int x, int y, int event);
    virtual void EndMoveFeedback() {}
    virtual void NotifyMoveFinished();
    virtual void ResizeWithHandle(int x, int y, int event);
    virtual CKoHandle* PickHandle(int x, int y);
    virtual CKoPort* PickPort(int x, int y);
    virtual bool ValidSourcePort(CKoPort*) { return true; }
    virtual bool ValidTargetPort(CKoPort*) { return true; }
    virtual bool ValidLink(CKoPort*, CKoPort*) { return true; }
    virtual CKoLink* CreateLink(CKoPort* from, CKoPort* to);
    virtual void LinkNotCreated(CKoPort* from, CKoPort* to) { (void)from, (void)to; }
    virtual void OnLeftButtonDown(unsigned flags, int px, int py, int lx, int ly);
    virtual void OnLeftButtonUp(unsigned flags, int px, int py, int lx, int ly);
    virtual void OnPointerMove(unsigned flags, int px, int py, int lx, int ly);
    virtual bool OnDoubleClickBackground(int x, int y) { (void)x, (void)y; return false; }
    virtual void OnMouseOverBackground(int x, int y) { (void)x, (void)y; }
    // Escape: ends the mode in progress and puts back what it changed.
    virtual void EndMouseMode(unsigned flags, int x, int y);
    bool StartLink(CKoPort* port, int x, int y) override;
    void RefreshZoom() override { SetZoom(m_zoom, 0.8); }
    int NextChildId() { return m_nextChildId++; }
    void SetNextChildId(int id) { m_nextChildId = id; }

    // The window's message entry points, in client pixels.
    void ButtonDownAt(QPoint pixels, unsigned flags);
    void PointerMoveAt(QPoint pixels, unsigned flags);
    void ButtonUpAt(QPoint pixels, unsigned flags);
    void DoubleClickAt(QPoint pixels, unsigned flags);

    void ZoomToFitMinimum(int minimumPercent);
    void ZoomToRect(const KoRect& rect);
    void ZoomToFitSelection();
    void BeginBirdsEyeView(bool fit);
    void EndBirdsEyeView(bool restore);
    void EndBirdsEyeViewAt(KoPoint point);
    void EndBirdsEyeViewWith(const KoRect& rect);
    void OnActivateView(bool active);
    bool RouteEditCommand(EditCommand command);

    // Scroll position in device pixels of the zoomed canvas.
    QPoint ScrollPosition() const;
    void ScrollToPosition(QPoint pixels);
    QSize TotalScrollSize() const { return m_total; }
    int LineStepX() const { return m_lineX; }
    int Mode() const { return m_mode; }
    bool HasCapture() const { return m_capture; }
    CKoObject* PressedObject() const { return m_pressed; }
    CKoPort* LinkSourcePort() const { return m_sourcePort; }
    CKoLink* TemporaryLink() const { return m_tempLink; }
    bool IsMultiSelectAllowed() const { return m_multiSelect; }
    void SetMultiSelect(bool on) { m_multiSelect = on; }
    int SavedZoom() const { return m_savedZoom; }

    // The outlines a press draws; none while not shown.
    bool BandVisible() const { return m_bandVisible; }
    KoRect BandRect() const { return m_band; }
    bool TrackingVisible() const { return m_trackingVisible; }
    KoRect TrackingRect() const { return m_tracking; }
    bool FeedbackVisible() const { return m_feedbackVisible; }
    KoRect FeedbackRect() const { return m_feedback; }

    // The clock of drag scrolling, in milliseconds; tests replace it.
    std::function<qint64()> TickCount;
    // The kit view under a screen point; tests replace it.
    std::function<CKoView*(QPoint)> ViewAtScreen;

    QWidget* CursorWindow() override { return viewport(); }
    QWidget* EditorParent() override { return viewport(); }
    void InvalidateClient(const QRect& pixels, bool erase) override;
    void InvalidateAll(bool erase) override;
    void UpdateWindow() override;

protected:
    void ForgetObject(CKoObject* object) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* e) override;

    KoMouse MouseArgs(unsigned flags, int px, int py, int lx, int ly);
    void DrawOutlines(QPainter& painter, const KoMapping& map);
    void ShowOutline(KoRect& slot, bool& visible, const KoRect& r);
    void HideOutline(KoRect& slot, bool& visible);
    void InvalidateOutline(const KoRect& r);
    void DragScroll(int px, int py);
    KoRect AspectOutline(KoPoint from, KoPoint to) const;
    void Capture() { m_capture = true; }
    void ReleaseCapture() { m_capture = false; }
    // Puts back the rectangles (and stroke points or font) taken when the press began.
    void SaveForCancel();
    void RestoreSaved();
    void DestroyTemporaryLink();

    int m_mode = ModeIdle;
    bool m_capture = false;
    KoPoint m_press;
    KoPoint m_current;
    CKoObject* m_pressed = nullptr;
    int m_handleNumber = 0;
    KoPoint m_grab;
    KoRect m_tracking;
    bool m_trackingVisible = false;
    KoRect m_band;
    bool m_bandVisible = false;
    bool m_inside = false;
    unsigned m_pressFlags = 0;
    bool m_multiSelect = true;
    CKoPort* m_sourcePort = nullptr;
    CKoPort* m_tempPort = nullptr;
    CKoLink* m_tempLink = nullptr;
    CKoPort* m_lastTarget = nullptr;
    std::vector<CKoPort*> m_validating;
    CKoRectangle* m_dragRect = nullptr;
    bool m_dragRectSized = false;
    CKoView* m_dropTarget = nullptr;
    KoRect m_feedback;
    bool m_feedbackVisible = false;
    // Birds-eye mode.
    QRect m_birdsPixels;
    KoRect m_birdsLogical;
    QPoint m_savedScroll;
    int m_savedZoom = 100;
    KoRect m_lastTrack;
    bool m_trackDrawn = false;
    CKoRectangle* m_birdsFrame = nullptr;
    // Drag scrolling.
    int m_scrollCode = 0xFFFF;
    qint64 m_scrollStart = 0;
    qint64 m_scrollWait = 0;
    // Scroll sizes.
    QSize m_total;
    int m_lineX = 0, m_lineY = 0;
    int m_nextChildId = 2000;
    // What Escape puts back.
    struct Saved {
        CKoObject* object;
        KoRect rect;
        std::vector<KoPoint> points;
        int fontHeight;
    };
    std::vector<Saved> m_saved;
    QElapsedTimer m_clock;
};

}  // namespace kit
