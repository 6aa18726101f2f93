/*
 * Converts between typed decimal times and whole counts of a scale, and wraps that conversion in
 * an edit field with an optional infinity box. The free functions work in integers throughout, so
 * no binary floating-point error can shift a value across a rounding step or limit. On the way in,
 * Read parses the text and rounds it to counts, Accepts checks the result and StoredValue turns it
 * into the stored number. On the way out, ShowStored multiplies by the storage divisor and formats
 * the counts. SetSpec and SetLimits have to come before showing or checking a value.
 */
#include "TimeField.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "Controls.h"
#include "DialogHost.h"

namespace {

// Fifteen digits stay far below the 64-bit limit, so the mantissa cannot overflow; leading zeros
// count too.
constexpr int kMaxDigits = 15;

// Gives 1 for zero or a negative n; the result fits 64 bits up to n = 18.
std::int64_t Pow10(int n)
{
    std::int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

}  // namespace

// Keeps the number exact as mantissa and decimal places: "12.345" becomes 12345 with 3 decimals.
// Blanks are skipped wherever they stand, because the edit mask leaves them in unfilled places.
// Empty text therefore reads as 0, not as an error, while a sign, a comma or a second point makes
// the text unreadable.
std::optional<DecimalValue> ParseDecimal(std::string_view text)
{
    DecimalValue value;
    bool point = false;
    int digits = 0;
    for (char c : text) {
        if (c == ' ' || c == '\t')
            continue;
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9')
            return std::nullopt;
        if (++digits > kMaxDigits)
            return std::nullopt;
        value.mantissa = value.mantissa * 10 + (c - '0');
        if (point)
            ++value.decimals;
    }
    return value;
}

std::int64_t CountsOf(const DecimalValue& value, TimeScale scale)
{
    // floor(m / 10^k / (num / den) + 1/2) = floor((2 m den + num 10^k) / (2 num 10^k))
    const __int128 p = Pow10(value.decimals);
    // With a scale of 1/200, "1.003" gives n = 2 x 1003 x 200 + 1000 = 402200 and d = 2000, hence
    // 201 counts for the exact 200.6. Halves round up.
    const __int128 n = 2 * static_cast<__int128>(value.mantissa) * scale.denominator + scale.numerator * p;
    const __int128 d = 2 * static_cast<__int128>(scale.numerator) * p;
    const __int128 q = n / d;
    // Saturates, so a huge entry still fails an upper limit check instead of wrapping into the
    // valid range.
    return q > INT64_MAX ? INT64_MAX : static_cast<std::int64_t>(q);
}

std::string FormatCounts(std::int64_t counts, TimeScale scale, int precision, int width)
{
    // counts x num / den in units of 10^-precision, rounded half away from zero.
    const bool negative = counts < 0;
    // Widening before the negation keeps the smallest 64-bit value from overflowing.
    const __int128 c = negative ? -static_cast<__int128>(counts) : counts;
    // Adding one denominator to the doubled value rounds to nearest: 201 counts at 1/200 and
    // precision 3 give 402200 / 400 = 1005 units, shown as 1.005.
    const __int128 n = 2 * c * scale.numerator * Pow10(precision) + scale.denominator;
    const __int128 units = n / (2 * static_cast<__int128>(scale.denominator));
    std::string digits;
    __int128 u = units;
    // The loop runs at least once, so zero still yields a digit.
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(u % 10)));
        u /= 10;
    } while (u != 0);
    // Ensures a digit before the point: 5 units at precision 3 become "0005" and then "0.005".
    while (static_cast<int>(digits.size()) <= precision)
        digits.insert(digits.begin(), '0');
    std::string text = precision > 0 ? digits.substr(0, digits.size() - static_cast<std::size_t>(precision)) + "." +
                                           digits.substr(digits.size() - static_cast<std::size_t>(precision))
                                     : digits;
    if (negative)
        text.insert(text.begin(), '-');
    // Pads on the left only; a text longer than the width is kept whole, and a minus sign counts
    // towards the width.
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    return text;
}

// Checks the typed value before rounding, with a tolerance of a hundredth of a count. At 1/200 and
// a minimum of 200 counts, "0.999" is 199.8 counts and fails, although CountsOf rounds it to 200.
bool WithinScaledLimits(const DecimalValue& value, std::int64_t minimum, std::int64_t maximum, TimeScale scale)
{
    // value / scale x 100 against 100 x limit -/+ 1, all in integers.
    const __int128 p = Pow10(value.decimals);
    const __int128 lhs = static_cast<__int128>(value.mantissa) * scale.denominator * 100;
    const __int128 unit = static_cast<__int128>(scale.numerator) * p;
    return lhs >= (100 * static_cast<__int128>(minimum) - 1) * unit &&
           lhs <= (100 * static_cast<__int128>(maximum) + 1) * unit;
}

