#pragma once

#include <span>
#include <string_view>

#include <QColor>
#include <QPalette>

namespace Sondrel {

// The application's colours, one table in light and dark. Screens draw with these and never name a
// colour of their own. A Theme is a small value made from a palette: dark when the palette's window
// colour is dark (Qt 6.4 has no colour-scheme query), so a forced or changed appearance is a new
// palette and the next Theme follows it. Make it on the GUI thread (current() or from a widget's
// palette) and hand the value to code that draws elsewhere.
class Theme {
public:
    // A colour of the table by its name ("card", "categoryDeveloper", …), in both appearances.
    struct NamedColor {
        std::string_view name;
        QRgb light;
        QRgb dark;
    };

    explicit Theme(const QPalette& palette);
    // From the application's palette; GUI thread.
    static Theme current();
    static bool isDark(const QPalette& palette);

    bool dark() const { return dark_; }

    // The system's own colours, as the palette gives them.
    QColor windowBackground() const { return windowBackground_; }
    QColor separator() const { return separator_; }
    QColor label() const { return label_; }

    QColor sidebar() const { return named("sidebar"); }
    QColor secondary() const { return named("secondary"); }
    QColor field() const { return named("field"); }
    QColor card() const { return named("card"); }
    QColor rowHover() const { return named("rowHover"); }
    QColor tagSafe() const { return named("tagSafe"); }
    QColor tagReview() const { return named("tagReview"); }
    QColor tagCloud() const { return named("tagCloud"); }

    // A colour of the table in this theme's appearance; an invalid colour for a name the table lacks.
    QColor named(std::string_view name) const;
    // Every named colour, the eight category colours ("categoryDeveloper" …) included.
    static std::span<const NamedColor> table();

    // The contrast of two colours as text and fill are judged: 1 (none) to 21 (black on white).
    static double contrastRatio(const QColor& first, const QColor& second);
    // The application's own light or dark palette, set when a launch forces an appearance and used by
    // the screenshots, so both appearances look the same on every desktop.
    static QPalette appearancePalette(bool dark);

private:
    bool dark_ = false;
    QColor windowBackground_;
    QColor separator_;
    QColor label_;
};

} // namespace Sondrel
