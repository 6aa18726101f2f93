#pragma once
// Tells the main window whether the output mode or the function range changed between
// two rebuilds of its working windows, so that they are rebuilt only then.
#include <cstdint>

class OASiKonfiguration;

class UpdateManager {
public:
    explicit UpdateManager(const OASiKonfiguration* model);
    virtual ~UpdateManager() = default;

    // Takes the model's current values (start of a rebuild).
    void Update();
    // Takes the model's values as known (end of a rebuild).
    void Accept();
    // False when `ignore` is set; else whether the current values differ from the known ones.
    bool Changed(bool ignore) const;

private:
    const OASiKonfiguration* m_model;
    std::uint8_t m_knownOutputMode = 0;
    std::uint8_t m_knownEnhanced = 0;
    std::uint8_t m_currentOutputMode = 0;
    std::uint8_t m_currentEnhanced = 0;
};
