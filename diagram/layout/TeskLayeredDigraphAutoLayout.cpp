/*
 * Both overrides look up the link's document link and treat -1 from the document as not set. In
 * that case, or without a document link, the base class result stands.
 */
#include "TeskLayeredDigraphAutoLayout.h"

#include <algorithm>

namespace tesk {

int CTeskLayeredDigraphAutoLayout::LinkLength(const kit::CKoNetworkLink* link) const
{
    const int length = CKoLayeredDigraphAutoLayout::LinkLength(link);
    if (!link->DocumentLink())
        return length;
    // Base length 2 with multiplier 3 gives 6; a multiplier of 0 is not the unset mark and gives
    // 0.
    const int multiplier = Document().MinLengthMultiplier(link->DocumentLink());
    if (multiplier == -1)
        return length;
    // Kept in range here; the layout clamps the product to its own bounds.
    return length * std::clamp(multiplier, -1000, 1000);
}

double CTeskLayeredDigraphAutoLayout::LinkWeight(const kit::CKoNetworkLink* link) const
{
    if (link->DocumentLink()) {
        const double weight = Document().Weight(link->DocumentLink());
        if (weight != -1.0)
            return weight;
    }
    return CKoLayeredDigraphAutoLayout::LinkWeight(link);
}

}  // namespace tesk
