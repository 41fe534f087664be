/*
 * Brings the overlays into line with ShellModel each time refresh runs. For the Info sheet and the
 * problem alert it compares the model's value with the copy last shown, closes the old dialog on a
 * difference and opens a new one; the palette and the network question need just their pointers.
 * In the other direction, a dialog's finished signal writes the user's answer back to the model.
 * Both directions meet in the member pointers: refresh empties a pointer before closing its
 * dialog, and the finished handlers return early when the pointer no longer names their dialog.
 */
#include "Sondrel/shell/WindowOverlays.h"

#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

#include "Sondrel/commands/view/CommandPalette.h"
#include "Sondrel/explore/view/InfoPanel.h"
#include "Sondrel/shell/ShellModel.h"
#include "Sondrel/shell/kit/Spinner.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/style/Typography.h"

namespace Sondrel {

namespace {

// A message box whose texts are shown as they stand: messages carry paths, and a folder named like a
// link must not become one.
QMessageBox* plainMessageBox(QWidget* window, const QString& name, const QString& title, const QString& message) {
    auto* box = new QMessageBox(window);
    box->setObjectName(name);
    // The box deletes itself once closed, and the QPointer that refers to it then turns null.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Warning);
    box->setTextFormat(Qt::PlainText);
    box->setText(title);
    box->setInformativeText(message);
    // Qt creates this label in setInformativeText, so the search has to come after that call. It
    // goes by Qt's internal object name; if that is not found, the label keeps its own format.
    if (auto* informative = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
    return box;
}

QWidget* makeBadge(QWidget* host) {
    auto* badge = new QFrame(host);
    badge->setObjectName(QStringLiteral("exporting"));
    badge->setFrameShape(QFrame::StyledPanel);
    badge->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(badge);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(6);
    row->addWidget(new Spinner(14, badge));
    auto* text = new QLabel(WindowOverlays::tr("Making the report…"), badge);
    text->setFont(Typography::body());
    row->addWidget(text);
    badge->setAccessibleName(text->text());
    badge->hide();
    return badge;
}

} // namespace

// The window owns this object, while the badge belongs to the host it is drawn over.
WindowOverlays::WindowOverlays(ShellModel& model, QWidget* window, QWidget* host)
    : QObject(window), model_(model), window_(window), host_(host), badge_(makeBadge(host)) {
    host_->installEventFilter(this);
}

bool WindowOverlays::eventFilter(QObject* watched, QEvent* event) {
    // The host is laid out after the window's own resize: place the overlays once it has its size.
    if (watched == host_ && event->type() == QEvent::Resize) place();
    return QObject::eventFilter(watched, event);
}

QString WindowOverlays::problemTitle(const ActionProblem& problem) {
    return problem.message ? tr("That didn't work") : problem.state.content().title;
}

QString WindowOverlays::problemMessage(const ActionProblem& problem) {
    return problem.message ? *problem.message : problem.state.content().explanation;
}

void WindowOverlays::refresh() {
    // Each opening builds the palette anew: its selection and focus start over.
    const bool paletteOpen = model_.isPaletteOpen();
    AppModel* paletteModel = paletteOpen ? model_.paletteModel() : nullptr;
    // The palette needs both the open flag and a model; losing either one takes the branch below
    // and closes it.
    if (paletteModel != nullptr && !palette_) {
        ShellModel* shell = &model_;
        palette_ = new CommandPalette(*paletteModel, [shell] { shell->setSettingsRequested(true); }, host_);
        palette_->show();
    } else if (paletteModel == nullptr && palette_) {
        // Later: the palette may be running the row whose action closed it.
        palette_->hide();
        // The member is emptied at once, so a later refresh can build a new palette while the old
        // one still waits for its deletion.
        std::exchange(palette_, nullptr)->deleteLater();
    }
    if (palette_) palette_->raise();
    badge_->setVisible(model_.isExporting());
    // Raised after the palette, so the badge stays visible on top of it.
    if (badge_->isVisible()) badge_->raise();
    place();

    const std::optional<InfoPanelModel> info = model_.infoPanel();
    if (info != shownInfo_) {
        // Stored before the sheet opens, so a further refresh with the same value does not open a
        // second one.
        shownInfo_ = info;
        // Let go of the old one first, so that its closing clears nothing.
        if (QDialog* old = std::exchange(sheet_, nullptr)) old->close();
        if (info) showSheet(*info);
    }

    const std::optional<ActionProblem> problem = model_.actionProblem();
    // An unchanged problem does not reopen its alert. The finished handler resets shownProblem_,
    // so the same problem can be shown again when it next occurs.
    if (problem != shownProblem_) {
        shownProblem_ = problem;
        if (QMessageBox* old = std::exchange(problem_, nullptr)) old->close();
        if (problem) showProblem(*problem);
    }

    // No copy of the value is kept here: network_ itself tells whether the question is already on
    // screen.
    const bool awaiting = model_.awaitingNetworkConfirmation().has_value();
    if (awaiting && !network_) showNetwork();
    else if (!awaiting && network_) std::exchange(network_, nullptr)->close();
}

void WindowOverlays::place() {
    if (palette_) palette_->setGeometry(host_->rect());
    if (badge_->isVisible()) {
        // Sized before it is moved, since the position depends on its size: a 200 by 40 badge in
        // an 800 by 600 host lands at 586, 546.
        badge_->adjustSize();
        badge_->move(host_->width() - badge_->width() - badgeMargin, host_->height() - badge_->height() - badgeMargin);
    }
}

void WindowOverlays::showProblem(const ActionProblem& problem) {
    QMessageBox* box = plainMessageBox(window_, QStringLiteral("actionProblemAlert"), problemTitle(problem), problemMessage(problem));
    if (problem.rescanPath) {
        QPushButton* rescan = box->addButton(tr("Rescan This Folder"), QMessageBox::ActionRole);
        rescan->setObjectName(QStringLiteral("rescanThisFolder"));
        // The path is copied, because the click comes after this function has returned and the
        // reference may be gone.
        connect(rescan, &QPushButton::clicked, this, [this, path = *problem.rescanPath] { model_.rescanFolder(path); });
    }
    QPushButton* ok = box->addButton(tr("OK"), QMessageBox::RejectRole);
    // Escape and Return both choose OK, so the rescan takes a deliberate click.
    box->setEscapeButton(ok);
    box->setDefaultButton(ok);
    // However it closes, the problem is over; one cleared elsewhere is not cleared again.
    connect(box, &QMessageBox::finished, this, [this, box] {
        if (problem_ != box) return;
        // Reset before the model is cleared, so a refresh set off by the clearing finds nothing
        // changed and does not close this box again.
        shownProblem_.reset();
        model_.clearActionProblem();
    });
    problem_ = box;
    box->open();
}

void WindowOverlays::showNetwork() {
    QMessageBox* box = plainMessageBox(window_, QStringLiteral("networkVolumeAlert"), tr("Scan this network volume?"),
                                       tr("It will be slower than a local drive, and reads over the network."));
    box->setIcon(QMessageBox::Question);
    QPushButton* scan = box->addButton(tr("Scan"), QMessageBox::AcceptRole);
    QPushButton* cancel = box->addButton(tr("Cancel"), QMessageBox::RejectRole);
    box->setEscapeButton(cancel);
    box->setDefaultButton(scan);
    connect(box, &QMessageBox::finished, this, [this, box, scan] {
        if (network_ != box) return;
        // Anything but the Scan button, Escape included, counts as a no.
        const bool yes = box->clickedButton() == scan;
        // Emptied before the answer, so a refresh that the answer sets off neither closes this box
        // again nor takes it for a new question's.
        network_ = nullptr;
        // The question may have been withdrawn in the meantime; then there is nothing to answer.
        if (model_.awaitingNetworkConfirmation()) model_.answerNetworkConfirmation(yes);
    });
    network_ = box;
    box->open();
}

// Opened by a direct call and not by refresh, so no model value has to be cleared when it closes.
// The new sheet takes over the pointer before the old one is closed.
void WindowOverlays::showUnreadable(const UnreadableItemsSheet::Content& content) {
    auto* sheet = new UnreadableItemsSheet(
        content,
        [this](const std::string& path, std::function<void(bool)> shown) { model_.revealInFileManager(path, std::move(shown)); },
        PlatformWording::linux(),
        window_);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    if (UnreadableItemsSheet* old = std::exchange(unreadable_, sheet)) old->close();
    sheet->open();
}

void WindowOverlays::showSheet(const InfoPanelModel& info) {
    auto* sheet = new QDialog(window_);
    sheet->setObjectName(QStringLiteral("infoSheet"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(0, 0, 0, 4);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(10, 10, 10, 0);
    top->addStretch(1);
    auto* done = new QPushButton(tr("Done"), sheet);
    done->setObjectName(QStringLiteral("infoDone"));
    connect(done, &QPushButton::clicked, sheet, &QDialog::reject);
    top->addWidget(done);
    column->addLayout(top);
    auto* panel = new InfoPanel(sheet);
    // The unit setting is read once, as the sheet is built.
    panel->setModel(info, model_.useBinaryUnits());
    column->addWidget(panel);
    // Escape rejects the dialog, as Done does: either way the panel's model is cleared.
    connect(sheet, &QDialog::finished, this, [this, sheet] {
        // Closing a visible QDialog also rejects it, so refresh replacing this sheet ends up here
        // too; by then sheet_ is empty and the model's newer value is left alone.
        if (sheet_ != sheet) return;
        shownInfo_.reset();
        model_.clearInfoPanel();
    });
    sheet_ = sheet;
    sheet->open();
}

} // namespace Sondrel
