#pragma once

#include <memory>
#include <optional>

#include <QString>

namespace Sondrel {

// The one-line detail of a listed item, or none. Read like an optional text; the text is kept out of line
// because lists hold millions of rows and only a few short lists have details, so a row without one pays
// one pointer instead of a whole optional text.
class RowDetail {
public:
    RowDetail() = default;
    RowDetail(std::nullopt_t) {} // NOLINT(google-explicit-constructor)
    RowDetail(QString text) : text_(std::make_unique<QString>(std::move(text))) {} // NOLINT(google-explicit-constructor)
    RowDetail(std::optional<QString> text); // NOLINT(google-explicit-constructor)
    RowDetail(const RowDetail& other);
    RowDetail(RowDetail&&) noexcept = default;
    RowDetail& operator=(const RowDetail& other);
    RowDetail& operator=(RowDetail&&) noexcept = default;
    ~RowDetail() = default;

    bool has_value() const { return text_ != nullptr; }
    explicit operator bool() const { return has_value(); }
    const QString& operator*() const { return *text_; }
    const QString* operator->() const { return text_.get(); }
    QString value_or(const QString& fallback) const { return text_ ? *text_ : fallback; }
    std::optional<QString> toOptional() const;
    void reset() { text_.reset(); }

    friend bool operator==(const RowDetail& left, const RowDetail& right);
    friend bool operator==(const RowDetail& left, const std::optional<QString>& right);

private:
    std::unique_ptr<QString> text_;
};

} // namespace Sondrel
