/*
 * Shows a short notice that a device's addresses clash with others, with one group for each kind
 * of address in conflict. ShowConflict fills the groups from the device record, closes the gaps
 * left by hidden ones, and waits for kShowMs before it returns. The window then stays visible
 * until HideConflictNotice hides it. All controls are for display only, and positions are fixed
 * numbers so that the layout can be recalculated for each notice.
 */
#include "TConflictDlg.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>

#include <cstdint>

#include "ConfigurationImage.h"
#include "DialogHost.h"
#include "OASiKonfiguration.h"
#include "TextKey.h"

namespace {

constexpr int kWidth = 360;
constexpr int kMargin = 8;
constexpr int kPanelHeight = 56;
// This and kStdHeight are the full room a group takes; the boxes are drawn 4 lower in height,
// which leaves the gap between them.
constexpr int kSafeHeight = 48;
constexpr int kStdHeight = 96;

QLabel* StaticText(QWidget* owner, const char* name, const QRect& at)
{
    auto* text = new QLabel(owner);
    text->setObjectName(QString::fromLatin1(name));
    text->setFrameShape(QFrame::Panel);
    text->setFrameShadow(QFrame::Sunken);
    text->setGeometry(at);
    return text;
}

}  // namespace

TConflictDlg::TConflictDlg(QWidget* owner) : QDialog(owner)
{
    setObjectName(QString::fromLatin1(TextKey("ConflictDlg")));
    setWindowTitle(QStringLiteral("Adresskonflikt"));
    setModal(false);

    int top = kMargin;
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setGeometry(kMargin, top, kWidth - 2 * kMargin, kPanelHeight);
    LB_ADR_MESSAGE = new QLabel(Panel1);
    LB_ADR_MESSAGE->setObjectName(QStringLiteral("LB_ADR_MESSAGE"));
    LB_ADR_MESSAGE->setWordWrap(true);
    LB_ADR_MESSAGE->setStyleSheet(QStringLiteral("color: red;"));
    LB_ADR_MESSAGE->setGeometry(6, 4, kWidth - 2 * kMargin - 12, kPanelHeight - 8);
    top += kPanelHeight + kMargin;

    GB_SAFE_ADR = new QGroupBox(this);
    GB_SAFE_ADR->setObjectName(QStringLiteral("GB_SAFE_ADR"));
    GB_SAFE_ADR->setTitle(QStringLiteral("Sichere Adresse"));
    GB_SAFE_ADR->setGeometry(kMargin, top, kWidth - 2 * kMargin, kSafeHeight - 4);
    L_ADRESSE = new QLabel(QStringLiteral("Adresse:"), GB_SAFE_ADR);
    L_ADRESSE->setObjectName(QStringLiteral("L_ADRESSE"));
    L_ADRESSE->setGeometry(10, 18, 70, 20);
    ST_SAFE_ADR = StaticText(GB_SAFE_ADR, "ST_SAFE_ADR", QRect(90, 18, 40, 20));
    top += kSafeHeight;

    // The positions with all groups visible are kept as the starting point for ShowConflict: 120
    // for the first address group, 216 for the second and 320 for the form's height.
    designTopStd_ = top;
    GB_STD_ADR = AddressGroup("GB_STD_ADR", top, RB_STANDARDSLAVE, RB_ASLAVE, RB_BSLAVE, ST_STD_ADR, ST_BIT_ADR,
                              CB_INVERT, "");
    top += kStdHeight;
    designTopStd2_ = top;
    GB_STD_ADR2 = AddressGroup("GB_STD_ADR2", top, RB_STANDARDSLAVE2, RB_ASLAVE2, RB_BSLAVE2, ST_STD_ADR2,
                               ST_BIT_ADR2, CB_INVERT2, "2");
    top += kStdHeight;

    designHeight_ = top + kMargin;
    setFixedSize(kWidth, designHeight_);
}

// Builds one of the two equal address groups and stores its controls through the reference
// parameters. The suffix is added to the object names and, when not empty, also selects the title
// of the second address.
QGroupBox* TConflictDlg::AddressGroup(const char* name, int top, QRadioButton*& standard, QRadioButton*& a,
                                      QRadioButton*& b, QLabel*& address, QLabel*& bit, QCheckBox*& invert,
                                      const char* suffix)
{
    auto* group = new QGroupBox(this);
    group->setObjectName(QString::fromLatin1(name));
    group->setTitle(*suffix ? QStringLiteral("Zweite AS-i Adresse") : QStringLiteral("AS-i Adresse"));
    group->setGeometry(kMargin, top, kWidth - 2 * kMargin, kStdHeight - 4);
    const QString s = QString::fromLatin1(suffix);
    auto radio = [&](const char* base, const QString& caption, int x) {
        // The group is the parent, so the radio buttons exclude each other within it and leave the
        // other group's choice alone.
        auto* button = new QRadioButton(caption, group);
        button->setObjectName(QString::fromLatin1(base) + s);
        button->setEnabled(false);
        button->setGeometry(x, 20, 90, 20);
        return button;
    };
    standard = radio("RB_STANDARDSLAVE", QStringLiteral("Standard"), 10);
    a = radio("RB_ASLAVE", QStringLiteral("A"), 110);
    b = radio("RB_BSLAVE", QStringLiteral("B"), 180);
    auto* addressLabel = new QLabel(QStringLiteral("Adresse:"), group);
    addressLabel->setGeometry(10, 46, 70, 20);
    address = StaticText(group, ("ST_STD_ADR" + std::string(suffix)).c_str(), QRect(90, 46, 40, 20));
    bit = StaticText(group, ("ST_BIT_ADR" + std::string(suffix)).c_str(), QRect(140, 46, 60, 20));
    invert = new QCheckBox(QStringLiteral("Invertiert:"), group);
    invert->setObjectName(QStringLiteral("CB_INVERT") + s);
    // Puts the caption to the left of the box.
    invert->setLayoutDirection(Qt::RightToLeft);
    invert->setEnabled(false);
    invert->setGeometry(210, 46, 110, 20);
    return group;
}

