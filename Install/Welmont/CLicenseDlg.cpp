#include "CLicenseDlg.h"

#include "RtfReader.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace welmont {

namespace {

// Positions in dialog units, converted with the dialog font's average character size as the
// dialog templates do it: a quarter of its width and an eighth of its height.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font)
    {
        const QFontMetrics metrics(font);
        x_ = metrics.averageCharWidth() / 4.0;
        y_ = metrics.height() / 8.0;
    }
    QRect Rect(int x, int y, int w, int h) const
    {
        return QRect(qRound(x * x_), qRound(y * y_), qRound(w * x_), qRound(h * y_));
    }
    QSize Size(int w, int h) const { return QSize(qRound(w * x_), qRound(h * y_)); }

private:
    double x_ = 1.5, y_ = 1.625;
};

// The owner-drawn header band (3007): the button highlight colour and the title in the
// header font, five pixels from the left and a quarter of the height from the top.
class HeaderBand : public QWidget {
public:
    HeaderBand(const QFont& font, QWidget* parent) : QWidget(parent), font_(font) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Light));
        p.setFont(font_);
        p.setPen(palette().color(QPalette::WindowText));
        const QFontMetrics metrics(font_);
        p.drawText(5, height() / 4 + metrics.ascent(), QStringLiteral("License Agreement"));
    }

private:
    QFont font_;
};

}  // namespace

void FillFromRtf(QTextDocument& document, const QString& rtf)
{
    document.clear();
    const RtfDocument parsed = ReadRtf(rtf.toStdU16String());
    QTextCursor cursor(&document);
    bool first = true;
    for (const RtfParagraph& paragraph : parsed.paragraphs) {
        if (!first)
            cursor.insertBlock();
        first = false;
        for (const RtfRun& run : paragraph.runs) {
            QTextCharFormat format;
            format.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
            format.setFontItalic(run.italic);
            format.setFontUnderline(run.underline);
            cursor.insertText(QString::fromStdU16String(run.text), format);
        }
    }
}

CLicenseDlg::CLicenseDlg(const QString& caption, const QString& termsRtf, QWidget* parent)
    : QDialog(parent), m_terms(termsRtf), m_caption(caption)
{
    setObjectName(QStringLiteral("CLicenseDlg"));
    m_headerFont.setPixelSize(16);
    m_headerFont.setBold(true);
    m_headerFont.setStyleHint(QFont::SansSerif);

    const DialogUnits du(font());
    setFixedSize(du.Size(331, 234));

    m_header = new HeaderBand(m_headerFont, this);
    m_header->setObjectName(QStringLiteral("header"));
    m_header->setGeometry(du.Rect(0, 0, 331, 44));

    auto* intro = new QLabel(
        QStringLiteral("Please take a moment to read the license agreement now. If you accept the "
                       "terms below, click \"I Agree\", then \"Next\". Otherwise click \"Cancel\"."),
        this);
    intro->setObjectName(QStringLiteral("intro"));
    intro->setWordWrap(true);
    intro->setGeometry(du.Rect(7, 48, 317, 22));

    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setGeometry(du.Rect(7, 72, 317, 112));

    m_text = new QTextEdit(this);
    m_text->setObjectName(QStringLiteral("terms"));
    m_text->setReadOnly(true);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setGeometry(du.Rect(12, 78, 307, 101));

    m_disagree = new QRadioButton(QStringLiteral("I &Do Not Agree"), this);
    m_disagree->setObjectName(QStringLiteral("disagree"));
    m_disagree->setGeometry(du.Rect(12, 188, 150, 10));
    m_agree = new QRadioButton(QStringLiteral("I &Agree"), this);
    m_agree->setObjectName(QStringLiteral("agree"));
    m_agree->setGeometry(du.Rect(12, 200, 150, 10));

    m_next = new QPushButton(QStringLiteral("&Next"), this);
    m_next->setObjectName(QStringLiteral("next"));
    m_next->setDefault(true);
    m_next->setGeometry(du.Rect(214, 214, 50, 14));
    m_cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_cancel->setGeometry(du.Rect(274, 214, 50, 14));

    connect(m_agree, &QRadioButton::clicked, this, [this] { SetAgreed(true); });
    connect(m_disagree, &QRadioButton::clicked, this, [this] { SetAgreed(false); });
    connect(m_next, &QPushButton::clicked, this, [this] {
        if (m_bAgreed)
            done(kNext);
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(0); });

    OnInitDialog();
}

void CLicenseDlg::OnInitDialog()
{
    setWindowTitle(m_caption);
    m_bAgreed = false;
    UpdateAgreementControls();
    FillFromRtf(*m_text->document(), m_terms);
    m_text->moveCursor(QTextCursor::Start);
}

void CLicenseDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_initialised)
        return;
    m_initialised = true;
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    BringToForeground();
}

void CLicenseDlg::BringToForeground()
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void CLicenseDlg::SetAgreed(bool agreed)
{
    m_bAgreed = agreed;
    UpdateAgreementControls();
}

void CLicenseDlg::UpdateAgreementControls()
{
    m_disagree->setChecked(!m_bAgreed);
    m_agree->setChecked(m_bAgreed);
    m_next->setEnabled(m_bAgreed);
}

}  // namespace welmont
