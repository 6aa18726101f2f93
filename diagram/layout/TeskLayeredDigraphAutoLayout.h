#pragma once
// The control's layered layout: the document link's minimum-length multiplier and
// weight replace the layout's own where the host set them.
#include "KoLayeredDigraphAutoLayout.h"

namespace tesk {

class CTeskLayeredDigraphAutoLayout : public kit::CKoLayeredDigraphAutoLayout {
public:
    using kit::CKoLayeredDigraphAutoLayout::CKoLayeredDigraphAutoLayout;

    int LinkLength(const kit::CKoNetworkLink* link) const override;
    double LinkWeight(const kit::CKoNetworkLink* link) const override;
};

}  // namespace tesk
