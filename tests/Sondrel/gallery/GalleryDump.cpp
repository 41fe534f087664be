/*
 * Turns a widget tree into lines of text, each an object name, a tab and what is shown, so that a
 * screen's content can be compared as text. galleryDumpLines walks the visible widgets and adds
 * the rows in view of named item views; writeGalleryDump saves the same lines as UTF-8.
 */
#include "Sondrel/gallery/GalleryDump.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QFile>
#include <QLabel>
#include <QTextDocument>

namespace Sondrel::Testing {

namespace {

// A line break inside a text would otherwise split one entry into two.
QString escaped(QString text) { return text.replace('\n', QStringLiteral("\\n")); }

// What a widget shows: its text (rich text as plain), else its accessible name.
QString shownText(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        if (label->textFormat() == Qt::PlainText || !Qt::mightBeRichText(label->text())) return label->text();
        QTextDocument document;
        document.setHtml(label->text());
        return document.toPlainText();
    }
    // A button without text, such as one with only an icon, falls through to its accessible name.
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget); button && !button->text().isEmpty())
        return button->text();
    return widget->accessibleName();
}

} // namespace

QStringList galleryDumpLines(const QWidget& root) {
    QStringList lines;
    // findChildren leaves out the widget it is called on, so the root is added first.
    QList<const QWidget*> widgets{&root};
    for (const QWidget* child : root.findChildren<QWidget*>()) widgets.append(child);
    for (const QWidget* widget : widgets) {
        // Also false for a widget whose parent is hidden.
        if (!widget->isVisible()) continue;
        const QString text = shownText(widget);
        if (!widget->objectName().isEmpty() || !text.isEmpty())
            lines << widget->objectName() + '\t' + escaped(text);
        const auto* view = qobject_cast<const QAbstractItemView*>(widget);
        if (!view || widget->objectName().isEmpty() || !view->model()) continue;
        const QRect shown = view->viewport()->rect();
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            const QModelIndex index = view->model()->index(row, 0);
            // Rows scrolled out of the viewport are skipped. Row 3 of a view named list gives
            // list/3, a tab and the row's accessible text.
            if (!view->visualRect(index).intersects(shown)) continue;
            lines << widget->objectName() + '/' + QString::number(row) + '\t' +
                         escaped(index.data(Qt::AccessibleTextRole).toString());
        }
    }
    return lines;
}

// Returns an empty list if the file can't be opened or written.
QStringList writeGalleryDump(const QWidget& root, const QString& path) {
    const QStringList lines = galleryDumpLines(root);
    QFile dump(path);
    if (!dump.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
    if (dump.write((lines.join('\n') + '\n').toUtf8()) < 0) return {};
    return lines;
}

} // namespace Sondrel::Testing
