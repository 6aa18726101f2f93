#pragma once
// A small reader for the terms texts, which stay in RTF: groups, paragraphs, bold, italic,
// underline and the character escapes. Destinations it does not show (font and colour
// tables, style sheets, document information, pictures, "\*" groups) are skipped. Malformed
// input never fails: the text is returned as far as it could be read.
#include <string>
#include <string_view>
#include <vector>

namespace welmont {

struct RtfRun {
    std::u16string text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

struct RtfParagraph {
    std::vector<RtfRun> runs;
};

struct RtfDocument {
    std::vector<RtfParagraph> paragraphs;

    // All text, paragraphs separated by '\n', for tests and for plain views.
    std::u16string PlainText() const;
};

RtfDocument ReadRtf(std::u16string_view rtf);

}  // namespace welmont