// Decodes a two-byte address word. The first byte holds the address in its low five bits and the
// kind in its top two; the second holds the bit number, the direction and the inversion. The bytes
// 0x85 0x0E show as A slave, address 5, Out-2, inverted.
void TConflictDlg::ShowWord(const std::uint8_t* word, QRadioButton* standard, QRadioButton* a, QRadioButton* b,
                            QLabel* address, QLabel* bit, QCheckBox* invert)
{
    address->setText(QString::number(word[0] & 0x1F));
    // 2 is an A slave and 3 a B slave; 0 and 1 both show as standard.
    const int kind = word[0] >> 6;
    (kind == 2 ? a : kind == 3 ? b : standard)->setChecked(true);
    bit->setText(QString::fromLatin1((word[1] & 0x04) ? "Out-" : "In-") + QString::number(word[1] & 0x03));
    invert->setChecked((word[1] & 0x08) != 0);
}

int TConflictDlg::ShowConflict(OASiKonfiguration* configuration, const DeviceRecord* record, int conflicts)
{
    // Without a configuration, a record or a conflict nothing is shown and there is no wait. The
    // result is the same as after a notice, so it does not tell the two apart.
    if (!configuration || !record || conflicts == 0) return vistel::ui::mrCancel;

    LB_ADR_MESSAGE->setText(DialogText("TEXT_082").replace(QStringLiteral("%d"),
                                                             QString::number(configuration->GetDeviceIndex(record))));
    // The conflicts value is a set of flags, so one notice can show several groups at once.
    const bool safe = (conflicts & kSafeAddress) != 0;
    const bool standard = (conflicts & kStandardAddress) != 0;
    const bool second = (conflicts & kSecondAddress) != 0;
    GB_SAFE_ADR->setVisible(safe);
    ST_SAFE_ADR->setText(safe ? QString::number((*record)[4]) : QString());
    GB_STD_ADR->setVisible(standard);
    if (standard)
        ShowWord(&record->bytes[6], RB_STANDARDSLAVE, RB_ASLAVE, RB_BSLAVE, ST_STD_ADR, ST_BIT_ADR, CB_INVERT);
    GB_STD_ADR2->setVisible(second);
    if (second)
        ShowWord(&record->bytes[14], RB_STANDARDSLAVE2, RB_ASLAVE2, RB_BSLAVE2, ST_STD_ADR2, ST_BIT_ADR2, CB_INVERT2);

    // Hidden groups give their room to the ones below and the form shrinks by them.
    int topStd = designTopStd_;
    int topStd2 = designTopStd2_;
    int height = designHeight_;
    // If only the second address clashes, its group moves from 216 by 48 and 96 up to 72, and the
    // height falls from 320 to 176.
    if (!safe) {
        topStd -= kSafeHeight;
        topStd2 -= kSafeHeight;
        height -= kSafeHeight;
    }
    if (!standard) {
        topStd2 -= kStdHeight;
        height -= kStdHeight;
    }
    // Nothing lies below the second group, so only the height changes.
    if (!second) height -= kStdHeight;
    GB_STD_ADR->move(GB_STD_ADR->x(), topStd);
    GB_STD_ADR2->move(GB_STD_ADR2->x(), topStd2);
    setFixedSize(kWidth, height);

    show();
    raise();
    // Paints at once, because a Wait function need not process paint events.
    repaint();
    if (Wait) {
        Wait(kShowMs);
    } else {
        QEventLoop loop;
        QTimer::singleShot(kShowMs, &loop, &QEventLoop::quit);
        // The loop keeps timers and painting going but holds back keys and clicks, so the user
        // cannot start something else while the caller is still waiting.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return vistel::ui::mrCancel;
}

TConflictDlg* ConflictDlg()
{
    // Becomes null if the main window deletes the dialog, and the next call then makes a new one.
    static QPointer<TConflictDlg> dialog;
    if (!dialog) dialog = new TConflictDlg(DialogServices().Main());
    return dialog;
}

void ShowConflictNotice(OASiKonfiguration* configuration, const DeviceRecord& record, int conflicts)
{
    // The result is dropped because ShowConflict returns mrCancel on every path.
    ConflictDlg()->ShowConflict(configuration, &record, conflicts);
}

void HideConflictNotice()
{
    if (TConflictDlg* dialog = ConflictDlg()) dialog->hide();
}
