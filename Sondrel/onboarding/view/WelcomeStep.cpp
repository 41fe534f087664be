/*
 * Lays out the welcome page as one vertical column, built once in the constructor and not changed
 * afterwards. The platform wording is read only while the page is built, for the line under the
 * headline and for the promises. A click on the start button and the Return key take the same
 * path: Return clicks the button, and the button's signal runs next_.
 */
#include "Sondrel/onboarding/view/WelcomeStep.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Sondrel/shell/kit/SymbolTile.h"
#include "Sondrel/onboarding/view/AppMark.h"
#include "Sondrel/onboarding/view/OnboardingButton.h"
#include "Sondrel/onboarding/OnboardingPromise.h"
#include "Sondrel/onboarding/view/OnboardingText.h"
#include "Sondrel/shell/style/Theme.h"

namespace Sondrel {

namespace {

constexpr int promiseTileSize = 24;

} // namespace

WelcomeStep::WelcomeStep(std::function<void()> next, const PlatformWording& wording, QWidget* parent)
    : QWidget(parent), next_(std::move(next)), start_(new OnboardingButton(tr("Get started"), true, this)) {
    setObjectName(QStringLiteral("onboardingWelcome"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // No automatic gaps: the addSpacing() calls below set each distance, so a widget added here
    // needs its own.
    column->setSpacing(0);

    column->addWidget(new AppMark(this), 0, Qt::AlignHCenter);
    column->addSpacing(18);
    auto* headline = OnboardingText::label(tr("See where your space goes"), 19, QFont::DemiBold, themeColour(&Theme::label), false, this);
    headline->setObjectName(QStringLiteral("onboardingHeadline"));
    column->addWidget(headline, 0, Qt::AlignHCenter);
    column->addSpacing(6);
    auto* line = OnboardingText::label(wording.welcomeLine, 12.5, QFont::Normal, themeColour(&Theme::secondary), false, this);
    column->addWidget(line, 0, Qt::AlignHCenter);
    column->addSpacing(18);
    column->addWidget(makePromises(wording));
    column->addSpacing(18);

    start_->setObjectName(QStringLiteral("onboardingStart"));
    connect(start_, &QPushButton::clicked, this, [this] {
        // An empty next_ is allowed and makes the button do nothing; calling an empty
        // std::function would throw.
        if (next_) next_();
    });
    column->addWidget(start_);
    // Going through click() means that Return does nothing while the button is disabled, just as
    // the mouse does.
    OnboardingButton::onReturn(this, [this] { start_->click(); });
}

QWidget* WelcomeStep::makePromises(const PlatformWording& wording) {
    auto* list = new QWidget(this);
    list->setObjectName(QStringLiteral("onboardingPromises"));
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(10);
    for (const OnboardingPromise& promise : OnboardingPromise::all(wording)) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        // Top alignment keeps the tile level with the title when the texts are taller than the
        // tile.
        row->addWidget(new SymbolTile(promise.symbol, themeColour(&Theme::field), promiseTileSize, list), 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        auto* title = OnboardingText::label(promise.title, 12.5, QFont::DemiBold, themeColour(&Theme::label), false, list);
        // The rows share these object names, so a lookup by name finds one title and one detail
        // for each promise.
        title->setObjectName(QStringLiteral("promiseTitle"));
        auto* detail = OnboardingText::label(promise.detail, 11.5, QFont::Normal, themeColour(&Theme::secondary), true, list);
        detail->setObjectName(QStringLiteral("promiseDetail"));
        texts->addWidget(title);
        texts->addWidget(detail);
        row->addLayout(texts, 1);
        rows->addLayout(row);
    }
    return list;
}

} // namespace Sondrel
