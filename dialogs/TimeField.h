#pragma once
// The time entry of the block dialogs: a label, a masked edit, a unit and, where a block
// may wait for ever, an infinity box. Times live in the record as counts of 5 ms (or that
// count divided by 20 or 4); the user types seconds or milliseconds with "." as decimal
// separator whatever the locale, read exactly, so 0.0125 s is 2.5 counts and rounds to 3.
#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class QCheckBox;
class QLabel;
class QLineEdit;

// Units shown per count as an exact fraction.
struct TimeScale {
    std::int64_t numerator = 1;
    std::int64_t denominator = 200;
    double Value() const { return static_cast<double>(numerator) / static_cast<double>(denominator); }
};
inline constexpr TimeScale kSecondsPerCount{1, 200};     // 0.005 s
inline constexpr TimeScale kMillisecondsPerCount{5, 1};  // 5 ms
inline constexpr TimeScale kWholeSeconds{1, 1};          // the door-lock time of type 104

// A decimal number read exactly: mantissa / 10^decimals.
struct DecimalValue {
    std::int64_t mantissa = 0;
    int decimals = 0;
};
// Digits with at most one ".", blanks anywhere skipped; none for anything else or for more
// than 15 digits. An empty text reads as 0.
std::optional<DecimalValue> ParseDecimal(std::string_view text);
// Truncation of value / scale + 0.5.
std::int64_t CountsOf(const DecimalValue& value, TimeScale scale);
// counts x scale with `precision` decimals (half away from zero), right-aligned to `width`.
std::string FormatCounts(std::int64_t counts, TimeScale scale, int precision, int width);
// minimum x scale - 0.01 x scale <= value <= maximum x scale + 0.01 x scale.
bool WithinScaledLimits(const DecimalValue& value, std::int64_t minimum, std::int64_t maximum, TimeScale scale);

struct TimeFieldSpec {
    TimeScale scale = kSecondsPerCount;
    int precision = 3;
    int width = 7;                  // the edit's maximum length, the field width of the text
    QString mask = QStringLiteral("999.999;1;_");
    QString unit = QStringLiteral("s");
    int storageDivisor = 1;         // 20 for units of 100 ms, 4 for units of 20 ms
    bool offersInfinity = false;    // 0xFFFF in the record means infinite
    bool raiseToMinimum = true;     // a stored time below the minimum shows as the minimum
    bool scaledTolerance = false;   // a typed value may lie 0.01 x scale outside the limits
};

// The component names of a time field's controls.
struct TimeFieldNames {
    QString label = QStringLiteral("DELAYDLG_Label1");
    QString edit = QStringLiteral("DELAYDLG_ME_DELAY");
    QString unit = QStringLiteral("DELAYDLG_Label2");
    QString infinite;               // empty: no infinity box
};

class TimeField : public QWidget {
    Q_OBJECT
public:
    static constexpr std::uint32_t kInfinite = 0xFFFF;

    TimeField(const TimeFieldSpec& spec, const TimeFieldNames& names, QWidget* parent = nullptr);

    QLabel* Label() const { return label_; }
    QLineEdit* Edit() const { return edit_; }
    QLabel* Unit() const { return unit_; }
    QCheckBox* Infinite() const { return infinite_; }

    const TimeFieldSpec& Spec() const { return spec_; }
    void SetSpec(const TimeFieldSpec& spec);
    // Limits and default in counts of 5 ms (the catalogue's values).
    void SetLimits(std::int64_t minimum, std::int64_t maximum);
    std::int64_t Minimum() const { return minimum_; }
    std::int64_t Maximum() const { return maximum_; }

    // Counts raised to the minimum when the field is set to raise them (raiseToMinimum).
    std::int64_t Raised(std::int64_t counts) const;
    // Shows a record value (counts divided by the storage divisor, or 0xFFFF).
    void ShowStored(std::uint32_t stored);
    void ShowCounts(std::int64_t counts);
    void Clear();
    bool IsInfinite() const;
    // Ticks or unticks the infinity box; ticked empties and disables the edit, unticked
    // enables it and shows the value last given to ShowStored.
    void SetInfinite(bool infinite);

    // What the edit says, in counts (0 for an empty text); none when it is no number.
    struct Entry {
        bool infinite = false;
        std::optional<DecimalValue> value;  // the typed number, none for infinite or bad text
        std::int64_t counts = 0;
        bool readable = true;
    };
    Entry Read() const;
    // The entry lies within the limits (an infinite entry always does).
    bool Accepts(const Entry& entry) const;
    // The record value of an entry: counts / storage divisor, or 0xFFFF.
    std::uint32_t StoredValue(const Entry& entry) const;
    // A limit in counts, formatted as the edit shows times.
    QString FormatLimit(std::int64_t counts) const;
    // "%s!\n%s\n%s:\t%s %s ... %s %s" of the "TEXT_003" text, the label's caption, the
    // "TEXT_004" text and the two limits with the unit after each.
    QString RangeMessage() const;

private:
    TimeFieldSpec spec_;
    QLabel* label_;
    QLineEdit* edit_;
    QLabel* unit_;
    QCheckBox* infinite_ = nullptr;
    std::int64_t minimum_ = 0;
    std::int64_t maximum_ = 0;
    std::uint32_t shown_ = 0;
};
