#pragma once
// What all diagram objects of the module share: units, default and selection colours,
// the port gravity, pen and brush caches, the handle pool, the bitmap cache, the port
// glyph strips and the standard cursors. One instance per module, reached by KoApp().
#include <array>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QCursor>
#include <QImage>

#include "KoMapping.h"
#include "KoTypes.h"

class QWidget;

namespace kit {

class CKoHandle;

// A pen or brush object handed out by the caches.
struct KoPenObject {
    KoPen pen;
    bool created = false;  // a custom pen currently holds a "GDI" pen
};
struct KoBrushObject {
    KoBrush brush;
    bool created = false;
};

// A rendered picture in the bitmap cache: a region of one of the cache stores.
struct KoBitmapCacheDesc {
    int width = 0;
    int height = 0;
    int refCount = 0;
    bool color = true;
    int storeIndex = -1;
    QPoint origin;
};

class CKoAppMixIn {
public:
    CKoAppMixIn();
    virtual ~CKoAppMixIn();
    CKoAppMixIn(const CKoAppMixIn&) = delete;
    CKoAppMixIn& operator=(const CKoAppMixIn&) = delete;

    virtual bool Initialize();
    virtual void Terminate();
    virtual int GetHandleSize() const { return 2; }

    int PortGravity = 45;
    bool CacheMetafiles = true;
    bool OffscreenPaint = true;
    bool UsePalette = false;
    COLORREF DefaultPenColor = 0;
    COLORREF DefaultBrushColor = 0;
    int UnitsPerCentimetre = 100;

    // No palette device exists here, so colours pass unchanged.
    COLORREF MapColor(COLORREF c) const { return c; }
    void SetPrimarySelectionColor(COLORREF c) { m_primary = MapColor(c); }
    void SetSecondarySelectionColor(COLORREF c) { m_secondary = MapColor(c); }
    COLORREF GetPrimarySelectionColor() const { return m_primary; }
    COLORREF GetSecondarySelectionColor() const { return m_secondary; }
    KoSize GetPixelsPerCentimetre() const { return {32, 32}; }

    // Stock ids answer none when the same stock object is still selected.
    KoPenObject* GetPen(int id);
    KoBrushObject* GetBrush(int id);
    void ReleasePen(KoPenObject* pen, int id);
    void ReleaseBrush(KoBrushObject* brush, int id);
    void ResetLastStock() { m_lastStockPen = m_lastStockBrush = 9999; }

    void PushHandle(CKoHandle* handle);
    CKoHandle* PopHandle();
    size_t HandlePoolSize() const { return m_handlePool.size(); }

    // Numbers 0 to 11: arrow, I-beam, wait, cross, up arrow, size-all, icon, NW-SE, NE-SW,
    // W-E, N-S, no. Other numbers do nothing.
    void SetStandardCursor(int number, QWidget* window);
    int CurrentCursor() const { return m_currentCursor; }
    static Qt::CursorShape CursorShapeOf(int number);

    // The view's paint reads the kit-wide previous-rectangle record during an update.
    KoRect PreviousRect;

    // Port glyph strips: image and mask of the base port, and a second pair for the
    // control's ports.
    void SetPortGlyphs(const QImage& image0, const QImage& mask0, const QImage& image1,
                       const QImage& mask1);
    const QImage* GlyphImage(int index) const;
    // The image with the mask's white made transparent (mask AND, then image OR), made
    // once per pair of images.
    const QImage& CompositeGlyph(const QImage& image, const QImage* mask);

    KoBitmapCacheDesc* AcquireCachedBitmap(const std::string& key, int width, int height, bool color);
    void ReleaseCachedBitmap(const std::string& key);
    const std::vector<QImage>& CacheStores() const { return m_stores; }
    size_t ReleasedDescriptorCount() const { return m_released.size(); }

private:
    COLORREF m_primary = 0x00FF00;
    COLORREF m_secondary = 0xFFFF00;
    int m_lastStockPen = 9999;
    int m_lastStockBrush = 9999;
    std::array<std::unique_ptr<KoPenObject>, 256> m_stockPens;
    std::array<std::unique_ptr<KoBrushObject>, 256> m_stockBrushes;
    std::list<std::unique_ptr<KoPenObject>> m_freePens;
    std::list<std::unique_ptr<KoBrushObject>> m_freeBrushes;
    std::list<CKoHandle*> m_handlePool;
    std::array<std::unique_ptr<QCursor>, 32> m_cursors;
    int m_currentCursor = -1;
    std::array<QImage, 4> m_glyphs;
    std::map<std::pair<qint64, qint64>, QImage> m_composites;
    std::map<std::string, std::unique_ptr<KoBitmapCacheDesc>> m_cacheMap;
    std::list<std::unique_ptr<KoBitmapCacheDesc>> m_released;
    std::vector<QImage> m_stores;
    std::vector<std::vector<QRect>> m_storeUsed;
};

// The module's application state, initialised on first use.
CKoAppMixIn& KoApp();

}  // namespace kit
