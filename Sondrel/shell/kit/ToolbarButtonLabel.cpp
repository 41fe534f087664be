#include "Sondrel/shell/kit/ToolbarButtonLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "Sondrel/shell/kit/SecondaryLabel.h"
#include "Sondrel/shell/kit/TintedSymbol.h"
#include "Sondrel/shell/style/Theme.h"

namespace Sondrel {

namespace {

constexpr int symbolSize = 16;
constexpr int chevronSize = 9;

// Painted again in each palette the button gets, as the window's appearance may change after the
// toolbar is made.
QLabel* symbolLabel(QWidget* parent, std::string_view symbol, int size, PickColour colour) {
    auto* label = new QLabel(parent);
    showTintedSymbol(label, std::string(symbol), size, std::move(colour));
    label->setAccessibleName(QString());
    return label;
}

} // namespace

QWidget* ToolbarButtonLabel::applyTo(QToolButton* button) const {
    delete button->findChild<QWidget*>(QStringLiteral("buttonLabel"), Qt::FindDirectChildrenOnly);
    auto* content = new QWidget(button);
    content->setObjectName(QStringLiteral("buttonLabel"));
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(6, 0, 6, 0);
    row->setSpacing(spacing);
    row->addWidget(symbolLabel(content, symbol, symbolSize, themeColour(&Theme::label)));
    if (text) {
        auto* title = new QLabel(*text, content);
        title->setObjectName(QStringLiteral("buttonTitle"));
        title->setTextFormat(Qt::PlainText);
        row->addWidget(title);
    }
    if (secondaryText) {
        // In the secondary colour of whatever palette the button is shown in, as the window's appearance
        // is often settled only after the toolbar is made.
        QLabel* second = makeSecondaryLabel(*secondaryText, content);
        second->setObjectName(QStringLiteral("buttonSecondary"));
        second->setFont(content->font());
        row->addWidget(second);
    }
    if (chevron) row->addWidget(symbolLabel(content, "chevron.down", chevronSize, themeColour(&Theme::secondary)));
    button->setFixedSize(content->sizeHint().expandedTo(QSize(symbolSize + 12, symbolSize + 10)));
    content->setGeometry(button->rect());
    content->show();
    return content;
}

} // namespace Sondrel
