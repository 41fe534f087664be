#pragma once

#include <functional>
#include <optional>

#include <QWidget>

class QVBoxLayout;

namespace Sondrel {

// The band over the detail column that reports work behind the screen: the scan line (a button that
// brings the scanning screen back) and the opening line of a saved scan, closed by a divider.
class TopStrip : public QWidget {
    Q_OBJECT

public:
    struct Lines {
        // A scan runs behind another screen; its status, empty when the model gives none.
        bool scanning = false;
        QString scanStatus;
        std::optional<QString> opening;
        bool operator==(const Lines&) const = default;
    };

    explicit TopStrip(std::function<void()> onShowScan, QWidget* parent = nullptr);

    void setLines(const Lines& lines);
    const Lines& lines() const { return lines_; }

private:
    void rebuild();

    std::function<void()> onShowScan_;
    Lines lines_;
    QVBoxLayout* layout_;
};

} // namespace Sondrel
