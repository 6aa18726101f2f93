/*
 * Keeps two copies of the model's output mode and enhanced-range flag: Update fills the current
 * pair, Accept the known pair, and Changed compares only these copies, so Update must run before
 * it.
 */
#include "UpdateManager.h"

#include "OASiKonfiguration.h"

UpdateManager::UpdateManager(const OASiKonfiguration* model) : m_model(model) {}

void UpdateManager::Update()
{
    if (!m_model)
        return;
    m_currentOutputMode = static_cast<std::uint8_t>(m_model->GetOutputMode());
    m_currentEnhanced = m_model->IsEnhancedRange() ? 1 : 0;
}

void UpdateManager::Accept()
{
    if (!m_model)
        return;
    m_knownOutputMode = static_cast<std::uint8_t>(m_model->GetOutputMode());
    m_knownEnhanced = m_model->IsEnhancedRange() ? 1 : 0;
}

bool UpdateManager::Changed(bool ignore) const
{
    if (ignore)
        return false;
    return m_knownOutputMode != m_currentOutputMode || m_knownEnhanced != m_currentEnhanced;
}
