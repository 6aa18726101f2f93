// Renders a sample diagram (nodes with ports, labelled links, the grid and a selection) to
// a PNG at a given zoom, for looking at the kit's drawing.
//   kitdemo --render out.png [--zoom 50]
#include <cstdio>
#include <cstring>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "KoAppMixIn.h"
#include "KoDocument.h"
#include "KoGridView.h"
#include "KoLabeledLink.h"
#include "KoPort.h"
#include "KoSelection.h"
#include "KoText.h"

using namespace kit;

namespace {

// Port glyphs: a filled triangle for inputs (cell 0) and a square for outputs (cell 1).
void MakeGlyphs()
{
    // Two cells of 16 by 16 pixels lie side by side. The mask is black where a glyph has pixels
    // and white elsewhere.
    QImage image(32, 16, QImage::Format_RGB32), mask(32, 16, QImage::Format_RGB32);
    image.fill(Qt::black);
    mask.fill(Qt::white);
    for (int y = 2; y < 14; ++y) {
        // The right end of the triangle's row, exclusive. Row 2 gives 2 and stays empty, rows 7
        // and 8 give 12 and fill x 2 to 11, and row 13 is empty again.
        const int reach = 2 + (y < 8 ? y - 2 : 13 - y) * 2;
        for (int x = 2; x < reach && x < 14; ++x) {
            image.setPixel(x, y, qRgb(0, 90, 200));
            mask.setPixel(x, y, qRgb(0, 0, 0));
        }
        for (int x = 19; x < 29; ++x) {
            image.setPixel(x, y, qRgb(200, 60, 0));
            mask.setPixel(x, y, qRgb(0, 0, 0));
        }
    }
    KoApp().SetPortGlyphs(image, mask, QImage(), QImage());
}

struct Node {
    CKoArea* area;
    CKoPort* in;
    CKoPort* out;
};

// Groups a body, a caption and two ports in one area, and only the area is added to the document.
// For the node at (200, -300) the input port is placed at (150, -400) and the output port at (600,
// -400). The ports are returned so that Link can join them.
Node AddNode(CKoDocument& doc, int x, int y, const QString& name, COLORREF fill)
{
    auto* area = new CKoArea;
    auto* body = new CKoRectangle(x, y, 400, 250);
    body->SetBrush(KoCustom);
    body->SetBrushColor(fill);
    body->SetPen(KoCustom);
    body->SetPenWidth(4);
    area->AddChildTail(body, false);
    auto* text = new CKoText(x + 200, y - 90, 0, 60, name, QString(), 700, false, false, 2, false, true);
    text->SetTextBackColor(fill);
    text->SetBackgroundMode(false);
    area->AddChildTail(text, false);
    auto* in = new CKoPort(KoPoint{x - 50, y - 100}, -1, 5, 5, 0);
    in->SetStyle(0);
    auto* out = new CKoPort(KoPoint{x + 400, y - 100}, -1, 3, 3, 0);
    out->SetStyle(1);
    area->AddChildTail(in, false);
    area->AddChildTail(out, false);
    doc.AddObject(area);
    return {area, in, out};
}

void Link(CKoDocument& doc, CKoPort* from, CKoPort* to, const QString& label)
{
    auto* link = new CKoLabeledLink(from, to);
    link->SetPen(KoCustom);
    link->SetPenWidth(6);
    link->SetArrowheads(false, true);
    link->SetBrush(KoBlackBrush);
    doc.AddObject(link);
    link->AddLabel(link->CreateLabel(label, true));
}

}  // namespace

// Returns 2 without an output path, 1 when the image cannot be saved and 0 on success.
int main(int argc, char** argv)
{
    // Qt reads this variable when the application object is built, so it has to be set before. A
    // value already in the environment is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const char* out = nullptr;
    int zoom = 50;
    for (int i = 1; i < argc; ++i) {
        // An option that comes last without a value is ignored, and when one is repeated the last
        // value counts.
        if (!std::strcmp(argv[i], "--render") && i + 1 < argc) out = argv[++i];
        else if (!std::strcmp(argv[i], "--zoom") && i + 1 < argc) zoom = std::atoi(argv[++i]);
    }
    if (!out) {
        std::fprintf(stderr, "usage: kitdemo --render out.png [--zoom percent]\n");
        return 2;
    }
    MakeGlyphs();
    CKoDocument doc;
    doc.SetBackgroundColor(0xFFFFFF);
    doc.SetCanvasSize(2600, 1400);
    const Node a = AddNode(doc, 200, -300, "E-Stop", KoRgb(255, 240, 200));
    const Node b = AddNode(doc, 1000, -300, "AND", KoRgb(220, 235, 255));
    const Node c = AddNode(doc, 1000, -900, "Door", KoRgb(255, 240, 200));
    const Node d = AddNode(doc, 1800, -600, "OSSD 1", KoRgb(220, 255, 220));
    Link(doc, a.out, b.in, "Kanal 1");
    Link(doc, c.out, b.in, "Kanal 2");
    Link(doc, b.out, d.in, "Freigabe");
    b.in->SetLinkLimit(2);

    // Declared after the document and therefore destroyed before it, so the view can still detach
    // from a living document.
    CKoGridView view;
    view.resize(1000, 700);
    view.SetDocument(&doc);
    view.SetGridStyle(2);
    view.SetZoom(zoom);
    view.show();
    // Lets the events raised by showing the window be handled before the selection is made and the
    // size is read.
    QApplication::processEvents();
    view.GetSelection().Select(b.area);
    // Takes whatever object is last in the document, so the order of the calls above affects which
    // one joins node b in the selection.
    view.GetSelection().Extend(doc.Objects().back());

    const QSize size = view.TotalScrollSize();
    // An image without width or height is null and cannot be painted on, hence at least one pixel
    // each way.
    QImage image(std::max(1, size.width()), std::max(1, size.height()), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // No scroll position is passed and the rectangle is the whole image, so the drawing is not
    // limited to the part the window shows.
    view.OnDraw(p, KoMapping::Screen(view.GetZoom()), image.rect());
    p.end();
    // Qt picks the file format from the name's suffix, so a name without a known suffix fails here
    // too.
    if (!image.save(QString::fromLocal8Bit(out))) {
        std::fprintf(stderr, "kitdemo: cannot write %s\n", out);
        return 1;
    }
    return 0;
}
