#include "Sondrel/scanning/view/UnreadableItemsSheet.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "Sondrel/model/base/DisplayText.h"
#include "Sondrel/scanning/UnreadableBannerModel.h"

namespace Sondrel {

namespace {

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

UnreadableItemsSheet::UnreadableItemsSheet(const Content& content, Reveal reveal, PlatformWording wording, QWidget* parent)
    : QDialog(parent), reveal_(std::move(reveal)), wording_(std::move(wording)), list_(new QTreeWidget(this)),
      show_(new QPushButton(tr("Show in %1").arg(wording_.fileManagerTitle), this)), failure_(nullptr) {
    setObjectName(QStringLiteral("unreadableItemsSheet"));
    setWindowTitle(content.title);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 12);
    column->setSpacing(8);
    auto* title = plainLabel(content.title, this);
    title->setObjectName(QStringLiteral("unreadableItemsTitle"));
    QFont heading = title->font();
    heading.setBold(true);
    title->setFont(heading);
    column->addWidget(title);
    auto* advice = plainLabel(wording_.accessAdvice, this);
    advice->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(advice);

    list_->setObjectName(QStringLiteral("unreadableItemsList"));
    list_->setColumnCount(2);
    list_->setHeaderLabels({tr("Item"), tr("Reason")});
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setTextElideMode(Qt::ElideLeft);
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    paths_.reserve(content.issues.size());
    QList<QTreeWidgetItem*> rows;
    rows.reserve(qsizetype(content.issues.size()));
    for (const Tarnwick::ScanIssue& issue : content.issues) {
        const QString path = displayText(issue.path);
        auto* row = new QTreeWidgetItem(QStringList{path, UnreadableBannerModel::reasonText(issue.reason, wording_)});
        row->setToolTip(0, path);
        rows.push_back(row);
        paths_.push_back(issue.path);
    }
    list_->addTopLevelItems(rows);
    column->addWidget(list_, 1);

    failure_ = plainLabel(tr("The file manager didn't answer."), this);
    failure_->setObjectName(QStringLiteral("unreadableItemsFailure"));
    failure_->hide();
    column->addWidget(failure_);

    auto* buttons = new QHBoxLayout;
    show_->setObjectName(QStringLiteral("unreadableItemsShow"));
    show_->setEnabled(false);
    buttons->addWidget(show_);
    buttons->addStretch(1);
    auto* done = new QPushButton(tr("Done"), this);
    done->setObjectName(QStringLiteral("unreadableItemsDone"));
    done->setDefault(true);
    buttons->addWidget(done);
    column->addLayout(buttons);

    connect(done, &QPushButton::clicked, this, &QDialog::reject);
    connect(show_, &QPushButton::clicked, this, [this] { revealSelected(); });
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { revealSelected(); });
    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] {
        show_->setEnabled(list_->currentItem() != nullptr);
        failure_->hide();
    });
    if (!rows.isEmpty()) list_->setCurrentItem(rows.front());
    resize(620, 380);
}

void UnreadableItemsSheet::revealSelected() {
    QTreeWidgetItem* row = list_->currentItem();
    if (row == nullptr) return;
    const int index = list_->indexOfTopLevelItem(row);
    if (index < 0 || std::size_t(index) >= paths_.size()) return;
    failure_->hide();
    if (!reveal_) return failure_->show();
    // The answer may come after the sheet has closed.
    reveal_(paths_[std::size_t(index)], [failure = QPointer<QLabel>(failure_)](bool shown) {
        if (failure) failure->setVisible(!shown);
    });
}

} // namespace Sondrel
