// welmont_templates EDITION OUTPUT: writes the package's debconf templates, one boolean
// question whose long description is the edition's terms of use in each language that has
// them, read from the same table and through the same RTF reader as the custom action. An
// edition without terms gets an empty file: the package then asks nothing.
#include "RtfReader.h"
#include "TermsTable.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace {

struct Language {
    const char* key;     // the table's language key
    const char* locale;  // debconf's field suffix, empty for the untranslated field
    const char* question;
};

// "SE" carries the English text, which debconf shows wherever no translation matches.
const Language kLanguages[] = {
    {"EN", "", "Do you accept these terms of use?"},
    {"DE", "de.UTF-8", "Akzeptieren Sie diese Nutzungsbedingungen?"},
    {"ES", "es.UTF-8", "\u00bfAcepta estas condiciones de uso?"},
    {"FR", "fr.UTF-8", "Acceptez-vous ces conditions d'utilisation\u00a0?"},
    {"IT", "it.UTF-8", "Accetta queste condizioni d'uso?"},
    {"JA", "ja.UTF-8", "\u3053\u306e\u5229\u7528\u6761\u4ef6\u306b\u540c\u610f\u3057\u307e\u3059\u304b?"},
};

// The terms as debconf's long description: one line a paragraph, " ." between paragraphs.
QString LongDescription(const char* const* pieces)
{
    QString rtf;
    for (int i = 0; i < welmont::kMaxPieces; ++i)
        if (pieces[i] != nullptr)
            rtf += QString::fromLatin1(pieces[i]);
    QStringList paragraphs;
    const QString plain = QString::fromStdU16String(welmont::ReadRtf(rtf.toStdU16String()).PlainText());
    for (const QString& line : plain.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            paragraphs << QLatin1Char(' ') + line.trimmed();
    return paragraphs.join(QStringLiteral("\n .\n"));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: welmont_templates EDITION OUTPUT\n");
        return 1;
    }
    const int row = welmont::RowOfEdition(argv[1]);
    QString out;
    for (const Language& language : kLanguages) {
        const char* const* pieces = welmont::FindTerms(row, language.key);
        if (pieces == nullptr) {
            if (*language.locale == '\0')
                break;  // debconf needs the untranslated text first
            continue;
        }
        if (out.isEmpty())
            out = QStringLiteral("Template: vistel3/accept-terms\nType: boolean\nDefault: false\n");
        out += QStringLiteral("Description") + (*language.locale ? QStringLiteral("-") + QLatin1String(language.locale) : QString()) +
               QStringLiteral(": ") + QString::fromUtf8(language.question) + QLatin1Char('\n') + LongDescription(pieces) +
               QLatin1Char('\n');
    }
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(out.toUtf8()) != out.toUtf8().size()) {
        std::fprintf(stderr, "welmont_templates: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
