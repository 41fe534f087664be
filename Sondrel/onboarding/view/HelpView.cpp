/*
 * Shows the help topics and a keyboard grid as one column of labels. rebuild() fills the column:
 * it empties it, reads the commands once and uses that list for both the topics and the grid. The
 * constructor calls it once the layouts exist, and changeEvent() calls it again because the texts
 * and the colour of the keys are fixed when the labels are made.
 */
#include "Sondrel/onboarding/view/HelpView.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Sondrel/commands/CommandRegistry.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/style/Typography.h"

namespace Sondrel {

namespace {

constexpr int blockSpacing = 18;
constexpr int lineSpacing = 6;
constexpr int keyColumnSpacing = 16;
constexpr int keyRowSpacing = 4;

// Plain text keeps a character such as < from being read as markup. The shown text doubles as the
// object name, so a label can be found by what it says. The label has no parent until a layout
// takes it.
QLabel* text(const QString& shown, const QFont& font, bool wraps = true) {
    auto* label = new QLabel(shown);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wraps);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    label->setObjectName(shown);
    return label;
}

} // namespace

HelpView::Source HelpView::Source::app() {
    return {PlatformWording::linux(), [] { return CommandRegistry::shared().all(); }, KeyStyle::native};
}

HelpView::HelpView(Source source, QWidget* parent) : QWidget(parent), source_(std::move(source)) {
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(inset, inset, inset, inset);
    content_ = new QWidget;
    // The insets come on top: the column reaches 560 once the view is 608 wide, and in a narrower
    // view the texts wrap sooner.
    content_->setMaximumWidth(columnWidth);
    column_ = new QVBoxLayout(content_);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(blockSpacing);
    // The column takes the width up to its maximum; what is left stays empty at the trailing side.
    outer->addWidget(content_, 1);
    outer->addStretch(0);
    rebuild();
}

void HelpView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A change event can arrive while the constructor is still setting up, before there is a
    // column to fill.
    if (column_ == nullptr) return;
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) rebuild();
}

void HelpView::rebuild() {
    // takeAt() gives up ownership, so the item is deleted here, while its block waits for the
    // event loop. The stretch at the end is an item without a widget.
    while (QLayoutItem* item = column_->takeAt(0)) {
        if (QWidget* block = item->widget()) block->deleteLater();
        delete item;
    }
    // With no function set the list is empty: the topics still appear, without keys in them, and
    // the grid has no rows.
    const std::vector<AppCommand> commands = source_.commands ? source_.commands() : std::vector<AppCommand>{};
    for (const HelpContent::Topic& topic : HelpContent::topics(source_.wording, commands, source_.style)) {
        auto* block = new QWidget;
        auto* lines = new QVBoxLayout(block);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(lineSpacing);
        lines->addWidget(text(topic.title, Typography::heading()));
        for (const QString& line : topic.lines) lines->addWidget(text(line, Typography::body()));
        column_->addWidget(block);
    }

    auto* keyboard = new QWidget;
    keyboard->setObjectName(QStringLiteral("keyboard"));
    auto* parts = new QVBoxLayout(keyboard);
    parts->setContentsMargins(0, 0, 0, 0);
    parts->setSpacing(lineSpacing);
    parts->addWidget(text(tr("Keyboard"), Typography::heading()));
    auto* grid = new QWidget;
    keys_ = new QGridLayout(grid);
    keys_->setContentsMargins(0, 0, 0, 0);
    keys_->setHorizontalSpacing(keyColumnSpacing);
    keys_->setVerticalSpacing(keyRowSpacing);
    QPalette secondary = palette();
    secondary.setColor(QPalette::WindowText, Theme(palette()).secondary());
    int row = 0;
    for (const HelpContent::Shortcut& shortcut : HelpContent::shortcuts(commands, source_.style)) {
        QLabel* keys = text(shortcut.keys, Typography::figures(), false);
        keys->setPalette(secondary);
        keys_->addWidget(keys, row, 0);
        keys_->addWidget(text(shortcut.title, Typography::body(), false), row, 1);
        ++row;
    }
    // The titles take the spare width, so the keys column stays as wide as its widest entry.
    keys_->setColumnStretch(1, 1);
    parts->addWidget(grid);
    column_->addWidget(keyboard);
    // Takes up the height left over, so the blocks stay together at the top.
    column_->addStretch(1);
}

} // namespace Sondrel
