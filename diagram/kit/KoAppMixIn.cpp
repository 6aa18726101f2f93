/*
 * Holds the drawing resources that the diagram kit shares: pens, brushes, handles, cursors, port
 * glyphs and cached bitmaps. Most are made on first request and kept for reuse, either in fixed
 * slots or in free lists that a release call refills. Cached bitmaps are counted per key, and
 * their descriptors point into larger store images by index, so stores and descriptors must change
 * together. KoApp hands out the single shared instance, initialized on first use.
 */
#include "KoAppMixIn.h"

#include <QGuiApplication>
#include <QWidget>

#include "KoSelection.h"

namespace kit {

CKoAppMixIn::CKoAppMixIn() = default;

CKoAppMixIn::~CKoAppMixIn() { Terminate(); }

bool CKoAppMixIn::Initialize()
{
    PortGravity = 45;
    CacheMetafiles = true;
    OffscreenPaint = true;
    UsePalette = false;
    DefaultPenColor = DefaultBrushColor = 0;
    UnitsPerCentimetre = 100;
    m_primary = 0x00FF00;
    m_secondary = 0xFFFF00;
    for (auto& p : m_stockPens) p.reset();
    for (auto& b : m_stockBrushes) b.reset();
    ResetLastStock();
    // Only the slots from 12 on are emptied; the first 12 belong to SetStandardCursor and can
    // stay.
    for (size_t i = 12; i < m_cursors.size(); ++i) m_cursors[i].reset();
    return true;
}

void CKoAppMixIn::Terminate()
{
    for (QImage& g : m_glyphs) g = QImage();
    m_composites.clear();
    m_cacheMap.clear();
    m_released.clear();
    m_stores.clear();
    m_storeUsed.clear();
    m_freePens.clear();
    m_freeBrushes.clear();
    for (auto& p : m_stockPens) p.reset();
    for (auto& b : m_stockBrushes) b.reset();
    // Pooled handles are raw pointers owned by the pool, so they are deleted here. Those taken out
    // with PopHandle are the caller's.
    for (CKoHandle* h : m_handlePool) delete h;
    m_handlePool.clear();
    for (auto& c : m_cursors) c.reset();
    m_currentCursor = -1;
}

KoPenObject* CKoAppMixIn::GetPen(int id)
{
    if (id == KoCustom) {
        if (!m_freePens.empty()) {
            // A custom pen leaves the free list together with its ownership; the caller gives it
            // back through ReleasePen.
            KoPenObject* p = m_freePens.front().release();
            m_freePens.pop_front();
            return p;
        }
        return new KoPenObject;
    }
    if (id < 0 || id >= int(m_stockPens.size())) return nullptr;
    // Null here means that this stock pen was the last one handed out, so callers must tell it
    // apart from a failure. ResetLastStock, called by Initialize, has to run before the same id is
    // answered again.
    if (id == m_lastStockPen) return nullptr;
    auto& slot = m_stockPens[size_t(id)];
    if (!slot) {
        slot = std::make_unique<KoPenObject>();
        slot->pen = KoStockPen(id);
        slot->created = true;
    }
    m_lastStockPen = id;
    // Stock pens stay owned by their slot, and the caller must not delete them.
    return slot.get();
}

KoBrushObject* CKoAppMixIn::GetBrush(int id)
{
    if (id == KoCustom) {
        if (!m_freeBrushes.empty()) {
            KoBrushObject* b = m_freeBrushes.front().release();
            m_freeBrushes.pop_front();
            return b;
        }
        return new KoBrushObject;
    }
    if (id < 0 || id >= int(m_stockBrushes.size())) return nullptr;
    // The same rule as for pens: asking twice in a row for one stock brush answers null the second
    // time.
    if (id == m_lastStockBrush) return nullptr;
    auto& slot = m_stockBrushes[size_t(id)];
    if (!slot) {
        slot = std::make_unique<KoBrushObject>();
        slot->brush = KoStockBrush(id);
        slot->created = true;
    }
    m_lastStockBrush = id;
    return slot.get();
}

void CKoAppMixIn::ReleasePen(KoPenObject* pen, int id)
{
    // Stock pens are ignored because their slots own them. A custom pen becomes the list's
    // property again, so it must be released once only and not used afterwards.
    if (!pen || id != KoCustom) return;
    pen->created = false;
    pen->pen = KoPen{};
    m_freePens.emplace_front(pen);
}

void CKoAppMixIn::ReleaseBrush(KoBrushObject* brush, int id)
{
    if (!brush || id != KoCustom) return;
    brush->created = false;
    brush->brush = KoBrush{};
    m_freeBrushes.emplace_front(brush);
}

void CKoAppMixIn::PushHandle(CKoHandle* handle)
{
    if (handle) m_handlePool.push_front(handle);
}

CKoHandle* CKoAppMixIn::PopHandle()
{
    if (m_handlePool.empty()) return nullptr;
    CKoHandle* h = m_handlePool.front();
    m_handlePool.pop_front();
    return h;
}

Qt::CursorShape CKoAppMixIn::CursorShapeOf(int number)
{
    static const Qt::CursorShape shapes[12] = {
        Qt::ArrowCursor,   Qt::IBeamCursor,   Qt::WaitCursor,    Qt::CrossCursor,
        Qt::UpArrowCursor, Qt::SizeAllCursor, Qt::DragCopyCursor, Qt::SizeFDiagCursor,
        Qt::SizeBDiagCursor, Qt::SizeHorCursor, Qt::SizeVerCursor, Qt::ForbiddenCursor};
    return (number >= 0 && number < 12) ? shapes[number] : Qt::ArrowCursor;
}

void CKoAppMixIn::SetStandardCursor(int number, QWidget* window)
{
    if (number < 0 || number > 11) return;
    // Cursors need a GUI application; until one exists only the number is kept.
    if (!m_cursors[size_t(number)] && QGuiApplication::instance())
        m_cursors[size_t(number)] = std::make_unique<QCursor>(CursorShapeOf(number));
    // Skipped only if the window really shows this shape: the number is shared by all windows, so
    // another one may still have a different cursor.
    if (number == m_currentCursor && (!window || window->cursor().shape() == CursorShapeOf(number)))
        return;
    if (window && m_cursors[size_t(number)]) window->setCursor(*m_cursors[size_t(number)]);
    m_currentCursor = number;
}

void CKoAppMixIn::SetPortGlyphs(const QImage& image0, const QImage& mask0, const QImage& image1,
                                const QImage& mask1)
{
    m_glyphs = {image0, mask0, image1, mask1};
    // Composites built from the old glyphs are dropped, and references from CompositeGlyph end
    // with them.
    m_composites.clear();
}

const QImage* CKoAppMixIn::GlyphImage(int index) const
{
    if (index < 0 || index >= int(m_glyphs.size()) || m_glyphs[size_t(index)].isNull()) return nullptr;
    return &m_glyphs[size_t(index)];
}

const QImage& CKoAppMixIn::CompositeGlyph(const QImage& image, const QImage* mask)
{
    // QImage gives changed pixels a new cache key, so an edited image gets a fresh composite
    // instead of a stale one.
    const auto key = std::make_pair(image.cacheKey(), mask ? mask->cacheKey() : qint64(0));
    auto it = m_composites.find(key);
    if (it != m_composites.end()) return it->second;
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    if (mask && !mask->isNull()) {
        const QImage m = mask->convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < out.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < out.width(); ++x) {
                // White in the mask means transparent. Pixels beyond the mask's edge count as
                // opaque, so a mask smaller than the image hides nothing out there.
                const bool transparent = x < m.width() && y < m.height() &&
                                         (m.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
                line[x] = transparent ? qRgba(0, 0, 0, 0) : (line[x] | 0xFF000000u);
            }
        }
    }
    return m_composites.emplace(key, std::move(out)).first->second;
}

