#pragma once

class QKeyEvent;
class QWidget;

namespace Sondrel {

// Move to Bin answers the Delete key, as the desktop's file managers do; while a text field has the
// focus, Delete keeps its editing meaning. True for a press of Delete without modifiers (the keypad's
// included) while `focus` is a line edit, text edit, plain text edit, editable combo box or spin box.
bool isCommandDeleteInTextField(const QKeyEvent* event, const QWidget* focus);

} // namespace Sondrel
