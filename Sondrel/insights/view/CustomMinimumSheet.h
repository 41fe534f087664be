#pragma once

#include <cstdint>
#include <optional>

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace Sondrel {

// The sheet that takes a minimum size for duplicates in whole megabytes: "Set" stores it through
// `onSet`, "Cancel" or Escape change nothing. It opens reading the current minimum in MB.
class CustomMinimumSheet final : public QDialog {
    Q_OBJECT

public:
    CustomMinimumSheet(uint64_t current, std::function<void(uint64_t)> onSet, QWidget* parent = nullptr);

    // Whole megabytes of 1,000,000 bytes: spaces and tabs trimmed, an optional sign and ASCII digits
    // only, above 0, and small enough that the bytes fit in 64 bits; nothing otherwise.
    static std::optional<uint64_t> parse(const QString& text);

    QLineEdit& field() const { return *field_; }
    QPushButton& setButton() const { return *set_; }
    QPushButton& cancelButton() const { return *cancel_; }

private:
    void set();

    std::function<void(uint64_t)> onSet_;
    QLineEdit* field_ = nullptr;
    QPushButton* set_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace Sondrel
