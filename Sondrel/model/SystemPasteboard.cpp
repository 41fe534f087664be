/*
 * Forwards plain-text clearing, writing and reading to the application's clipboard, naming the
 * Clipboard mode so the mouse selection stays untouched.
 */
#include "Sondrel/model/SystemPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace Sondrel {

void SystemPasteboard::clear() { QGuiApplication::clipboard()->clear(QClipboard::Clipboard); }

void SystemPasteboard::setText(const QString& text) { QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard); }

QString SystemPasteboard::text() const { return QGuiApplication::clipboard()->text(QClipboard::Clipboard); }

} // namespace Sondrel
