#pragma once
// The kit's link: a stroke whose ends belong to two ports, routed between them, with
// optional arrowheads and a selection shown by point handles or a highlight.
#include "KoStroke.h"

namespace kit {

class CKoPort;

class CKoLink : public CKoStroke {
public:
    CKoLink();
    CKoLink(CKoPort* from, CKoPort* to);
    ~CKoLink() override;

    virtual KoPoint GetHeadPoint() const;
    virtual KoPoint GetHeadBasePoint() const;
    virtual KoPoint GetTailPoint() const;
    virtual KoPoint GetTailBasePoint() const;
    virtual void DrawArrowhead(DrawContext& dc, KoPoint base, KoPoint tip);
    virtual void Route();
    virtual void Reroute() { Route(); }
    // Detaches from both ports and destroys the link.
    virtual void Unlink();
    virtual void Destroy();

    void SetArrowheads(bool tail, bool head);
    bool ArrowAtTail() const { return m_arrowAtTail; }
    bool ArrowAtHead() const { return m_arrowAtHead; }
    CKoPort* GetFromPort() const { return m_from; }
    CKoPort* GetToPort() const { return m_to; }

    int GetFirstHitPoint() const override { return GetPointCount() > 3 ? 1 : 0; }
    int GetHitPointEnd() const override
    {
        return GetPointCount() >= 4 ? GetPointCount() - 1 : GetPointCount();
    }
    void RecomputeBounds() override;
    bool DrawObject(DrawContext& dc) override;
    void AddSelectionHandles(CKoSelection& selection) override;
    void RemoveSelectionHandles(CKoSelection& selection) override;
    bool ResizeByHandle(const KoMapping& map, CKoViewCore* view, KoRect& tracked, int x, int y,
                        int handle, int event, int minWidth, int minHeight) override;

    static int ArrowheadSize();
    static void SetArrowheadSize(int size);
    // Tip, then the two base corners, for a line from base to tip.
    static std::vector<KoPoint> ArrowTriangle(KoPoint base, KoPoint tip, int penWidth, int size);

protected:
    CKoObject* NewSame() const override { return new CKoLink; }
    void CopyTo(CKoObject& copy) const override;

private:
    CKoPort* m_from = nullptr;
    CKoPort* m_to = nullptr;
    bool m_arrowAtTail = false;
    bool m_arrowAtHead = false;
};

}  // namespace kit
