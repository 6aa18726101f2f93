/*
 * Adds two rows to the dialog of TSaveDeviceDlg: a line of text that can only be read and a choice
 * between two inputs.
 */
#include "TDeviceDoorDlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

TDeviceDoorDlg* DeviceDoorDlg = nullptr;

TDeviceDoorDlg::TDeviceDoorDlg(QWidget* owner) : TSaveDeviceDlg(owner)
{
    setObjectName(QStringLiteral("DeviceDoorDlg"));
    setWindowTitle(QStringLiteral("DeviceDoorDlg"));

    auto* panel = new QWidget(GroupBox1);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    SFGDLG_L_ART = new QLabel(QStringLiteral("Bauart:"), panel);
    SFGDLG_L_ART->setObjectName(QStringLiteral("SFGDLG_L_ART"));
    E_ART = new QLineEdit(panel);
    E_ART->setObjectName(QStringLiteral("E_ART"));
    // The field shows text and takes no typing; it spans two columns so that it lines up with both
    // radio buttons below.
    E_ART->setReadOnly(true);
    SFGDLG_L_ART->setBuddy(E_ART);
    grid->addWidget(SFGDLG_L_ART, 0, 0);
    grid->addWidget(E_ART, 0, 1, 1, 2);

    L_KONTAKT = new QLabel(QStringLiteral("Abhängig:"), panel);
    L_KONTAKT->setObjectName(QStringLiteral("L_KONTAKT"));
    RB_IN1 = new QRadioButton(QStringLiteral("In-&1"), panel);
    RB_IN1->setObjectName(QStringLiteral("RB_IN1"));
    // Both buttons share the panel as parent, which makes them exclude each other; In-1 is preset,
    // so one is checked from the start.
    RB_IN1->setChecked(true);
    RB_IN2 = new QRadioButton(QStringLiteral("In-&2"), panel);
    RB_IN2->setObjectName(QStringLiteral("RB_IN2"));
    grid->addWidget(L_KONTAKT, 1, 0);
    grid->addWidget(RB_IN1, 1, 1);
    grid->addWidget(RB_IN2, 1, 2);
    grid->setColumnStretch(3, 1);
    ParameterLayout()->addWidget(panel);
}
