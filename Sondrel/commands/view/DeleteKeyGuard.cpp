/*
 * Tells whether a Delete press belongs to the focused editor, testing the event first and then the
 * widget's class.
 */
#include "Sondrel/commands/view/DeleteKeyGuard.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace Sondrel {

namespace {

bool isTextEditor(const QWidget* focus) {
    if (qobject_cast<const QLineEdit*>(focus) || qobject_cast<const QTextEdit*>(focus) ||
        qobject_cast<const QPlainTextEdit*>(focus) || qobject_cast<const QAbstractSpinBox*>(focus))
        return true;
    // A combo box that only offers a list has no text to edit, so it does not count.
    const auto* combo = qobject_cast<const QComboBox*>(focus);
    return combo && combo->isEditable();
}

} // namespace

bool isCommandDeleteInTextField(const QKeyEvent* event, const QWidget* focus) {
    if (!event || event->type() != QEvent::KeyPress || event->key() != Qt::Key_Delete) return false;
    // The keypad bit is masked out first; Shift+Delete still leaves a bit and gives false.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    return focus && isTextEditor(focus);
}

} // namespace Sondrel
