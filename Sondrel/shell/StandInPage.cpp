/*
 * Builds a centred placeholder column once, in the constructor, and afterwards only answers header
 * queries and watches for the first paint.
 */
#include "Sondrel/shell/StandInPage.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "Sondrel/shell/Theme.h"
#include "Sondrel/shell/Typography.h"

namespace Sondrel {

StandInPage::StandInPage(QString name, QString identifier, QString title, std::vector<Button> buttons,
                         std::function<void()> onDrawn, QWidget* parent)
    : QWidget(parent), title_(std::move(title)), onDrawn_(std::move(onDrawn)) {
    if (!identifier.isEmpty()) setObjectName(identifier);
    const Theme theme(palette());
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    auto* heading = new QLabel(name, this);
    // Plain text keeps a name that looks like markup from being drawn as rich text.
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(Typography::heading());
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);
    auto* note = new QLabel(tr("Not built yet"), this);
    note->setFont(Typography::body());
    note->setAlignment(Qt::AlignCenter);
    QPalette secondary = note->palette();
    secondary.setColor(QPalette::WindowText, theme.secondary());
    note->setPalette(secondary);
    layout->addWidget(note);
    for (Button& button : buttons) {
        auto* push = new QPushButton(button.title, this);
        // The page takes the buttons by value, so each action can be moved into its connection. An
        // empty action leaves a button that does nothing when clicked.
        connect(push, &QPushButton::clicked, this, [action = std::move(button.action)] {
            if (action) action();
        });
        layout->addWidget(push, 0, Qt::AlignHCenter);
    }
    layout->addStretch(1);
}

std::optional<ScreenHeader> StandInPage::screenHeader() const {
    if (!showsToolbarRow_) return std::nullopt;
    return ScreenHeader{.title = title_};
}

void StandInPage::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    // The exchange empties onDrawn_, so later paints schedule nothing. The zero timer runs the
    // callback from the event loop, after this paint event has returned, and a page destroyed
    // before then cancels it.
    if (onDrawn_) QTimer::singleShot(0, this, [drawn = std::exchange(onDrawn_, {})] { drawn(); });
}

} // namespace Sondrel
