/*
 * Builds a row with a warning symbol and a wrapping text beside it. The constructor creates both
 * labels as children of the widget, which deletes them with itself; later calls only read or
 * replace the text.
 */
#include "Sondrel/scanning/IncompleteScanNote.h"

#include <QHBoxLayout>
#include <QLabel>

#include "Sondrel/shell/Icons.h"
#include "Sondrel/shell/Theme.h"
#include "Sondrel/shell/Typography.h"

namespace Sondrel {

IncompleteScanNote::IncompleteScanNote(const QString& text, const QString& identifier, QWidget* parent)
    : QWidget(parent) {
    setObjectName(identifier);
    // The accessible name is the identifier and not the text, so setText() leaves it unchanged.
    setAccessibleName(identifier);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 6, 14, 6);
    row->setSpacing(6);
    icon_ = new QLabel(this);
    icon_->setPixmap(Icons::pixmap("exclamationmark.circle", 14, Theme(palette()).secondary(), devicePixelRatioF()));
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    text_ = new QLabel(text, this);
    // QLabel would otherwise guess the format, and text that looks like markup would be rendered
    // as rich text.
    text_->setTextFormat(Qt::PlainText);
    text_->setFont(Typography::body());
    text_->setWordWrap(true);
    // Stretch 1 against the symbol's 0 gives the text all the spare width.
    row->addWidget(text_, 1, Qt::AlignVCenter);
}

void IncompleteScanNote::setText(const QString& text) { text_->setText(text); }

QString IncompleteScanNote::text() const { return text_->text(); }

} // namespace Sondrel
