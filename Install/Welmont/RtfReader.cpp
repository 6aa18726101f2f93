#include "RtfReader.h"

#include "Cp1252Table.h"

#include <cstdint>

namespace welmont {

namespace {

struct GroupState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool skip = false;   // inside a destination that is not shown
    int unicodeSkip = 1; // characters after \uN that stand in for readers without Unicode
};

int HexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

class Reader {
public:
    explicit Reader(std::u16string_view rtf) : in_(rtf) { document_.paragraphs.emplace_back(); }

    RtfDocument Run()
    {
        while (pos_ < in_.size()) {
            const char16_t c = in_[pos_++];
            switch (c) {
            case u'{':
                stack_.push_back(state_);
                break;
            case u'}':
                // A stray closing brace is ignored rather than ending the text.
                if (!stack_.empty()) {
                    state_ = stack_.back();
                    stack_.pop_back();
                }
                break;
            case u'\\':
                ControlSequence();
                break;
            case u'\r':
            case u'\n':
                break;
            default:
                Emit(c);
                break;
            }
        }
        if (!document_.paragraphs.empty() && document_.paragraphs.back().runs.empty())
            document_.paragraphs.pop_back();
        return std::move(document_);
    }

private:
    void ControlSequence()
    {
        if (pos_ >= in_.size())
            return;
        const char16_t c = in_[pos_];
        if (!IsLetter(c)) {
            ++pos_;
            ControlSymbol(c);
            return;
        }
        std::u16string word;
        while (pos_ < in_.size() && IsLetter(in_[pos_]) && word.size() < 32)
            word += in_[pos_++];
        bool negative = false;
        bool hasParameter = false;
        std::int64_t parameter = 0;
        if (pos_ < in_.size() && in_[pos_] == u'-' && pos_ + 1 < in_.size() && IsDigit(in_[pos_ + 1])) {
            negative = true;
            ++pos_;
        }
        while (pos_ < in_.size() && IsDigit(in_[pos_])) {
            hasParameter = true;
            if (parameter < 1000000)  // longer numbers are nonsense; keep them bounded
                parameter = parameter * 10 + (in_[pos_] - u'0');
            ++pos_;
        }
        if (negative)
            parameter = -parameter;
        if (pos_ < in_.size() && in_[pos_] == u' ')
            ++pos_;  // the delimiter belongs to the control word
        ControlWord(word, hasParameter, static_cast<int>(parameter));
    }

    void ControlSymbol(char16_t c)
    {
        switch (c) {
        case u'\\':
        case u'{':
        case u'}':
            Emit(c);
            break;
        case u'~': Emit(u'\u00A0'); break;
        case u'_': Emit(u'\u2011'); break;
        case u'-': break;  // optional hyphen
        case u'*': state_.skip = true; break;
        case u'\'': {
            if (pos_ + 1 >= in_.size() || HexValue(in_[pos_]) < 0 || HexValue(in_[pos_ + 1]) < 0) {
                pos_ = in_.size() < pos_ + 2 ? in_.size() : pos_;
                return;
            }
            const int byte = HexValue(in_[pos_]) * 16 + HexValue(in_[pos_ + 1]);
            pos_ += 2;
            Emit(vistel::codepage::Cp1252ToUnicode(static_cast<unsigned char>(byte)));
            break;
        }
        case u'\r':
        case u'\n':
            Paragraph();
            break;
        default:
            break;
        }
    }

    void ControlWord(const std::u16string& w, bool hasParameter, int parameter)
    {
        const bool on = !hasParameter || parameter != 0;
        if (w == u"par") {
            Paragraph();
        } else if (w == u"line") {
            Emit(u'\n');
        } else if (w == u"tab") {
            Emit(u'\t');
        } else if (w == u"b") {
            state_.bold = on;
        } else if (w == u"i") {
            state_.italic = on;
        } else if (w == u"ul") {
            state_.underline = on;
        } else if (w == u"ulnone") {
            state_.underline = false;
        } else if (w == u"plain") {
            state_.bold = state_.italic = state_.underline = false;
        } else if (w == u"u" && hasParameter) {
            const int code = parameter < 0 ? parameter + 65536 : parameter;
            Emit(code >= 0 && code <= 0xFFFF ? static_cast<char16_t>(code) : u'\uFFFD');
            SkipFallback();
        } else if (w == u"uc" && hasParameter) {
            state_.unicodeSkip = parameter < 0 ? 0 : (parameter > 8 ? 8 : parameter);
        } else if (w == u"emdash") {
            Emit(u'\u2014');
        } else if (w == u"endash") {
            Emit(u'\u2013');
        } else if (w == u"bullet") {
            Emit(u'\u2022');
        } else if (w == u"lquote") {
            Emit(u'\u2018');
        } else if (w == u"rquote") {
            Emit(u'\u2019');
        } else if (w == u"ldblquote") {
            Emit(u'\u201C');
        } else if (w == u"rdblquote") {
            Emit(u'\u201D');
        } else if (w == u"fonttbl" || w == u"colortbl" || w == u"stylesheet" || w == u"info" ||
                   w == u"pict" || w == u"header" || w == u"footer" || w == u"footnote" ||
                   w == u"object" || w == u"fldinst" || w == u"generator") {
            state_.skip = true;
        }
    }

    // The stand-in characters after \uN: plain characters or \'xx escapes, each one.
    void SkipFallback()
    {
        for (int n = 0; n < state_.unicodeSkip && pos_ < in_.size(); ++n) {
            if (in_[pos_] == u'\\' && pos_ + 1 < in_.size() && in_[pos_ + 1] == u'\'') {
                pos_ = pos_ + 4 <= in_.size() ? pos_ + 4 : in_.size();
            } else if (in_[pos_] == u'{' || in_[pos_] == u'}' || in_[pos_] == u'\\') {
                return;
            } else {
                ++pos_;
            }
        }
    }

    void Emit(char16_t c)
    {
        if (state_.skip)
            return;
        auto& runs = document_.paragraphs.back().runs;
        if (runs.empty() || runs.back().bold != state_.bold || runs.back().italic != state_.italic ||
            runs.back().underline != state_.underline)
            runs.push_back({{}, state_.bold, state_.italic, state_.underline});
        runs.back().text += c;
    }

    void Paragraph()
    {
        if (!state_.skip)
            document_.paragraphs.emplace_back();
    }

    std::u16string_view in_;
    std::size_t pos_ = 0;
    GroupState state_;
    std::vector<GroupState> stack_;
    RtfDocument document_;
};

}  // namespace

std::u16string RtfDocument::PlainText() const
{
    std::u16string text;
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        if (i > 0)
            text += u'\n';
        for (const RtfRun& run : paragraphs[i].runs)
            text += run.text;
    }
    return text;
}

RtfDocument ReadRtf(std::u16string_view rtf)
{
    return Reader(rtf).Run();
}

}  // namespace welmont
