#pragma once
// What the control's objects and its view tell the control. The control turns each call
// into the event of the same name for its host; objects are passed as they are and the
// control finds their handles and user values. By-reference answers come back through
// the int& arguments.
#include "KoObject.h"

namespace tesk {

class CXNode;
class CTeskLink;

// Dispatch ids of the event interface.
enum TeskEventId : int {
    EvLButtonDown = 1,
    EvOnClick = 2,
    EvOnDblClick = 3,
    EvOnDelete = 4,
    EvOnLabelEdited = 5,
    EvOnGainedSelection = 6,
    EvOnDblClickLink = 7,
    EvOnContextClickBackground = 8,
    EvOnContextClickNode = 9,
    EvOnContextClickLink = 10,
    EvOnLinkGainedSelection = 11,
    EvOnClickBackground = 12,
    EvOnDblClickBackground = 13,
    EvOnLostSelection = 14,
    EvOnLinkLabelEdited = 15,
    EvOnButtonDown = 16,
    EvOnButtonUp = 17,
    EvOnButtonDownLink = 18,
    EvOnButtonUpLink = 19,
    EvOnButtonDownBackground = 20,
    EvOnButtonUpBackground = 21,
    EvOnClickLink = 22,
    EvOnLinkCreate = 23,
    EvOnPreDelete = 24,
    EvOnPreSelect = 25,
    EvOnMouseMoveOverNode = 26,
    EvOnPostBirdsEyeView = 27,
    EvOnValidLink = 28,
    EvOnValidSourcePort = 29,
    EvOnContextClickPort = 30,
    EvOnHelp = 31,
};

class CTeskEventTarget {
public:
    virtual ~CTeskEventTarget() = default;

    // Events about one node or one link (OnClick, OnDblClick, OnLabelEdited,
    // OnGainedSelection, OnButtonDown, OnButtonUp; OnDblClickLink, OnLinkGainedSelection,
    // OnButtonDownLink, OnButtonUpLink, OnClickLink, OnLinkLabelEdited; OnLostSelection
    // for either).
    virtual void ObjectEvent(TeskEventId id, kit::CKoObject* object) = 0;
    // Events at a client point without an object (the background events).
    virtual void PointEvent(TeskEventId id, int x, int y) = 0;
    // OnContextClickNode and OnContextClickLink, OnMouseMoveOverNode.
    virtual void ObjectPointEvent(TeskEventId id, kit::CKoObject* object, int x, int y) = 0;
    virtual void LinkCreate(CTeskLink* link, CXNode* from, CXNode* to) = 0;
    virtual void PreSelect(kit::CKoObject* object, int& enable) = 0;
    virtual void ValidLink(CXNode* from, CXNode* to, int& valid) = 0;
    virtual void ValidSourcePort(CXNode* from, int& valid) = 0;
    virtual void ContextClickPort(int index, CXNode* node, int portType, int x, int y) = 0;
    virtual void PostBirdsEyeView() = 0;
    virtual void Help(CXNode* node) = 0;
};

}  // namespace tesk