KoBitmapCacheDesc* CKoAppMixIn::AcquireCachedBitmap(const std::string& key, int width, int height,
                                                    bool color)
{
    auto it = m_cacheMap.find(key);
    if (it != m_cacheMap.end()) {
        // A hit ignores the size and color passed in; the first request for a key decides them.
        ++it->second->refCount;
        return it->second.get();
    }
    // The smallest released descriptor that fits; a later one wins only when smaller in
    // both dimensions.
    auto best = m_released.end();
    // For a 30 by 30 request with 40x40, 30x50 and 32x32 released in that order, 40x40 is taken
    // first, 30x50 fails on height and 32x32 replaces it.
    for (auto r = m_released.begin(); r != m_released.end(); ++r) {
        if ((*r)->width < width || (*r)->height < height) continue;
        if (best == m_released.end() || ((*r)->width < (*best)->width && (*r)->height < (*best)->height))
            best = r;
    }
    std::unique_ptr<KoBitmapCacheDesc> desc;
    if (best != m_released.end()) {
        desc = std::move(*best);
        m_released.erase(best);
    } else {
        desc = std::make_unique<KoBitmapCacheDesc>();
    }
    desc->width = width;
    desc->height = height;
    desc->color = color;
    // A reused descriptor still has its place in a store, so the search is only for new ones.
    if (desc->storeIndex < 0) {
        // First store with room, else a new one at the head of the list.
        for (size_t s = 0; s < m_stores.size() && desc->storeIndex < 0; ++s) {
            const QSize size = m_stores[s].size();
            // Places are tried in steps of 8 pixels on both axes, and the first one that overlaps
            // no used rectangle wins.
            for (int y = 0; y + height <= size.height() && desc->storeIndex < 0; y += 8) {
                for (int x = 0; x + width <= size.width(); x += 8) {
                    const QRect want(x, y, width, height);
                    bool free = true;
                    for (const QRect& used : m_storeUsed[s])
                        if (used.intersects(want)) { free = false; break; }
                    if (free) {
                        desc->storeIndex = int(s);
                        desc->origin = {x, y};
                        m_storeUsed[s].push_back(want);
                        break;
                    }
                }
            }
        }
        if (desc->storeIndex < 0) {
            // A new store has room for ten such bitmaps side by side. A size of 20 by 20 rounds up
            // to 24, giving 240 by 24, and later requests land at x = 24, 48 and so on.
            const int w = ((width + 7) / 8) * 80;
            const int h = ((height + 7) / 8) * 8;
            m_stores.insert(m_stores.begin(),
                            QImage(std::max(w, 8), std::max(h, 8),
                                   color ? QImage::Format_RGB32 : QImage::Format_Mono));
            m_storeUsed.insert(m_storeUsed.begin(), std::vector<QRect>{QRect(0, 0, width, height)});
            // The new store went in at the front, so every existing index moves up by one,
            // released descriptors included. The new descriptor is in neither list yet and gets 0
            // below.
            for (auto& d : m_cacheMap)
                if (d.second->storeIndex >= 0) ++d.second->storeIndex;
            for (auto& d : m_released)
                if (d->storeIndex >= 0) ++d->storeIndex;
            desc->storeIndex = 0;
            desc->origin = {0, 0};
        }
    }
    ++desc->refCount;
    KoBitmapCacheDesc* raw = desc.get();
    m_cacheMap[key] = std::move(desc);
    // The map owns the descriptor; the pointer holds while the key is in use, and each acquire
    // needs one release.
    return raw;
}

void CKoAppMixIn::ReleaseCachedBitmap(const std::string& key)
{
    auto it = m_cacheMap.find(key);
    if (it == m_cacheMap.end()) return;
    // The descriptor moves only with the last release. It keeps its place in the store, so a later
    // request that fits can take that over without a search.
    if (--it->second->refCount > 0) return;
    std::unique_ptr<KoBitmapCacheDesc> desc = std::move(it->second);
    m_cacheMap.erase(it);
    desc->refCount = 0;
    m_released.push_front(std::move(desc));
}

CKoAppMixIn& KoApp()
{
    // Created once and never deleted, so it outlives static objects that may still use it at exit,
    // and its destructor does not run.
    static CKoAppMixIn* app = [] {
        auto* a = new CKoAppMixIn;
        a->Initialize();
        return a;
    }();
    return *app;
}

}  // namespace kit
