/*
 * Lays out a title label and, when help is given, a help button in one row. The label itself
 * stores the title, so there is no second copy to keep in step.
 */
#include "Sondrel/insights/ScreenTitle.h"

#include <QHBoxLayout>
#include <QLabel>

#include "Sondrel/onboarding/HelpButton.h"

namespace Sondrel {

ScreenTitle::ScreenTitle(const QString& title, QWidget* parent) : ScreenTitle(title, std::nullopt, parent) {}

ScreenTitle::ScreenTitle(const QString& title, const std::optional<QString>& help, QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(6);
    label_ = new QLabel(title, this);
    label_->setObjectName("screenTitle");
    label_->setAccessibleName(title);
    // Keeps a title with markup characters from being read as rich text.
    label_->setTextFormat(Qt::PlainText);
    QFont font = label_->font();
    font.setPointSizeF(13);
    font.setWeight(QFont::DemiBold);
    label_->setFont(font);
    layout->addWidget(label_);
    if (help) layout->addWidget(new HelpButton(*help, this));
}

QString ScreenTitle::title() const { return label_->text(); }

void ScreenTitle::setTitle(const QString& title) {
    label_->setText(title);
    // Set along with the text, since an explicit accessible name does not follow it.
    label_->setAccessibleName(title);
}

} // namespace Sondrel
