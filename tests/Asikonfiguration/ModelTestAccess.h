#pragma once
// Sets model state that otherwise only the function-range operation sets (its two flags).
#include "OASiKonfiguration.h"

struct OASiKonfigurationTestAccess {
    static void SetEnhancedRange(OASiKonfiguration& model, bool enhanced)
    {
        model.m_enhancedRange = enhanced ? 1 : 0;
    }
    static ConfigurationImage& Conversion(OASiKonfiguration& model) { return model.m_conversion; }
    static const ConfigurationImage& Baseline(const OASiKonfiguration& model) { return model.m_baseline; }
    static void SetLegacyTarget(OASiKonfiguration& model, bool legacy) { model.m_legacyTarget = legacy; }
    // What the diagnosis reader fills.
    static DiagnosisStatusBlock& DiagnosisStatus(OASiKonfiguration& model) { return model.m_diagnosisStatus; }
    static ConfigurationImage& DiagnosisImage(OASiKonfiguration& model) { return model.m_diagnosisImage; }
};
