#pragma once

#include <QFrame>

#include "Sondrel/views/TreemapTooltipContent.h"

class QGridLayout;
class QLabel;

namespace Sondrel {

// The panel beside the pointer over a treemap tile: name, path, sizes, items, date, tags and the preview
// hint, at most 320 wide, in a rounded card. Shown as a child of the treemap, transparent for the mouse,
// so that it never takes the pointer away from the tiles.
class TreemapTooltip : public QFrame {
    Q_OBJECT

public:
    static constexpr int maxWidth = 320;
    static constexpr int margin = 10;

    explicit TreemapTooltip(QWidget* parent = nullptr);

    const TreemapTooltipContent& content() const { return content_; }
    // Replaces the texts only when `content` differs from the shown one.
    void setContent(const TreemapTooltipContent& content);
    // How many times the texts were replaced.
    int contentChanges() const { return contentChanges_; }

    // `path` in at most `maxLines` lines of `width`, broken anywhere; a longer path keeps its beginning and
    // end and loses its middle to "…". The lines are joined with "\n".
    static QString elidedPath(const QString& path, const QFont& font, double width, int maxLines = 2);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fill();
    void applyColours();
    QLabel* addLabel(const QFont& font);

    TreemapTooltipContent content_;
    int contentChanges_ = 0;
    QLabel* name_;
    QLabel* path_;
    QGridLayout* grid_;
    QLabel* tags_;
    QLabel* hint_;
    QList<QLabel*> rowTitles_;
};

} // namespace Sondrel
