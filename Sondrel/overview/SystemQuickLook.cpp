/*
 * Loads an item and shows it in one window that is reused. show numbers the request, has the
 * reader executor load the content and the GUI executor hand it to present, which fills the page
 * for the content's kind and brings the window to the front. When either executor is absent, both
 * steps run within the call. The window is built on first need and held by a QPointer, so one that
 * was destroyed meanwhile is built again.
 */
#include "Sondrel/overview/SystemQuickLook.h"

#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "Sondrel/model/base/ByteCountFormat.h"
#include "Sondrel/model/base/Executor.h"
#include "Sondrel/shell/style/Typography.h"
#include "Sondrel/shell/system/WorkspaceOpening.h"
#include "Sondrel/tray/FileUrl.h"

namespace Sondrel {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("SystemQuickLook", text); }

} // namespace

SystemQuickLook::SystemQuickLook(Executor* reader, Executor* gui, std::shared_ptr<WorkspaceOpening> workspace,
                                 std::function<bool()> useBinaryUnits)
    : reader_(reader), gui_(gui), workspace_(std::move(workspace)), useBinaryUnits_(std::move(useBinaryUnits)) {}

// A dialog with a parent window may have been destroyed with it; the QPointer is then null, and
// deleting null does nothing.
SystemQuickLook::~SystemQuickLook() { delete dialog_.data(); }

void SystemQuickLook::makeDialog() {
    if (dialog_) return;
    dialog_ = new QDialog(QApplication::activeWindow());
    dialog_->setObjectName(QStringLiteral("preview"));
    dialog_->setModal(false);
    dialog_->resize(640, 520);
    auto* layout = new QVBoxLayout(dialog_);
    title_ = new QLabel(dialog_);
    title_->setTextFormat(Qt::PlainText);
    title_->setObjectName(QStringLiteral("previewTitle"));
    title_->setFont(Typography::heading());
    pages_ = new QStackedWidget(dialog_);
    picture_ = new QLabel(pages_);
    picture_->setObjectName(QStringLiteral("previewImage"));
    picture_->setAlignment(Qt::AlignCenter);
    // A label otherwise asks for at least the size of its pixmap; 1 by 1 lets the window be made
    // smaller than the picture.
    picture_->setMinimumSize(1, 1);
    text_ = new QPlainTextEdit(pages_);
    text_->setObjectName(QStringLiteral("previewText"));
    text_->setReadOnly(true);
    text_->setFont(Typography::monospaced(12));
    auto* factsPage = new QWidget(pages_);
    auto* factsLayout = new QVBoxLayout(factsPage);
    facts_ = new QLabel(factsPage);
    facts_->setObjectName(QStringLiteral("previewFacts"));
    facts_->setTextFormat(Qt::PlainText);
    facts_->setAlignment(Qt::AlignCenter);
    facts_->setWordWrap(true);
    open_ = new QPushButton(tr("Open"), factsPage);
    open_->setObjectName(QStringLiteral("previewOpen"));
    QObject::connect(open_, &QPushButton::clicked, dialog_, [this] {
        // The button is connected once, but shown_ is read at the click, so it opens the item
        // shown last.
        if (workspace_) workspace_->open(shown_);
    });
    factsLayout->addStretch();
    factsLayout->addWidget(facts_);
    factsLayout->addWidget(open_, 0, Qt::AlignHCenter);
    factsLayout->addStretch();
    pages_->addWidget(picture_);
    pages_->addWidget(text_);
    pages_->addWidget(factsPage);
    layout->addWidget(title_);
    layout->addWidget(pages_, 1);
}

void SystemQuickLook::present(const QUrl& url, const PreviewContent& content) {
    // This comes first because the label and page pointers below are plain ones, valid only as
    // long as the dialog they belong to.
    makeDialog();
    shown_ = url;
    title_->setText(content.name);
    dialog_->setWindowTitle(content.name);
    switch (content.kind) {
    case PreviewContent::Kind::image:
        picture_->setPixmap(QPixmap::fromImage(content.image));
        pages_->setCurrentWidget(picture_);
        break;
    case PreviewContent::Kind::text:
        text_->setPlainText(content.text);
        pages_->setCurrentWidget(text_);
        break;
    case PreviewContent::Kind::facts:
        facts_->setText(content.name + "\n" + content.kindText + "\n" +
                        formatByteCount(content.size, useBinaryUnits_ && useBinaryUnits_()));
        open_->setVisible(workspace_ != nullptr);
        // The stack holds the page around the label, not the label itself, so the page is what has
        // to be made current.
        pages_->setCurrentWidget(facts_->parentWidget());
        break;
    }
    dialog_->show();
    dialog_->raise();
    dialog_->activateWindow();
}

void SystemQuickLook::show(const QUrl& url) {
    // Showing A and then B gives requests 1 and 2. When A's content arrives request_ is already 2,
    // so it is dropped, whichever read ends first.
    const uint64_t request = ++request_;
    const std::string path = bytesOfFileUrl(url);
    if (!reader_ || !gui_) return present(url, PreviewContent::load(path));
    // runThenApply is given dialog_, so it has to exist before the read starts.
    makeDialog();
    runThenApply(*reader_, *gui_, dialog_, [path] { return PreviewContent::load(path); },
                 [this, url, request](PreviewContent content) {
                     if (request == request_) present(url, content); // a later show wins
                 });
}

} // namespace Sondrel
