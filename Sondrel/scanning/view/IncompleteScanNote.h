#pragma once

#include <QWidget>

class QLabel;

namespace Sondrel {

// The one-line warning above a screen's content that its figures are not the whole story. The text
// is cut to one line with the whole text as tooltip, and reads as the text alone.
class IncompleteScanNote : public QWidget {
    Q_OBJECT

public:
    IncompleteScanNote(QString text, const QString& identifier, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    void setText(QString text);
    // The text as shown at the note's width.
    QString shownText() const;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    QString text_;
    QLabel* icon_;
    QLabel* label_;
};

} // namespace Sondrel
