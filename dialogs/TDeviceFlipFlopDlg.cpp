/*
 * Adds a truth table and the input captions to the inherited gate dialog. The constructor builds
 * the table once as plain labels in the inherited parameter layout, and nothing here reads it back
 * or changes it with the block. InputLabelKey supplies the text key for the set or reset row.
 */
#include "TDeviceFlipFlopDlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

TDeviceFlipFlopDlg* DeviceFlipFlopDlg = nullptr;

TDeviceFlipFlopDlg::TDeviceFlipFlopDlg(QWidget* owner) : TODERDLG(owner)
{
    setObjectName(QStringLiteral("DeviceFlipFlopDlg"));
    setWindowTitle(QStringLiteral("FlipFlop"));
    // Room for two text lines, the frame above and below and a little slack, which fits the two
    // positions that ListedPositions() reports.
    LB_DEVICE->setFixedHeight(2 * LB_DEVICE->fontMetrics().height() + 2 * LB_DEVICE->frameWidth() + 6);

    GroupBox2 = new QGroupBox(GroupBox1);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* table = new QGridLayout(GroupBox2);
    table->setSpacing(0);
    // Twelve panels: the header and three rows of hold, set and Q.
    const char* const cells[4][3] = {{"Hold", "Set", "Q"}, {"0", "X", "0"}, {"1", "0", "Q"}, {"1", "1", "1"}};
    // Numbers run row by row, so a cell is called FFDLG_Panel(row * 3 + column + 1). The
    // previous-value cell at row 2, column 2 is therefore FFDLG_Panel9.
    int panel = 1;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) {
            auto* cell = new QLabel(QString::fromLatin1(cells[row][column]), GroupBox2);
            cell->setObjectName(QStringLiteral("FFDLG_Panel%1").arg(panel++));
            cell->setAlignment(Qt::AlignCenter);
            cell->setFrameShape(QFrame::Panel);
            cell->setFrameShadow(row == 0 ? QFrame::Raised : QFrame::Sunken);
            cell->setMinimumSize(48, 20);
            if (row == 2 && column == 2) {
                // Q with the small "-1" right behind it: the previous value.
                cell->setText(QString());
                // The cell is itself a label, so its own text has to be empty or it would be
                // painted behind the two child labels. The stretches on both sides keep the pair
                // centred.
                auto* inner = new QHBoxLayout(cell);
                inner->setContentsMargins(0, 0, 0, 0);
                inner->setSpacing(0);
                inner->addStretch(1);
                inner->addWidget(new QLabel(QStringLiteral("Q"), cell));
                Label13 = new QLabel(QStringLiteral("-1"), cell);
                Label13->setObjectName(QStringLiteral("Label13"));
                QFont small = Label13->font();
                small.setPointSizeF(small.pointSizeF() * 0.7);
                Label13->setFont(small);
                inner->addWidget(Label13, 0, Qt::AlignBottom);
                inner->addStretch(1);
            }
            table->addWidget(cell, row, column);
        }
    }
    for (int column = 0; column < 3; ++column)
        table->setColumnStretch(column, 1);
    ParameterLayout()->addWidget(GroupBox2);
}

// Position 0 is the first input; other positions get the second key.
const char* TDeviceFlipFlopDlg::InputLabelKey(int position) const { return position == 0 ? "TEXT_045" : "TEXT_046"; }
