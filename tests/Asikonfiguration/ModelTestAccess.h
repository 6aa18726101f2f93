#pragma once
// Reaches model state that only later operations set (the function-range flags).
#include "OASiKonfiguration.h"

struct OASiKonfigurationTestAccess {
    static void SetEnhancedRange(OASiKonfiguration& model, bool enhanced)
    {
        model.m_enhancedRange = enhanced ? 1 : 0;
    }
    static ConfigurationImage& Conversion(OASiKonfiguration& model) { return model.m_conversion; }
};
