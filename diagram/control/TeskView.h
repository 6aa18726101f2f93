#pragma once
// The control's one view: a grid view that turns mouse buttons, keys and help requests
// into the control's events, answers the node and port hit tests, keeps the defaults for
// new objects, zooms by a right-button rectangle, moves a laid-out diagram to the canvas
// origin and prints the diagram on a grid of pages with a header.
#include <array>

#include <QString>

#include "KoGridView.h"

class QPaintDevice;
class QPainter;

namespace tesk {

class CTeskEventTarget;
class CTeskLink;
class CXNode;

class TeskView : public kit::CKoGridView {
    Q_OBJECT
public:
    explicit TeskView(QWidget* parent = nullptr);
    ~TeskView() override;

    // The first control view showing the document, none without one.
    static TeskView* FirstViewOf(const kit::CKoDocument* document);

    CTeskEventTarget* Control = nullptr;
    bool RMBZoomEnabled = false;
    bool RButtonDown = false;
    QPoint RButtonPoint;
    bool ArrowAtHeadDefault = true;
    bool ArrowAtTailDefault = false;
    bool LabelEditableDefault = true;
    bool NodeDraggableDefault = true;
    bool NodeResizableDefault = true;
    bool AllowUserLinksDefault = true;
    QString LabelFaceName;
    int LabelCharset = -1;
    QString PrintTitle;
    std::array<std::array<QString, 2>, 10> PrintHeader;
    int HeaderLineCount = 0;
    int PageNumberOverride = 0;
    int HeaderHeight = -592;
    double PrintZoom = 1.0;
    int SavedZoomForPrint = 1;
    int ScaleMode = 0;
    int MarginLeft = 150, MarginTop = 50, MarginRight = 50, MarginBottom = 50;
    int PageColumns = 1, PageRows = 1;

    // Hit tests in client pixels.
    CXNode* NodeAtPoint(int x, int y);
    int PortIndexAtPoint(int x, int y, CXNode*& node, int& porttype);

    void NormalizeAfterLayout(int layerSpacing, int columnSpacing);

    // The print dialog, then every page; the screen zoom is put back afterwards.
    void PrintWithScaleMode(int mode);
    // Prints every page onto a paged device (a printer or a PDF writer) without a dialog;
    // answers the number of pages.
    int PrintAll(int mode, QPaintDevice& device);
    // One page of the grid into a foreign painter; true while further segments follow.
    bool PrintPage(QPainter& painter, QPaintDevice& device, int mode, int segment, int pageNumber);

    void SetPrintTitle(const QString& text);
    void SetPrintHeaderCell(const QString& text, int line, int column);

    void ApplyArrowAtHeadDefault(bool on);
    void ApplyArrowAtTailDefault(bool on);
    void ApplyLabelEditableDefault(bool on);
    void ApplyNodeDraggableDefault(bool on);
    void ApplyNodeResizableDefault(bool on);

    // Kit view operations.
    void OnLeftButtonDown(unsigned flags, int px, int py, int lx, int ly) override;
    void OnLeftButtonUp(unsigned flags, int px, int py, int lx, int ly) override;
    void OnBackgroundClick(int x, int y) override;
    bool OnDoubleClickBackground(int x, int y) override;
    kit::CKoPort* PickPort(int x, int y) override;
    bool ValidSourcePort(kit::CKoPort* port) override;
    bool ValidTargetPort(kit::CKoPort* port) override;
    bool ValidLink(kit::CKoPort* from, kit::CKoPort* to) override;
    kit::CKoLink* CreateLink(kit::CKoPort* from, kit::CKoPort* to) override;
    void BirdsEyeViewEnded() override;

    // Page geometry of the device, in 0.1 mm: width, height.
    struct PageMetrics {
        int pw = 0, ph = 0;
        double dpiX = 0, dpiY = 0;
    };
    static PageMetrics MetricsOf(const QPaintDevice& device);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void ForgetObject(kit::CKoObject* object) override;

private:
    void ContextClick(QPoint p);
    void EndZoomRectangle(QPoint p);
    // Page grid of the printout: zoom and counts for the device.
    void BeginPrinting(const PageMetrics& m);
    // Draws one page; `page` counts from 1.
    void PrintOnePage(QPainter& painter, const PageMetrics& m, int page);
    // Draws (or only measures) the header on a page whose top-left is (0, 0); answers
    // the height taken, negative because y grows upward.
    int DrawHeader(QPainter* painter, const PageMetrics& m, int page);
    kit::KoMapping PrintMapping(const PageMetrics& m, double originX, double originY) const;
    void HelpRequest();

    bool m_zoomRect = false;
    CTeskLink* m_creating = nullptr;
};

}  // namespace tesk
