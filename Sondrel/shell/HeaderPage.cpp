/*
 * Wraps one view in a layout without margins, which also makes the page the view's parent and
 * owner.
 */
#include "Sondrel/shell/HeaderPage.h"

#include <QVBoxLayout>

namespace Sondrel {

HeaderPage::HeaderPage(ScreenHeader header, QWidget* content, QWidget* parent)
    : QWidget(parent), header_(std::move(header)), content_(content) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content_);
}

} // namespace Sondrel
