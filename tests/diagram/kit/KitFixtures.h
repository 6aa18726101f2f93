#pragma once
// Fixtures of the kit tests: a view without a window that records what it is told, an
// object that counts the protocol calls it gets, and pixel helpers that paint into an
// image through the kit's mapping.
#include <string>
#include <vector>

#include <QImage>
#include <QPainter>

#include "KoDocument.h"
#include "KoMapping.h"
#include "KoObject.h"
#include "KoViewCore.h"

namespace kittest {

using namespace kit;

// A document that destroys what is left in it, as the control's teardown does.
class KitDoc : public CKoDocument {
public:
    ~KitDoc() override { DeleteContents(); }
};

struct HintRecord {
    int hint;
    CKoObject* object;
};

class RecordingView : public CKoViewCore {
public:
    explicit RecordingView(CKoDocument* doc = nullptr, int zoom = 100)
    {
        m_zoom = zoom;
        if (doc) AttachDocument(doc);
        OnInitialUpdate();
    }
    void OnUpdate(CKoViewCore* sender, int hint, CKoObject* object) override
    {
        hints.push_back({hint, object});
        CKoViewCore::OnUpdate(sender, hint, object);
    }
    void InvalidateClient(const QRect& pixels, bool erase) override
    {
        invalidated.push_back(pixels);
        erases.push_back(erase);
    }
    void SetZoomForTest(int zoom) { m_zoom = zoom; }
    int Count(int hint) const
    {
        int n = 0;
        for (const auto& h : hints) n += h.hint == hint;
        return n;
    }
    int CountFor(int hint, const CKoObject* o) const
    {
        int n = 0;
        for (const auto& h : hints) n += h.hint == hint && h.object == o;
        return n;
    }
    void Clear()
    {
        hints.clear();
        invalidated.clear();
        erases.clear();
    }

    std::vector<HintRecord> hints;
    std::vector<QRect> invalidated;
    std::vector<bool> erases;
};

// Counts the geometry and drawing calls it receives.
class CountingRect : public CKoRectangle {
public:
    using CKoRectangle::CKoRectangle;
    void GeometryChanged(const KoRect& previous) override
    {
        ++geometryChanged;
        lastPrevious = previous;
        CKoRectangle::GeometryChanged(previous);
    }
    bool DrawObject(DrawContext& dc) override
    {
        ++drawn;
        return CKoRectangle::DrawObject(dc);
    }
    int geometryChanged = 0;
    int drawn = 0;
    KoRect lastPrevious;
};

class CountingArea : public CKoArea {
public:
    void ChildGeometryChanged(CKoObject* child) override
    {
        ++childChanged;
        CKoArea::ChildGeometryChanged(child);
    }
    int childChanged = 0;
};

// An image painted white, with a painter and a draw context at a screen zoom.
struct Canvas {
    explicit Canvas(int zoom = 100, int w = 400, int h = 300, KoDeviceKind kind = KoDeviceKind::Screen)
        : image(w, h, QImage::Format_RGB32),
          map(kind == KoDeviceKind::Screen ? KoMapping::Screen(zoom)
              : kind == KoDeviceKind::Printer ? KoMapping::Printer(96, 96, zoom)
                                              : KoMapping::Metafile(zoom))
    {
        image.fill(Qt::white);
    }
    // Draws one object and ends the painter, so the pixels can be read.
    void Draw(CKoObject& o)
    {
        QPainter p(&image);
        DrawContext dc(p, map);
        o.DrawObject(dc);
    }
    QRgb At(int x, int y) const { return image.pixel(x, y) & 0xFFFFFF; }
    QRgb AtLogical(int x, int y) const
    {
        const QPoint p = map.ToDevice(x, y);
        return At(p.x(), p.y());
    }
    int Count(QRgb colour) const
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += At(x, y) == (colour & 0xFFFFFF);
        return n;
    }
    // Bounding box of every pixel of the colour; empty when there is none.
    QRect BoxOf(QRgb colour) const
    {
        QRect box;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (At(x, y) == (colour & 0xFFFFFF)) box |= QRect(x, y, 1, 1);
        return box;
    }
    QImage image;
    KoMapping map;
};

constexpr QRgb kWhite = 0xFFFFFF;
constexpr QRgb kBlack = 0x000000;
constexpr QRgb kRed = 0xFF0000;     // as QRgb (0xRRGGBB)
constexpr QRgb kGreen = 0x00FF00;
constexpr QRgb kCyan = 0x00FFFF;
constexpr QRgb kGrey = 0xC0C0C0;

}  // namespace kittest
