#pragma once
// Common base of the automatic layouts: the document it writes to and the graph it
// works on. A layout object lives for one run.
#include "KoNetwork.h"

namespace kit {

class CKoAutoLayout {
public:
    CKoAutoLayout(CKoLayoutDocument& document, CKoNetwork& network) : m_document(document), m_network(network) {}
    virtual ~CKoAutoLayout() = default;
    CKoAutoLayout(const CKoAutoLayout&) = delete;
    CKoAutoLayout& operator=(const CKoAutoLayout&) = delete;

    virtual void PerformLayout() = 0;
    // Fraction done, 0 to 1; nothing listens in this build.
    virtual void Progress(double fraction) { (void)fraction; }

    CKoLayoutDocument& Document() const { return m_document; }
    CKoNetwork& Network() const { return m_network; }

private:
    CKoLayoutDocument& m_document;
    CKoNetwork& m_network;
};

}  // namespace kit
