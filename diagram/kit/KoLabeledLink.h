/*
 * Declares a link and its label, which refer to each other: the link lists and finally destroys
 * its labels, and each label reports invalidation and finished edits back through its pointer.
 * Friendship lets the link set that pointer.
 */
#pragma once
// Links that carry text labels riding at the middle of their route; a label selects its
// link when clicked.
#include <vector>

#include "KoLink.h"
#include "KoText.h"

namespace kit {

class CKoLabeledLink;

class CKoLinkText : public CKoText {
public:
    CKoLinkText() = default;
    CKoLinkText(int x, int y, int width, int height, const QString& text, const QString& faceName,
                int weight, bool underline, bool italic, int alignment, bool multiLine, bool editable);
    ~CKoLinkText() override;

    CKoLabeledLink* GetLink() const { return m_link; }
    CKoObject* GetSelectionTarget() override;
    void Invalidate(bool erase) override;
    void EndEdit(CKoViewCore* view) override;

protected:
    CKoObject* NewSame() const override { return new CKoLinkText; }

private:
    friend class CKoLabeledLink;
    // Null while the label belongs to no link; AddLabel sets it, RemoveLabel and the link's
    // destructor clear it.
    CKoLabeledLink* m_link = nullptr;
};

class CKoLabeledLink : public CKoLink {
public:
    CKoLabeledLink() = default;
    CKoLabeledLink(CKoPort* from, CKoPort* to);
    ~CKoLabeledLink() override;

    virtual CKoLinkText* CreateLabel(const QString& text, bool editable);
    virtual void AddLabel(CKoLinkText* label);
    virtual void RemoveLabel(CKoLinkText* label);
    // Called after the base class has ended the edit; a derived link can react here.
    virtual void LabelEdited(CKoLinkText* label, CKoViewCore* view) { (void)label, (void)view; }
    virtual void PositionLabel(CKoLinkText* label, int index, int count);

    void PositionLabels();
    const std::vector<CKoLinkText*>& Labels() const { return m_labels; }

    void SetDocument(CKoDocument* document) override;
    void Route() override;

protected:
    CKoObject* NewSame() const override { return new CKoLabeledLink; }

private:
    void PlaceLabelInDocument(CKoLinkText* label);

    // The order is the stacking order: the first label lies on top.
    std::vector<CKoLinkText*> m_labels;
    // True while PositionLabels runs, which stops its recursion through Invalidate.
    bool m_positioning = false;
};

}  // namespace kit
