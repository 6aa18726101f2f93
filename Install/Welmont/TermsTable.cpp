#include "TermsTable.h"

#include <cstring>

namespace welmont {

namespace {
#include "TermsTexts.inc"
}  // namespace

// Only the MELDRAN edition ships texts; the Swedish entry carries the English text.
const TermsRow kTermsTable[kRowCount] = {
    {{{"EN", nullptr}, {"DE", nullptr}, {"ES", nullptr}, {"FR", nullptr}, {"IT", nullptr},
      {"JA", nullptr}, {"SE", nullptr}, {nullptr, nullptr}}},
    {{{"EN", nullptr}, {"DE", nullptr}, {"ES", nullptr}, {"FR", nullptr}, {"IT", nullptr},
      {"JA", nullptr}, {"SE", nullptr}, {nullptr, nullptr}}},
    {{{"EN", kTerms_MELDRAN_EN}, {"DE", kTerms_MELDRAN_DE}, {"ES", kTerms_MELDRAN_ES},
      {"FR", kTerms_MELDRAN_FR}, {"IT", kTerms_MELDRAN_IT}, {"JA", kTerms_MELDRAN_JA},
      {"SE", kTerms_MELDRAN_EN}, {nullptr, nullptr}}},
};

int RowOfEdition(const char* oemId)
{
    if (oemId == nullptr)
        return 0;
    if (std::strcmp(oemId, "KORVA") == 0)
        return 1;
    if (std::strcmp(oemId, "MELDRAN") == 0)
        return 2;
    return 0;
}

const char* const* FindTerms(int row, const char* language)
{
    if (row < 0 || row >= kRowCount || language == nullptr)
        return nullptr;
    for (const TermsEntry& entry : kTermsTable[row].entries) {
        if (entry.language == nullptr || entry.language[0] == '\0' || entry.pieces == nullptr ||
            entry.pieces[0] == nullptr)
            return nullptr;
        if (std::strcmp(entry.language, language) == 0)
            return entry.pieces;
    }
    return nullptr;
}

}  // namespace welmont