TimeField::TimeField(const TimeFieldSpec& spec, const TimeFieldNames& names, QWidget* parent) : QWidget(parent)
{
    setObjectName(names.edit + QStringLiteral("_Field"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    label_ = new QLabel(this);
    label_->setObjectName(names.label);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(names.edit);
    unit_ = new QLabel(this);
    unit_->setObjectName(names.unit);
    label_->setBuddy(edit_);
    row->addWidget(label_, 1);
    row->addWidget(edit_);
    row->addWidget(unit_);
    if (!names.infinite.isEmpty()) {
        infinite_ = new QCheckBox(this);
        infinite_->setObjectName(names.infinite);
        infinite_->setText(QString(QChar(0x221E)));  // the infinity sign
        row->addWidget(infinite_);
        vistel::ui::OnClick(infinite_, [this] { SetInfinite(infinite_->isChecked()); });
    }
    SetSpec(spec);
}

void TimeField::SetSpec(const TimeFieldSpec& spec)
{
    spec_ = spec;
    // StoredValue divides by this number, so zero must not get through.
    if (spec_.storageDivisor < 1)
        spec_.storageDivisor = 1;
    // Blanks stand for the leading places of a right-aligned number, as the form shows it.
    const QString mask = vistel::ui::ConvertEditMask(spec_.mask).inputMask;
    edit_->setInputMask(mask.isEmpty() ? QString() : mask.left(mask.size() - 1) + QLatin1Char(' '));
    unit_->setText(spec_.unit);
    edit_->setFixedWidth(edit_->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (spec_.width + 2) + 8);
    if (infinite_ != nullptr)
        infinite_->setVisible(spec_.offersInfinity);
}

// Does not redraw: a value already shown is not raised to a new minimum until it is shown again.
void TimeField::SetLimits(std::int64_t minimum, std::int64_t maximum)
{
    minimum_ = minimum;
    maximum_ = maximum;
}

std::int64_t TimeField::Raised(std::int64_t counts) const
{
    return spec_.raiseToMinimum && counts < minimum_ ? minimum_ : counts;
}

void TimeField::ShowStored(std::uint32_t stored)
{
    // Remembered as stored, before any raising, so that SetInfinite can show it again after the
    // box is unticked.
    shown_ = stored;
    if (spec_.offersInfinity && stored == kInfinite) {
        // An infinite time shows as 0 once the box is unticked.
        ShowCounts(0);
        return;
    }
    ShowCounts(Raised(static_cast<std::int64_t>(stored) * spec_.storageDivisor));
}

void TimeField::ShowCounts(std::int64_t counts)
{
    edit_->setText(FormatLimit(counts));
}

void TimeField::Clear() { edit_->clear(); }

bool TimeField::IsInfinite() const
{
    // Without the offer, a ticked box is ignored and the text counts, just as ShowStored then
    // treats kInfinite as an ordinary number.
    return spec_.offersInfinity && infinite_ != nullptr && infinite_->isChecked();
}

void TimeField::SetInfinite(bool infinite)
{
    if (infinite_ == nullptr)
        return;
    infinite_->setChecked(infinite);
    if (infinite) {
        edit_->clear();
        edit_->setEnabled(false);
    } else {
        edit_->setEnabled(true);
        // Brings back the last value given to ShowStored; text typed since then is overwritten,
        // even if the box was not ticked before.
        ShowStored(shown_);
    }
}

TimeField::Entry TimeField::Read() const
{
    Entry entry;
    if (IsInfinite()) {
        entry.infinite = true;
        entry.counts = kInfinite;
        return entry;
    }
    const std::string bytes = edit_->text().toStdString();
    entry.value = ParseDecimal(bytes);
    entry.readable = entry.value.has_value();
    // Unreadable text also gives 0 counts, so callers must look at readable before they use
    // counts.
    entry.counts = entry.value ? CountsOf(*entry.value, spec_.scale) : 0;
    return entry;
}

bool TimeField::Accepts(const Entry& entry) const
{
    if (entry.infinite)
        return true;
    if (!entry.readable)
        return false;
    if (entry.counts < minimum_ || entry.counts > maximum_)
        return false;
    // The rounded counts have already passed here; the stricter check on the typed value applies
    // only where the spec asks for it.
    return !spec_.scaledTolerance || !entry.value || WithinScaledLimits(*entry.value, minimum_, maximum_, spec_.scale);
}

std::uint32_t TimeField::StoredValue(const Entry& entry) const
{
    if (entry.infinite)
        return kInfinite;
    // Division drops the remainder: with a divisor of 2, 5 counts are stored as 2 and shown again
    // as 4.
    return static_cast<std::uint32_t>(entry.counts / spec_.storageDivisor);
}

QString TimeField::FormatLimit(std::int64_t counts) const
{
    return QString::fromStdString(FormatCounts(counts, spec_.scale, spec_.precision, spec_.width));
}

// Formats the limits like the field's own content, so the message shows them with the precision
// the user types.
QString TimeField::RangeMessage() const
{
    return QStringLiteral("%1!\n%2\n%3:\t%4 %5 ... %6 %7")
        .arg(DialogText("TEXT_003"), label_->text(), DialogText("TEXT_004"), FormatLimit(minimum_),
             unit_->text(), FormatLimit(maximum_), unit_->text());
}
