// Control events as the forms expect them, the edit-mask conversion and the code page of
// names in the image.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>

#include <gtest/gtest.h>

#include "Controls.h"
#include "Cp1252.h"

using namespace vistel::ui;

namespace {

TEST(ControlsTest, CheckingByCodeClicksOnce)
{
    QWidget group;
    auto* a = new QRadioButton(QStringLiteral("A"), &group);
    auto* b = new QRadioButton(QStringLiteral("B"), &group);
    a->setChecked(true);
    int clicksA = 0, clicksB = 0;
    OnClick(a, [&] { ++clicksA; });
    OnClick(b, [&] { ++clicksB; });

    SetCheckedByCode(b, true);
    EXPECT_TRUE(b->isChecked());
    EXPECT_FALSE(a->isChecked());
    EXPECT_EQ(clicksB, 1);
    EXPECT_EQ(clicksA, 0);  // the button it unchecked does not click
    SetCheckedByCode(b, true);
    EXPECT_EQ(clicksB, 1);  // already checked

    // Even a disabled button clicks when code checks it.
    a->setEnabled(false);
    SetCheckedByCode(a, true);
    EXPECT_EQ(clicksA, 1);
    // Unchecking the checked one leaves none checked, without a click.
    SetCheckedByCode(a, false);
    EXPECT_FALSE(a->isChecked() || b->isChecked());
    EXPECT_EQ(clicksA, 1);
    // Plain setChecked is no click at all.
    b->setChecked(true);
    EXPECT_EQ(clicksB, 1);

    QCheckBox box;
    int boxClicks = 0;
    OnClick(&box, [&] { ++boxClicks; });
    SetCheckedByCode(&box, true);
    SetCheckedByCode(&box, true);
    SetCheckedByCode(&box, false);
    EXPECT_EQ(boxClicks, 2);
}

TEST(ControlsTest, ListAndEditHandlersRunForTheUserOnly)
{
    QComboBox combo;
    combo.addItems({QStringLiteral("1"), QStringLiteral("2")});
    int changes = 0;
    OnUserSelect(&combo, [&] { ++changes; });
    combo.setCurrentIndex(1);
    combo.clear();
    combo.addItem(QStringLiteral("3"));
    EXPECT_EQ(changes, 0);
    emit combo.activated(0);
    EXPECT_EQ(changes, 1);

    QLineEdit edit;
    int edits = 0;
    OnUserEdit(&edit, [&] { ++edits; });
    edit.setText(QStringLiteral("code"));
    EXPECT_EQ(edits, 0);
    emit edit.textEdited(QStringLiteral("typed"));
    EXPECT_EQ(edits, 1);
}

TEST(ControlsTest, FormMasksBecomeQtMasks)
{
    struct Case {
        const char* form;
        bool hex;
        const char* qt;
        bool keeps;
        int length;
    };
    const Case cases[] = {
        {"999.999;1;_", false, "000.000;_", true, 7},
        {"99.9;1;_", false, "00.0;_", true, 4},
        {"9999;1;_", false, "0000;_", true, 4},
        {"9.99;2;_", false, "0.00;_", true, 4},
        {"00:00;0; ", false, "99:99; ", false, 5},
        {"AAAA;1;_", true, "HHHH;_", true, 4},
        {"AAaa;1;_", false, "NNnn;_", true, 4},
        {"!>LLL;1;_", false, ">AAA;_", true, 3},
        {"C\\9_c;1;*", false, "X\\9 x;*", true, 4},
        {"", false, "", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        const EditMask mask = ConvertEditMask(QString::fromLatin1(c.form), c.hex);
        EXPECT_EQ(mask.inputMask, QString::fromLatin1(c.qt));
        EXPECT_EQ(mask.keepsLiterals, c.keeps);
        EXPECT_EQ(mask.length, c.length);
    }
    // The converted mask takes digits where the form mask did, and "." stays a literal.
    QLineEdit edit;
    SetEditMask(&edit, QStringLiteral("999.999;1;_"));
    edit.setText(QStringLiteral("  1.235"));
    EXPECT_EQ(edit.text().remove(QLatin1Char(' ')), QStringLiteral("1.235"));
    edit.setText(QStringLiteral("abc.def"));
    EXPECT_EQ(edit.text().remove(QLatin1Char(' ')), QStringLiteral("."));
}

TEST(Cp1252Test, NamesKeepTheirBytes)
{
    const std::string bytes = "T\xFCr \x80 \x84x\x93 \xDF";
    const QString text = FromCp1252(bytes);
    EXPECT_EQ(text, QString::fromUtf8("Tür € „x“ ß"));
    EXPECT_EQ(ToCp1252(text), bytes);
    // Up to the first zero or the field's end.
    const char field[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(FromCp1252(field, 3), QStringLiteral("abc"));
    EXPECT_EQ(FromCp1252(std::string("ab\0cd", 5)), QStringLiteral("ab"));
    // Unassigned bytes and characters without a byte.
    EXPECT_EQ(FromCp1252(std::string("\x81")), QString(QChar(0xFFFD)));
    EXPECT_FALSE(ToCp1252(QString::fromUtf8("Ω")).has_value());

    QLineEdit edit;
    edit.setValidator(new Cp1252Validator(&edit));
    edit.insert(QString::fromUtf8("Grün"));
    edit.insert(QString::fromUtf8("→"));
    EXPECT_EQ(edit.text(), QString::fromUtf8("Grün"));
}

}  // namespace
