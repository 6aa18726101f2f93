#pragma once
// The configuration check's test of a standard address word, for everyone who must offer
// only what the check accepts.
#include "ConfigurationImage.h"

// Whether the check accepts the word against the slave tables of the image as they stand:
// the slave's usage code fits the word's slave type and bit (finding 27 otherwise).
bool IsAddressWordAccepted(const ConfigurationImage& image, AsiAddressWord word);
