#pragma once
// The connection point of links: keeps the attached links and their limit, says where and
// in which direction links leave and enter, and draws one cell of a glyph strip.
#include <vector>

#include "KoObject.h"

namespace kit {

class CKoLink;

class CKoPort : public CKoObject {
public:
    CKoPort();
    CKoPort(KoPoint at, int style, int toSpot, int fromSpot, int output);
    ~CKoPort() override;

    virtual void InitializeGlyph();
    virtual int GetPortKind() const { return 0; }
    virtual int GetGlyphWidth() const { return 16; }
    virtual int GetGlyphHeight() const { return 16; }
    virtual int GetGlyphOffset() const { return GetStyle() * 16; }
    virtual int GetStyle() const { return m_style; }
    virtual void SetStyle(int style);
    virtual bool CanAcceptLink() const { return int(m_links.size()) < m_linkLimit; }
    // Index of the glyph pair in the app state: 0 image and mask of the base port.
    virtual int GetGlyphPair() const { return 0; }
    virtual const QImage* GetGlyphBitmap() const;
    virtual const QImage* GetGlyphMask() const;
    virtual KoPoint GetLinkPoint(int spot) const;
    virtual KoPoint GetFromLinkPoint() const { return GetLinkPoint(m_fromSpot); }
    virtual KoPoint GetToLinkPoint() const { return GetLinkPoint(m_toSpot); }
    // Degrees, counter-clockwise from rightwards; -1 for the centre (no direction).
    virtual int GetSpotAngle(int spot) const;
    virtual int GetFromAngle() const { return GetSpotAngle(m_fromSpot); }
    virtual int GetToAngle() const { return GetSpotAngle(m_toSpot); }
    // A port's own stub length for routing; 0 for the kit's ports.
    virtual int GetStubLength() const { return 0; }
    virtual void AddLink(CKoLink* link);
    virtual void RemoveLink(CKoLink* link);

    void GeometryChanged(const KoRect& previous) override;
    bool DrawObject(DrawContext& dc) override;

    int SetFromSpot(int spot);
    int SetToSpot(int spot);
    int GetFromSpot() const { return m_fromSpot; }
    int GetToSpot() const { return m_toSpot; }
    const std::vector<CKoLink*>& GetLinks() const { return m_links; }
    int GetLinkLimit() const { return m_linkLimit; }
    void SetLinkLimit(int limit) { m_linkLimit = limit; }
    bool IsValidTarget() const { return m_validTarget != 0; }
    void SetValidTarget(bool valid) { m_validTarget = valid ? 1 : 0; }
    bool LinksMayStart() const { return m_linksMayStart != 0; }
    void SetLinksMayStart(bool on) { m_linksMayStart = on ? 1 : 0; }
    bool IsOutput() const { return m_output != 0; }
    void SetOutput(int output) { m_output = output; }

protected:
    CKoObject* NewSame() const override { return new CKoPort; }
    void CopyTo(CKoObject& copy) const override;
    void RefreshGlyphSize();
    void RerouteLinks();

private:
    int m_output = 0;
    int m_linkLimit = 1;
    int m_fromSpot = 1;
    int m_toSpot = 1;
    int m_style = -1;
    int m_glyphWidth = 0;
    int m_glyphHeight = 0;
    std::vector<CKoLink*> m_links;
    int m_validTarget = 0;
    int m_linksMayStart = 1;
};

}  // namespace kit
