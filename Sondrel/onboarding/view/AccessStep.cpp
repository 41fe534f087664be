/*
 * Builds the access page once and afterwards only shows and hides parts of it. The constructor
 * lays out the texts, the instruction card, the status row and the buttons; refresh then chooses
 * what is visible from the state of the access model. Clicks go either to the model or to next_,
 * which moves the flow on. Showing and hiding the page start and stop the model's polling, with
 * polls_ keeping those calls in pairs.
 */
#include "Sondrel/onboarding/view/AccessStep.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Ellesmoor/SystemSettingsLinks.h"
#include "Sondrel/model/base/ObservedRefresh.h"
#include "Sondrel/onboarding/AccessStepModel.h"
#include "Sondrel/onboarding/view/AppIconDragSource.h"
#include "Sondrel/onboarding/view/OnboardingButton.h"
#include "Sondrel/onboarding/view/OnboardingText.h"
#include "Sondrel/model/base/AppBundleName.h"
#include "Sondrel/shell/kit/FilledFrame.h"
#include "Sondrel/shell/kit/SecondaryLabel.h"
#include "Sondrel/shell/kit/TintedSymbol.h"
#include "Sondrel/shell/kit/Spinner.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/style/Typography.h"

namespace Sondrel {

namespace {

using namespace std::chrono_literals;

QLabel* symbolLabel(std::string_view symbol, int size, PickColour colour, QWidget* parent) {
    auto* label = new QLabel(parent);
    showTintedSymbol(label, std::string(symbol), size, std::move(colour));
    label->setFixedSize(size, size);
    // The symbol stands beside a text label wherever it is used, so it has no name of its own for
    // assistive software.
    label->setAccessibleName({});
    return label;
}

} // namespace

// The model is held by reference and is still used in the destructor, so it must outlive the page.
// `next` may be empty; the buttons that call it check first.
AccessStep::AccessStep(AccessStepModel& access, std::function<void()> next, QWidget* parent)
    : QWidget(parent), access_(access), next_(std::move(next)) {
    setObjectName(QStringLiteral("onboardingAccess"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    column->addWidget(OnboardingText::label(tr("Let it see the whole disk"), 19, QFont::DemiBold, themeColour(&Theme::label), false, this),
                      0, Qt::AlignHCenter);
    column->addSpacing(6);
    auto* explanation = OnboardingText::boldLabel(
        tr("macOS hides parts of your Library (Mail, Messages, app data) unless you allow **Full Disk Access**. "
           "Without it, totals come up short."),
        {}, 12.5, themeColour(&Theme::secondary), true, this);
    explanation->setAlignment(Qt::AlignHCenter);
    explanation->setObjectName(QStringLiteral("accessExplanation"));
    column->addWidget(explanation);
    column->addSpacing(14);
    column->addWidget(makeCard());
    column->addSpacing(12);
    column->addWidget(makeStatusRow());
    column->addSpacing(12);

    // Built in every case and hidden by refresh until the model reports a failed relaunch.
    relaunchFailed_ = OnboardingText::label(tr("%1 couldn't relaunch itself. Quit and open it again.").arg(appBundleName()),
                                            11, QFont::Normal, themeColour(&Theme::secondary), true, this);
    relaunchFailed_->setObjectName(QStringLiteral("accessRelaunchFailed"));
    // The gap below belongs to the label instead of being a spacing item in the column, so it
    // disappears together with the label when that is hidden.
    relaunchFailed_->setContentsMargins(0, 0, 0, 8);
    relaunchFailed_->setAlignment(Qt::AlignHCenter);
    column->addWidget(relaunchFailed_);
    column->addWidget(makeButtonRow());
    column->addSpacing(10);
    // Wrapping texts take the column's width and centre their lines, so they get the height they need.
    auto* note = OnboardingText::label(tr("Skipping works too. Anything unreadable is listed after the scan."), 11,
                                       QFont::Normal, themeColour(&Theme::secondary), true, this);
    note->setAlignment(Qt::AlignHCenter);
    column->addWidget(note);

    // The button is looked up at each press, because the one on show changes when access is
    // granted.
    OnboardingButton::onReturn(this, [this] { mainButton()->click(); });
    // Made last: refresh uses the status widgets, the failure text and the buttons without null
    // checks, so the builders above must have run before its first call.
    refresher_ = new ObservedRefresh(this, [this] { refresh(); });
    refresher_->refreshNow();
}

AccessStep::~AccessStep() {
    // A page destroyed while visible does not reach hideEvent below, since by the time QWidget's
    // destructor hides it the override is gone. Without this the model would go on polling for a
    // page that no longer exists.
    if (polls_) access_.stopPolling();
}

QWidget* AccessStep::makeCard() {
    const QString name = appBundleName();
    auto* card = new FilledFrame(12, "card", this);
    card->setObjectName(QStringLiteral("accessInstructions"));
    auto* content = new QVBoxLayout(card);
    content->setContentsMargins(14, 12, 14, 12);
    content->setSpacing(6);

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    auto* steps = new QVBoxLayout;
    steps->setSpacing(6);
    // The double asterisks mark the bold words. The %1 is left in place here, and the
    // application's name is handed to boldLabel separately from the text.
    const QString texts[] = {
        tr("Click **Open System Settings** below"),
        tr("If **%1** isn't in the list, drag its icon into the list, or click **+** and choose it from Applications"),
        tr("Turn on **%1**"),
        tr("Come back here. We'll notice automatically."),
    };
    int number = 0;
    for (const QString& text : texts) {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        // The increment comes before the use, so the rows read "1." to "4.".
        auto* numeral = new QLabel(QString::number(++number) + u'.', card);
        numeral->setTextFormat(Qt::PlainText);
        numeral->setFont(Typography::figures());
        followSecondaryColour(numeral);
        auto* line = OnboardingText::boldLabel(text, name, 12, themeColour(&Theme::label), true, card);
        line->setObjectName(QStringLiteral("accessInstruction"));
        row->addWidget(numeral, 0, Qt::AlignTop);
        // The stretch gives the text all the width the numeral leaves, so it wraps inside the
        // card, and the top alignment keeps the numeral level with the text's first line.
        row->addWidget(line, 1, Qt::AlignTop);
        steps->addLayout(row);
    }
    top->addLayout(steps, 1);
    // This is the icon the second instruction tells the user to drag.
    top->addWidget(new AppIconDragSource(card), 0, Qt::AlignTop);
    content->addLayout(top);

    content->addSpacing(6);
    // A frame within the card that names the place in System Settings where the list is found.
    auto* location = new FilledFrame(8, "sidebar", card);
    auto* where = new QHBoxLayout(location);
    where->setContentsMargins(10, 8, 10, 8);
    where->setSpacing(8);
    where->addWidget(symbolLabel("hand.raised", 14, themeColour(&Theme::secondary), location));
    where->addWidget(OnboardingText::label(tr("Privacy & Security \u203a Full Disk Access"), 11.5, QFont::Normal,
                                           themeColour(&Theme::label), false, location));
    where->addStretch(1);
    content->addWidget(location);
    return card;
}

QWidget* AccessStep::makeStatusRow() {
    auto* row = new QWidget(this);
    auto* items = new QHBoxLayout(row);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(8);

    // The waiting and granted groups are both created here and sit next to each other in the row;
    // refresh hides one of them, so the other appears at the left edge.
    waiting_ = new QWidget(row);
    waiting_->setObjectName(QStringLiteral("accessWaiting"));
    auto* waitingItems = new QHBoxLayout(waiting_);
    waitingItems->setContentsMargins(0, 0, 0, 0);
    waitingItems->setSpacing(8);
    waitingItems->addWidget(new Spinner(14, waiting_));
    waitingItems->addWidget(OnboardingText::label(tr("Waiting for access\u2026"), 12, QFont::Normal, themeColour(&Theme::secondary), false, waiting_));

    granted_ = new QWidget(row);
    granted_->setObjectName(QStringLiteral("accessGranted"));
    auto* grantedItems = new QHBoxLayout(granted_);
    grantedItems->setContentsMargins(0, 0, 0, 0);
    grantedItems->setSpacing(8);
    grantedItems->addWidget(symbolLabel("checkmark.circle.fill", 14, themeColour(&Theme::tagSafe), granted_));
    grantedItems->addWidget(OnboardingText::label(tr("Access granted"), 12, QFont::DemiBold, themeColour(&Theme::tagSafe), false, granted_));

    items->addWidget(waiting_);
    items->addWidget(granted_);
    // Pushes the buttons to the right edge. While relaunch_ is hidden, "Check again" takes the
    // outermost place.
    items->addStretch(1);
    auto* checkAgain = new QPushButton(tr("Check again"), row);
    checkAgain->setObjectName(QStringLiteral("onboardingCheckAgain"));
    connect(checkAgain, &QPushButton::clicked, this, [this] { access_.checkAgain(); });
    items->addWidget(checkAgain);
    // "&" in the name is shown, not taken for a shortcut mark.
    relaunch_ = new QPushButton(tr("Relaunch %1").arg(appBundleName().replace(u'&', QStringLiteral("&&"))), row);
    relaunch_->setObjectName(QStringLiteral("accessRelaunch"));
    connect(relaunch_, &QPushButton::clicked, this, [this] { access_.relaunch(); });
    items->addWidget(relaunch_);
    return row;
}

QWidget* AccessStep::makeButtonRow() {
    auto* row = new QWidget(this);
    auto* items = new QHBoxLayout(row);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(8);
    auto* skip = new OnboardingButton(tr("Skip for now"), false, row);
    skip->setObjectName(QStringLiteral("onboardingSkip"));
    // Skip and Continue make the same call, so the flow is not told here whether access was
    // granted; the model holds that.
    connect(skip, &QPushButton::clicked, this, [this] {
        if (next_) next_();
    });
    openSettings_ = new OnboardingButton(tr("Open System Settings"), true, row);
    openSettings_->setObjectName(QStringLiteral("accessOpenSettings"));
    connect(openSettings_, &QPushButton::clicked, this, [this] {
        const std::string_view link = Ellesmoor::SystemSettingsLinks::fullDiskAccess;
        // A string_view need not end in a null character, so its length is passed along with the
        // pointer.
        access_.open(QUrl(QString::fromUtf8(link.data(), static_cast<qsizetype>(link.size()))));
    });
    continue_ = new OnboardingButton(tr("Continue"), true, row);
    continue_->setObjectName(QStringLiteral("accessContinue"));
    connect(continue_, &QPushButton::clicked, this, [this] {
        if (next_) next_();
    });
    items->addWidget(skip, 0, Qt::AlignVCenter);
    // This button and continue_ have the same stretch and are shown one at a time, so whichever is
    // visible fills the width beside Skip.
    items->addWidget(openSettings_, 1, Qt::AlignVCenter);
    items->addWidget(continue_, 1, Qt::AlignVCenter);
    return row;
}

// isHidden reads the button's own flag as set by refresh. isVisible would also be false for both
// buttons while the page itself is not on screen, and so could not tell them apart.
QPushButton* AccessStep::mainButton() const { return continue_->isHidden() ? openSettings_ : continue_; }

void AccessStep::refresh() {
    const bool granted = access_.status() == Ellesmoor::FDAStatus::granted;
    // Tests for notGranted and not merely for a status other than granted, so any further status
    // would show the waiting row without a relaunch offer.
    const bool offerRelaunch = access_.hasChecked() && access_.status() == Ellesmoor::FDAStatus::notGranted;
    // After a check that found no access, the waiting row, the relaunch button and "Open System
    // Settings" are visible. Once access is granted, the granted row and Continue replace all
    // three.
    waiting_->setHidden(granted);
    granted_->setHidden(!granted);
    relaunch_->setHidden(!offerRelaunch);
    relaunchFailed_->setHidden(!access_.relaunchFailed());
    openSettings_->setHidden(granted);
    continue_->setHidden(!granted);
}

void AccessStep::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Qt can send a show event to a page that is already counted as showing, for instance when its
    // window returns from being minimised. The guard keeps that from starting the polling a second
    // time.
    if (polls_) return;
    polls_ = true;
    access_.startPolling(1000ms);
}

void AccessStep::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A hide without an earlier show has nothing to stop. Clearing the flag also keeps the
    // destructor from stopping the polling again.
    if (!polls_) return;
    polls_ = false;
    access_.stopPolling();
}

} // namespace Sondrel
