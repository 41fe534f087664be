#pragma once

#include <functional>

#include <QWidget>

#include "Sondrel/explore/ExtensionFilterResult.h"

class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;

namespace Sondrel {

class ExtensionFilterListModel;

// Shows a filter result in place of the folder's contents: a header with the heading, the count and the
// bytes and a "Clear Filter" button, then the matching items (a click opens one), or a line saying that
// nothing matched.
class ExtensionFilterView : public QWidget {
    Q_OBJECT

public:
    explicit ExtensionFilterView(QWidget* parent = nullptr);

    void setResult(ExtensionFilterResult result);
    void setUseBinaryUnits(bool useBinaryUnits);
    const ExtensionFilterResult& result() const { return result_; }

    std::function<void()> onClear;
    std::function<void(const InsightRow&)> onOpen;

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void applyColours();

    ExtensionFilterResult result_;
    bool useBinaryUnits_ = false;
    QLabel* heading_;
    QLabel* summary_;
    QPushButton* clear_;
    QStackedWidget* content_;
    QListView* list_;
    QLabel* empty_;
    ExtensionFilterListModel* rows_;
    QWidget* divider_;
};

} // namespace Sondrel
