// The time field: exact reading of what the user types, whatever the locale, the rounding
// to counts of 5 ms, and how a record value is shown and stored.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <clocale>

#include "TimeField.h"

namespace {

class TimeFieldTest : public ::testing::Test {
protected:
    // German number formats: "," is their decimal separator; the field must not care.
    void SetUp() override
    {
        previous = QLocale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        std::setlocale(LC_ALL, "de_DE.UTF-8");
    }
    void TearDown() override
    {
        QLocale::setDefault(previous);
        std::setlocale(LC_ALL, "C");
    }
    QLocale previous;
};

TEST_F(TimeFieldTest, TypedValuesRoundToTheNearestCount)
{
    struct Case {
        const char* text;
        TimeScale scale;
        long long counts;  // -1: not a number
    };
    const Case cases[] = {
        {"1.234", kSecondsPerCount, 247},    // 246.8 + 0.5
        {"1.3", kSecondsPerCount, 260},
        {"1.5", kSecondsPerCount, 300},
        {"0.0024", kSecondsPerCount, 0},
        {"0.0025", kSecondsPerCount, 1},     // exactly half a count rounds up
        {"0.0026", kSecondsPerCount, 1},
        {"0.0124", kSecondsPerCount, 2},
        {"0.0125", kSecondsPerCount, 3},     // 2.5 counts; binary floating point gives 2
        {"0.0126", kSecondsPerCount, 3},
        {"0.002", kSecondsPerCount, 0},
        {"0.003", kSecondsPerCount, 1},
        {"  1.235", kSecondsPerCount, 247},  // blanks of the mask
        {"1 5 0 . 0", kSecondsPerCount, 30000},
        {"", kSecondsPerCount, 0},
        {".5", kSecondsPerCount, 100},
        {"327.675", kSecondsPerCount, 65535},
        {"53", kMillisecondsPerCount, 11},   // 10.6 + 0.5
        {"52", kMillisecondsPerCount, 10},
        {"7.5", kMillisecondsPerCount, 2},
        {"12", kWholeSeconds, 12},
        {"1,5", kSecondsPerCount, -1},       // the German separator is no separator here
        {"1.2.3", kSecondsPerCount, -1},
        {"-1", kSecondsPerCount, -1},
        {"1e3", kSecondsPerCount, -1},
        {"1234567890123456", kSecondsPerCount, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto value = ParseDecimal(c.text);
        if (c.counts < 0) {
            EXPECT_FALSE(value.has_value());
            continue;
        }
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(CountsOf(*value, c.scale), c.counts);
    }
}

TEST_F(TimeFieldTest, CountsAreShownWithPointAndWidth)
{
    struct Case {
        long long counts;
        TimeScale scale;
        int precision;
        int width;
        const char* text;
    };
    const Case cases[] = {
        {247, kSecondsPerCount, 3, 7, "  1.235"},
        {11, kMillisecondsPerCount, 0, 4, "  55"},
        {30000, kSecondsPerCount, 3, 7, "150.000"},
        {13, kSecondsPerCount, 1, 4, " 0.1"},   // 0.065 rounds half up
        {260, kSecondsPerCount, 1, 4, " 1.3"},
        {0, kSecondsPerCount, 2, 4, "0.00"},
        {500, kSecondsPerCount, 2, 4, "2.50"},
        {12, kWholeSeconds, 0, 3, " 12"},
        {65535, kSecondsPerCount, 3, 4, "327.675"},  // wider than the field: not cut
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatCounts(c.counts, c.scale, c.precision, c.width), c.text) << c.counts;
}

TEST_F(TimeFieldTest, TypedValuesMayLieAHundredthOfACountOutside)
{
    const TimeScale s = kMillisecondsPerCount;
    EXPECT_TRUE(WithinScaledLimits(*ParseDecimal("10"), 2, 100, s));
    EXPECT_TRUE(WithinScaledLimits(*ParseDecimal("9.95"), 2, 100, s));   // 2 x 5 - 0.05
    EXPECT_FALSE(WithinScaledLimits(*ParseDecimal("9.94"), 2, 100, s));
    EXPECT_TRUE(WithinScaledLimits(*ParseDecimal("500.05"), 2, 100, s));
    EXPECT_FALSE(WithinScaledLimits(*ParseDecimal("500.06"), 2, 100, s));
}

TEST_F(TimeFieldTest, FieldShowsStoresAndChecksRecordValues)
{
    TimeFieldSpec spec;  // seconds, 3 decimals, "999.999;1;_"
    TimeFieldNames names;
    names.infinite = QStringLiteral("CB_ZEIT_UNENDLICH");
    spec.offersInfinity = true;
    TimeField field(spec, names);
    field.SetLimits(20, 1000);
    EXPECT_EQ(field.Edit()->objectName(), QStringLiteral("DELAYDLG_ME_DELAY"));
    EXPECT_EQ(field.Unit()->text(), QStringLiteral("s"));

    field.ShowStored(247);
    EXPECT_EQ(field.Edit()->text().trimmed(), QStringLiteral("1.235"));
    TimeField::Entry entry = field.Read();
    EXPECT_EQ(entry.counts, 247);
    EXPECT_TRUE(field.Accepts(entry));
    EXPECT_EQ(field.StoredValue(entry), 247u);

    // Below the minimum it shows, and so stores, the minimum.
    field.ShowStored(3);
    EXPECT_EQ(field.Read().counts, 20);

    // Typed through the mask, with the mask's blanks where nothing was typed.
    field.Edit()->clear();
    field.Edit()->setCursorPosition(0);
    field.Edit()->insert(QStringLiteral("6.0"));
    entry = field.Read();
    EXPECT_TRUE(entry.readable) << field.Edit()->text().toStdString();
    EXPECT_EQ(entry.counts, 1200);
    EXPECT_FALSE(field.Accepts(entry));
    field.Edit()->setText(QStringLiteral("  0.050"));
    EXPECT_FALSE(field.Accepts(field.Read()));  // 10 counts
    field.Edit()->setText(QStringLiteral("  0.100"));
    EXPECT_TRUE(field.Accepts(field.Read()));

    // Infinity: 0xFFFF, no range check; unticked the edit shows the stored value again.
    field.ShowStored(400);
    field.Infinite()->click();
    EXPECT_FALSE(field.Edit()->isEnabled());
    EXPECT_FALSE(field.Edit()->text().contains(QRegularExpression(QStringLiteral("[0-9]"))));
    entry = field.Read();
    EXPECT_TRUE(entry.infinite);
    EXPECT_TRUE(field.Accepts(entry));
    EXPECT_EQ(field.StoredValue(entry), 0xFFFFu);
    field.Infinite()->click();
    EXPECT_TRUE(field.Edit()->isEnabled());
    EXPECT_EQ(field.Read().counts, 400);
    field.ShowStored(0xFFFF);
    EXPECT_EQ(field.Read().counts, 0);

    EXPECT_EQ(field.FormatLimit(20), QStringLiteral("  0.100"));
    field.Label()->setText(QStringLiteral("Pulslänge:"));
    EXPECT_EQ(field.RangeMessage(), QStringLiteral("TEXT_003!\nPulslänge:\nTEXT_004:\t  0.100 s ...   5.000 s"));
}

TEST_F(TimeFieldTest, CoarserRecordUnitsTruncate)
{
    TimeFieldSpec spec;
    spec.precision = 1;
    spec.width = 4;
    spec.mask = QStringLiteral("99.9;1;_");
    spec.storageDivisor = 20;  // units of 100 ms
    TimeField field(spec, TimeFieldNames{});
    field.SetLimits(100, 2000);
    field.ShowStored(13);      // 1.3 s
    EXPECT_EQ(field.Edit()->text().trimmed(), QStringLiteral("1.3"));
    EXPECT_EQ(field.StoredValue(field.Read()), 13u);
    field.Edit()->setText(QStringLiteral(" 1.3"));
    EXPECT_EQ(field.Read().counts, 260);
    field.ShowStored(2);       // 0.2 s below the minimum of 0.5 s
    EXPECT_EQ(field.Edit()->text().trimmed(), QStringLiteral("0.5"));

    spec.storageDivisor = 4;   // units of 20 ms
    spec.raiseToMinimum = false;
    field.SetSpec(spec);
    TimeField::Entry entry;
    entry.counts = 503;
    EXPECT_EQ(field.StoredValue(entry), 125u);
    field.ShowStored(20);      // 0.4 s, shown although below the minimum
    EXPECT_EQ(field.Read().counts, 80);
}

}  // namespace
