#pragma once
// The terms texts by edition and language. Each edition's row has eight entries: the
// language keys "EN", "DE", "ES", "FR", "IT", "JA", "SE" and an empty terminator; an entry
// holds up to 20 RTF pieces whose concatenation is the text.
namespace welmont {

inline constexpr int kMaxPieces = 20;
inline constexpr int kEntriesPerRow = 8;
inline constexpr int kRowCount = 3;

struct TermsEntry {
    const char* language;           // nullptr in the terminator
    const char* const* pieces;      // kMaxPieces entries, unused ones nullptr; may be nullptr
};

struct TermsRow {
    TermsEntry entries[kEntriesPerRow];
};

extern const TermsRow kTermsTable[kRowCount];

// Row 0 "TAVERIN", 1 "KORVA", 2 "MELDRAN", compared exactly; anything else is row 0.
int RowOfEdition(const char* oemId);

// The pieces for the language key in the row, or nullptr when the scan finds no text: an
// entry without key or without a first piece ends it.
const char* const* FindTerms(int row, const char* language);

}  // namespace welmont
