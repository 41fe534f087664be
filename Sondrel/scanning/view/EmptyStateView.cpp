#include "Sondrel/scanning/view/EmptyStateView.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Sondrel/model/base/ObservedRefresh.h"
#include "Sondrel/scanning/view/ScanProgressBar.h"
#include "Sondrel/shell/kit/SecondaryLabel.h"
#include "Sondrel/shell/kit/Spinner.h"
#include "Sondrel/shell/kit/TintedSymbol.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/style/Typography.h"

namespace Sondrel {

namespace {

// The symbol's height: that of a 34-point glyph.
constexpr int symbolSize = 40;

} // namespace

EmptyStateView::EmptyStateView(EmptyStateKind kind, std::function<void()> onAction, ScanningViewModel* scan,
                               std::optional<QString> busyText, QWidget* parent)
    : QWidget(parent), kind_(kind), scan_(scan) {
    setObjectName("emptyState");
    const EmptyStateContent content = kind.content();
    setAccessibleName(content.title);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    outer->addStretch(1);
    auto* stack = new QVBoxLayout;
    stack->setSpacing(8);
    stack->setAlignment(Qt::AlignHCenter);
    outer->addLayout(stack);
    outer->addStretch(1);

    auto* symbol = new QLabel(this);
    symbol->setObjectName("emptyStateSymbol");
    showTintedSymbol(symbol, content.symbol.toStdString(), symbolSize,
                     themeColour(&Theme::secondary));
    symbol->setContentsMargins(0, 0, 0, 6);
    symbol->setAlignment(Qt::AlignCenter);
    symbol->setAccessibleName(QString());
    stack->addWidget(symbol, 0, Qt::AlignHCenter);

    auto* title = new QLabel(content.title, this);
    title->setObjectName("emptyStateTitle");
    title->setTextFormat(Qt::PlainText);
    title->setFont(Typography::system(15, QFont::DemiBold));
    title->setAlignment(Qt::AlignCenter);
    stack->addWidget(title, 0, Qt::AlignHCenter);

    auto* explanation = new QLabel(content.explanation, this);
    explanation->setObjectName("emptyStateExplanation");
    explanation->setTextFormat(Qt::PlainText);
    explanation->setFont(Typography::body());
    explanation->setWordWrap(true);
    explanation->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Wrapped at its full width, so that the height the layout asks for is the height it gets.
    explanation->setFixedWidth(explanationWidth);
    explanation->setFixedHeight(explanation->heightForWidth(explanationWidth));
    followSecondaryColour(explanation);
    stack->addWidget(explanation, 0, Qt::AlignHCenter);

    if (busyText) {
        auto* busy = new QWidget(this);
        busy->setObjectName("emptyStateBusy");
        busy->setAccessibleName(*busyText);
        auto* row = new QHBoxLayout(busy);
        row->setContentsMargins(0, 8, 0, 0);
        row->setSpacing(8);
        auto* spinner = new Spinner(14, busy);
        spinner->setObjectName("emptyStateSpinner");
        auto* text = new QLabel(*busyText, busy);
        text->setTextFormat(Qt::PlainText);
        text->setFont(Typography::body());
        followSecondaryColour(text);
        row->addWidget(spinner);
        row->addWidget(text);
        stack->addWidget(busy, 0, Qt::AlignHCenter);
    } else if (content.action) {
        button_ = new QPushButton(*content.action, this);
        button_->setObjectName("emptyStateAction");
        button_->setEnabled(static_cast<bool>(onAction));
        if (onAction) connect(button_, &QPushButton::clicked, this, [onAction] { onAction(); });
        auto* slot = new QVBoxLayout;
        slot->setContentsMargins(0, 8, 0, 0);
        slot->addWidget(button_, 0, Qt::AlignHCenter);
        stack->addLayout(slot);
    }

    if (scan) {
        auto* snippet = new QWidget(this);
        snippet->setObjectName("scanSnippet");
        auto* column = new QVBoxLayout(snippet);
        column->setContentsMargins(0, 14, 0, 0);
        column->setSpacing(6);
        snippetBar_ = new ScanProgressBar(snippet);
        snippetBar_->setFixedWidth(260);
        snippetLine_ = new QLabel(snippet);
        snippetLine_->setTextFormat(Qt::PlainText);
        snippetLine_->setFont(Typography::systemFigures(11.5));
        snippetLine_->setAlignment(Qt::AlignCenter);
        followSecondaryColour(snippetLine_);
        column->addWidget(snippetBar_, 0, Qt::AlignHCenter);
        column->addWidget(snippetLine_, 0, Qt::AlignHCenter);
        stack->addWidget(snippet, 0, Qt::AlignHCenter);
        refresher_ = new ObservedRefresh(this, [this] { refreshSnippet(); });
        refresher_->refreshNow();
        snippetLine_->setMinimumHeight(snippetLine_->fontMetrics().height());
        snippet->setFixedHeight(snippet->sizeHint().height());
    }
}

QString EmptyStateView::snippetText(const ScanningViewModel& scan) {
    QStringList parts;
    const QString bytes = scan.bytesText();
    if (!bytes.isEmpty()) parts << tr("%1 found").arg(bytes);
    if (auto percent = scan.percentText()) parts << *percent;
    return parts.join(QString::fromUtf8(" \u00b7 "));
}

void EmptyStateView::refreshSnippet() {
    if (!scan_) return;
    const auto& progress = scan_->progress();
    snippetBar_->setFraction(progress ? progress->approximateFraction : std::nullopt);
    const QString text = snippetText(*scan_);
    snippetLine_->setText(text);
    if (QWidget* snippet = snippetLine_->parentWidget()) snippet->setAccessibleName(text);
}

} // namespace Sondrel
