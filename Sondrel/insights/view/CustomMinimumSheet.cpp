/*
 * Reads a size typed in megabytes and hands it on in bytes. One function, parse, decides what
 * counts as valid: the text field runs it on each change to enable or disable the Set button, and
 * set() runs it again to get the value. A valid value goes to the callback first, and then the
 * dialog closes as accepted.
 */
#include "Sondrel/insights/view/CustomMinimumSheet.h"

#include <charconv>
#include <limits>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Sondrel/shell/kit/SecondaryLabel.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/style/Typography.h"

namespace Sondrel {

namespace {

constexpr uint64_t bytesPerMegabyte = 1'000'000;

// Other white space, such as a line break or a no-break space, is not trimmed and so fails the
// digit test in parse.
bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

} // namespace

// Works in three steps: trim, check each character, then convert. " +25 " becomes "+25", then 25,
// and returns 25,000,000.
std::optional<uint64_t> CustomMinimumSheet::parse(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text[start])) ++start;
    while (end > start && isBlank(text[end - 1])) --end;
    if (start == end) return std::nullopt;
    // Only ASCII survives this test, so the Latin-1 form is the text itself.
    const QByteArray bytes = text.mid(start, end - start).toLatin1();
    for (qsizetype index = 0; index < text.mid(start, end - start).size(); ++index) {
        const QChar c = text[start + index];
        // A sign counts only as the first character, so "+-5" and "5-" are turned away here. A
        // leading minus does pass, and "-5" is refused further down for not being above 0.
        const bool sign = index == 0 && (c == QLatin1Char('+') || c == QLatin1Char('-'));
        if (!sign && !(c >= QLatin1Char('0') && c <= QLatin1Char('9'))) return std::nullopt;
    }
    const char* first = bytes.constData();
    const char* last = first + bytes.size();
    if (*first == '+') ++first; // from_chars takes no "+"
    // Catches a sign with no digits after it.
    if (first == last || (*first == '-' && first + 1 == last)) return std::nullopt;
    int64_t megabytes = 0;
    const auto [stop, error] = std::from_chars(first, last, megabytes);
    // A number too long for int64_t comes back as an error from from_chars. The test for values
    // above 0 also makes the casts to uint64_t below keep the value.
    if (error != std::errc() || stop != last || megabytes <= 0) return std::nullopt;
    // A count whose bytes do not fit would wrap round to a small minimum.
    if (uint64_t(megabytes) > std::numeric_limits<uint64_t>::max() / bytesPerMegabyte) return std::nullopt;
    // The largest count that gets here is 18,446,744,073,709, whose product still fits in 64 bits.
    return uint64_t(megabytes) * bytesPerMegabyte;
}

CustomMinimumSheet::CustomMinimumSheet(uint64_t current, std::function<void(uint64_t)> onSet, QWidget* parent)
    : QDialog(parent), onSet_(std::move(onSet)) {
    setObjectName(QStringLiteral("customMinimum"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(300);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(12);

    auto* title = new QLabel(tr("Minimum size for duplicates"), this);
    title->setFont(Typography::heading());
    column->addWidget(title);

    auto* sizeRow = new QHBoxLayout;
    sizeRow->setSpacing(6);
    // Whole division drops the rest, so 2,500,000 bytes opens as 2. A minimum below 1,000,000
    // opens as 0, which parse refuses, so Set starts disabled.
    field_ = new QLineEdit(QString::number(current / bytesPerMegabyte), this);
    field_->setObjectName(QStringLiteral("customMinimumField"));
    field_->setAccessibleName(QStringLiteral("customMinimumField"));
    field_->setPlaceholderText(tr("Size"));
    field_->setFixedWidth(90);
    sizeRow->addWidget(field_);
    auto* unit = new QLabel(QStringLiteral("MB"), this);
    followSecondaryColour(unit);
    sizeRow->addWidget(unit);
    sizeRow->addStretch(1);
    column->addLayout(sizeRow);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancel_ = new QPushButton(tr("Cancel"), this);
    // A push button in a dialog is otherwise auto-default and would take over the Enter key while
    // it has the focus.
    cancel_->setAutoDefault(false);
    set_ = new QPushButton(tr("Set"), this);
    set_->setDefault(true);
    buttons->addWidget(cancel_);
    buttons->addWidget(set_);
    column->addLayout(buttons);

    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(set_, &QPushButton::clicked, this, &CustomMinimumSheet::set);
    // Called once by hand below, since the text given to the field's constructor came before the
    // connection and sent no signal.
    const auto follow = [this] { set_->setEnabled(parse(field_->text()).has_value()); };
    connect(field_, &QLineEdit::textChanged, this, follow);
    follow();
}

// An empty callback is allowed; the dialog then just closes.
void CustomMinimumSheet::set() {
    const std::optional<uint64_t> bytes = parse(field_->text());
    if (!bytes) return;
    if (onSet_) onSet_(*bytes);
    accept();
}

} // namespace Sondrel
