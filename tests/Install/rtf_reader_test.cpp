/*
 * Runs RTF source through ReadRtf and checks the result as plain text for damaged and well-formed
 * input, then run by run for character formatting, and at last on the term files themselves. The
 * source goes in as UTF-16 with one unit for one Latin-1 byte, so escapes and code pages are left
 * to the reader. The last test joins the pieces that FindTerms returns, compares them with the
 * file on disk and then reads those same joined bytes, so a wrong table and a wrong reader fail at
 * different checks.
 */
#include "RtfReader.h"
#include "TermsTable.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <string>

using welmont::ReadRtf;

namespace {

// fromLatin1 maps a byte to the code unit of the same value, so the RTF source reaches the reader
// unaltered. The argument must end in a zero byte, hence c_str() in the nesting case.
std::u16string U(const char* latin1) { return QString::fromLatin1(latin1).toStdU16String(); }

QString Plain(const std::u16string& rtf) { return QString::fromStdU16String(ReadRtf(rtf).PlainText()); }

TEST(RtfReader, ReadsMalformedInputAsFarAsItGoes)
{
    struct Case {
        const char* label;
        std::u16string rtf;
        QString expected;
    };
    const Case cases[] = {
        {"empty", U(""), ""},
        {"no header", U("plain text"), "plain text"},
        {"group never closed", U("{\\rtf1 Hello \\b world"), "Hello world"},
        {"stray closing braces", U("{\\rtf1 a}}}} b"), "a b"},
        {"ends in a backslash", U("{\\rtf1 x\\"), "x"},
        {"truncated hex escape", U("{\\rtf1 x\\'4"), "x"},
        {"bad hex escape", U("{\\rtf1 x\\'zz y}"), "xzz y"},
        {"huge unicode number", U("{\\rtf1 \\u-4000000000?end}"), QString(QChar(0xFFFD)) + "end"},
        {"unicode with fallback", U("{\\rtf1\\uc1 \\u20351?\\u29992\\'3f!}"), QString::fromUtf8("\u4f7f\u7528!")},
        {"skipped destinations", U("{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0;}{\\*\\generator x;}Text}"), "Text"},
        {"paragraphs, lines, tabs", U("{\\rtf1 a\\par b\\line c\\tab d\\par}"), "a\nb\nc\td"},
        {"escaped specials", U("{\\rtf1 \\{x\\} \\\\ y}"), "{x} \\ y"},
        {"code page escapes", U("{\\rtf1 caf\\'e9 \\'80 \\'93q\\'94}"), QString::fromUtf8("caf\u00e9 \u20ac \u201cq\u201d")},
        {"typographic words", U("{\\rtf1 a\\emdash b\\~c\\bullet}"), QString::fromUtf8("a\u2014b\u00a0c\u2022")},
        {"deep nesting", U((std::string(5000, '{') + "deep").c_str()), "deep"},
        {"nothing but control words", U("\\b\\i\\ul\\par\\par"), "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Plain(c.rtf), c.expected);
    }
}

TEST(RtfReader, KeepsBoldItalicAndUnderlineByGroup)
{
    const auto doc = ReadRtf(U("{\\rtf1{\\b bold}{\\i it}\\ul u\\ulnone n\\b b\\b0 p\\plain x}"));
    ASSERT_EQ(doc.paragraphs.size(), 1u);
    struct Expected {
        const char16_t* text;
        bool bold, italic, underline;
    };
    const Expected expected[] = {{u"bold", true, false, false}, {u"it", false, true, false},
                                 {u"u", false, false, true},    {u"n", false, false, false},
                                 {u"b", true, false, false},    {u"px", false, false, false}};
    const auto& runs = doc.paragraphs[0].runs;
    // The loop below uses the run number as an index into expected, so a different count has to
    // stop the test here.
    ASSERT_EQ(runs.size(), std::size(expected));
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(runs[i].text, expected[i].text);
        EXPECT_EQ(runs[i].bold, expected[i].bold);
        EXPECT_EQ(runs[i].italic, expected[i].italic);
        EXPECT_EQ(runs[i].underline, expected[i].underline);
    }
}

// The shipped texts: every piece of the table came from the file, and the reader gives a
// bold title and clean text with the accents decoded.
TEST(RtfReader, ReadsTheShippedTerms)
{
    struct Case {
        const char* language;
        const char* file;
        const char* title;
        const char* sample;
    };
    // SE has no file of its own here: its pieces are compared with EN.rtf, and the English title
    // and sample are expected.
    const Case cases[] = {
        {"EN", "EN", "Terms of Use", "validating every configuration"},
        {"DE", "DE", "Nutzungsbedingungen", "sorgf\u00e4ltig"},
        {"ES", "ES", "Condiciones de uso", "configuraci\u00f3n"},
        {"FR", "FR", "Conditions d\u2019utilisation", "s\u00e9curit\u00e9"},
        {"IT", "IT", "Condizioni d\u2019uso", "responsabilit\u00e0"},
        {"JA", "JA", "\u4f7f\u7528\u6761\u4ef6", "\u5b89\u5168\u30e2\u30cb\u30bf"},
        {"SE", "EN", "Terms of Use", "validating every configuration"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        QFile file(QStringLiteral(WELMONT_TERMS_DIR "/MELDRAN/%1.rtf").arg(c.file));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();

        const char* const* pieces = welmont::FindTerms(2, c.language);
        ASSERT_NE(pieces, nullptr);
        QByteArray joined;
        // A null slot holds no piece and is skipped; the others must give the file's bytes when
        // joined in slot order.
        for (int i = 0; i < welmont::kMaxPieces; ++i)
            if (pieces[i] != nullptr)
                joined += pieces[i];
        EXPECT_EQ(joined, content);

        const auto doc = ReadRtf(QString::fromLatin1(joined).toStdU16String());
        ASSERT_GE(doc.paragraphs.size(), 5u);
        ASSERT_FALSE(doc.paragraphs[0].runs.empty());
        EXPECT_TRUE(doc.paragraphs[0].runs[0].bold);
        EXPECT_EQ(QString::fromStdU16String(doc.paragraphs[0].runs[0].text), QString::fromUtf8(c.title));
        const QString text = QString::fromStdU16String(doc.PlainText());
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.sample))) << text.toStdString();
        // Backslashes, braces or a font name in the text would mean that markup or a skipped
        // destination had leaked into it.
        EXPECT_FALSE(text.contains('\\') || text.contains('{') || text.contains('}') || text.contains("Arial"));
        EXPECT_FALSE(text.contains(QChar(0xFFFD)));
    }
}

}  // namespace
