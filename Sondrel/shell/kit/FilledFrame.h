#pragma once

#include <QWidget>

namespace Sondrel {

// A rounded rectangle filled with one of the theme's named colours and outlined in the separator
// colour: the background of cards and option rows. It follows the palette it is shown in.
class FilledFrame final : public QWidget {
public:
    FilledFrame(double radius, const char* fill, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double radius_;
    const char* fill_;
};

} // namespace Sondrel
