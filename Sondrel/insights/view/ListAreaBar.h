#pragma once

#include <cstdint>

#include <QPointer>
#include <QWidget>

#include "Sondrel/model/base/InsightKind.h"
#include "Tarnwick/insights/SearchArea.h"

class QCheckBox;
class QLabel;

namespace Sondrel {

class AppModel;
class ObservedRefresh;

// The checkboxes above the big-and-forgotten, largest-files and empty-folders lists that take in the
// areas those lists leave out; above the largest files also the note of how many it leaves out. Each
// toggle changes one bit of that list's include set in the model's settings; the boxes show the
// current settings at every refresh, wherever they were changed.
class ListAreaBar : public QWidget {
    Q_OBJECT

public:
    ListAreaBar(AppModel* model, InsightKind kind, QWidget* parent = nullptr);

    static bool isShown(InsightKind kind);
    static QString leftOutText(int64_t count, uint64_t bytes, bool binary);

    InsightKind kind() const { return kind_; }
    bool isIncluded(Tarnwick::SearchArea area) const;
    void setIncluded(Tarnwick::SearchArea area, bool on);
    // Whether the bar has anything to show: above the largest files only with something left out or
    // the system's folders taken in.
    bool hasContent() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QCheckBox* checkBox(const QString& title, const QString& help, const QString& name, Tarnwick::SearchArea area);
    void refresh();

    QPointer<AppModel> model_;
    InsightKind kind_;
    QCheckBox* clutter_ = nullptr;
    QCheckBox* library_ = nullptr;
    QLabel* leftOut_ = nullptr;
    ObservedRefresh* refresher_ = nullptr;
};

} // namespace Sondrel
