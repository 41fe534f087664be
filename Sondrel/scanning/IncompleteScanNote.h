#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace Sondrel {

// One line of text after a warning symbol, telling that what is shown is partial or cannot be acted
// on; one accessible element named by its identifier.
class IncompleteScanNote : public QWidget {
    Q_OBJECT

public:
    IncompleteScanNote(const QString& text, const QString& identifier, QWidget* parent = nullptr);

    virtual void setText(const QString& text);
    QString text() const;

private:
    QLabel* icon_;
    QLabel* text_;
};

} // namespace Sondrel
