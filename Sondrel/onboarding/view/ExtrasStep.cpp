/*
 * Builds the extras page and keeps its two switches in step with the stored settings. A click goes
 * through the settings and then refresh(), which reads them back and sets both switches, so the
 * settings and not the widgets hold the state. Turning Photos on takes a longer way: it raises a
 * flag on the model, refresh() sees the flag and presents the question, and answerPhotos() handles
 * the reply. While a question is open, asking_ keeps refresh() from opening another.
 */
#include "Sondrel/onboarding/view/ExtrasStep.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "Sondrel/model/base/ObservedRefresh.h"
#include "Sondrel/onboarding/view/OnboardingButton.h"
#include "Sondrel/onboarding/OnboardingModel.h"
#include "Sondrel/onboarding/view/OnboardingText.h"
#include "Sondrel/onboarding/UpdaterController.h"
#include "Sondrel/onboarding/view/OptionSwitch.h"
#include "Sondrel/shell/kit/FilledFrame.h"
#include "Sondrel/shell/kit/TintedSymbol.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/style/Typography.h"

namespace Sondrel {

namespace {

// The symbol is centred in a column wider than its size, so the titles of both cards start at the
// same x.
constexpr int optionSymbolWidth = 22;
constexpr int optionSymbolSize = 16;

} // namespace

ExtrasStep::ExtrasStep(Inputs inputs, QWidget* parent) : QWidget(parent), inputs_(std::move(inputs)) {
    setObjectName(QStringLiteral("onboardingExtras"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(OnboardingText::label(tr("A couple of extras"), 19, QFont::DemiBold, themeColour(&Theme::label), false, this), 0,
                      Qt::AlignHCenter);
    column->addSpacing(6);
    auto* subtitle = OnboardingText::label(tr("Both are optional and can be changed later in Settings."), 12.5,
                                           QFont::Normal, themeColour(&Theme::secondary), true, this);
    subtitle->setAlignment(Qt::AlignHCenter);
    column->addWidget(subtitle);
    column->addSpacing(14);

    photos_ = new OptionSwitch(tr("Include Photos library"), this);
    // setChecked() does not emit clicked, so refresh() can set the switches without a write back
    // to the settings.
    connect(photos_, &QCheckBox::clicked, this, &ExtrasStep::photosToggled);
    updates_ = new OptionSwitch(tr("Check for updates"), this);
    connect(updates_, &QCheckBox::clicked, this, [this](bool on) {
        inputs_.settings.change([on](AppSettings& settings) { settings.checkForUpdates = on; });
        refresh();
    });
    column->addWidget(makeOption("photo.on.rectangle", tr("Include Photos library"), inputs_.wording.photosDetail,
                                 "onboardingPhotos", photos_));
    column->addSpacing(8);
    column->addWidget(makeOption("arrow.triangle.2.circlepath", tr("Check for updates"),
                                 inputs_.checksForUpdates ? tr("Fetches a small version file from our site. Off by default.")
                                                          : UpdaterController::noChecksText(),
                                 "onboardingUpdates", updates_));
    // A disabled switch emits no clicks, so nothing here overwrites the stored checkForUpdates
    // while refresh() shows it as off.
    updates_->setEnabled(inputs_.checksForUpdates);
    column->addSpacing(18);

    scan_ = new OnboardingButton(QString(), true, this);
    scan_->setObjectName(QStringLiteral("onboardingScan"));
    connect(scan_, &QPushButton::clicked, this, [this] {
        if (inputs_.finish) inputs_.finish();
    });
    column->addWidget(scan_);
    setDriveName(inputs_.driveName);
    column->addSpacing(10);
    column->addWidget(makeFolderLine(), 0, Qt::AlignHCenter);
    // Return goes through click(), so it takes the same path as the mouse, including the check for
    // an empty finish.
    OnboardingButton::onReturn(this, [this] { scan_->click(); });

    refresher_ = new ObservedRefresh(this, [this] { refresh(); });
    // Comes after the switches are made because refresh() uses both of them. If the model's flag
    // is already up, the question opens with the page.
    refresher_->refreshNow();
}

void ExtrasStep::setDriveName(const QString& name) {
    inputs_.driveName = name;
    // A single & in a button's text marks a mnemonic, so it is doubled: "R&D" gives "Scan R&&D",
    // which is shown as "Scan R&D". The replacement works on a copy and leaves the stored name as
    // given.
    scan_->setText(tr("Scan %1").arg(QString(name).replace(u'&', QStringLiteral("&&"))));
    scan_->updateGeometry();
}

// Lays out one card: symbol, title over detail, switch. The texts take the spare width, which
// pushes the switch to the trailing edge. The switch arrives as a child of the page and moves into
// the card.
QWidget* ExtrasStep::makeOption(std::string_view symbol, const QString& title, const QString& detail,
                                const char* identifier, OptionSwitch* toggle) {
    auto* card = new FilledFrame(10, "card", this);
    card->setObjectName(QString::fromLatin1(identifier));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 9, 12, 9);
    row->setSpacing(10);
    auto* image = new QLabel(card);
    showTintedSymbol(image, std::string(symbol), optionSymbolSize, themeColour(&Theme::secondary));
    image->setFixedWidth(optionSymbolWidth);
    image->setAlignment(Qt::AlignCenter);
    image->setAccessibleName({});
    row->addWidget(image, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(OnboardingText::label(title, 12.5, QFont::DemiBold, themeColour(&Theme::label), false, card));
    auto* detailLabel = OnboardingText::label(detail, 11.5, QFont::Normal, themeColour(&Theme::secondary), true, card);
    detailLabel->setObjectName(QStringLiteral("optionDetail"));
    texts->addWidget(detailLabel);
    row->addLayout(texts, 1);
    row->addSpacing(8);
    toggle->setParent(card);
    row->addWidget(toggle, 0, Qt::AlignVCenter);
    return card;
}

QWidget* ExtrasStep::makeFolderLine() {
    auto* line = new QWidget(this);
    auto* items = new QHBoxLayout(line);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(4);
    auto* choose = new QPushButton(tr("Choose a folder\u2026"), line);
    choose->setObjectName(QStringLiteral("onboardingChooseFolder"));
    choose->setFlat(true);
    choose->setCursor(Qt::PointingHandCursor);
    choose->setFont(Typography::system(11));
    choose->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; color: %1; }")
                              .arg(palette().color(QPalette::Link).name()));
    connect(choose, &QPushButton::clicked, this, [this] {
        if (inputs_.chooseFolder) inputs_.chooseFolder();
    });
    items->addWidget(choose);
    items->addWidget(OnboardingText::label(tr("or drop one on the window"), 11, QFont::Normal, themeColour(&Theme::secondary), false, line));
    return line;
}

// Turning Photos on asks first and leaves the setting as it is; turning it off needs no question.
void ExtrasStep::photosToggled(bool on) {
    if (on) {
        // includePhotos is not changed on this path, so the refresh() below puts the clicked
        // switch back to the stored value and opens the question.
        inputs_.model->setShowsPhotosExplanation(true);
        inputs_.settings.change([](AppSettings&) {});
    } else {
        inputs_.settings.change([](AppSettings& settings) { settings.includePhotos = false; });
    }
    refresh();
}

// Clearing asking_ lets a later attempt ask again. A refusal only lowers the model's flag, so
// includePhotos keeps its stored value. A yes lowers the flag too, calls onRequestPhotos if there
// is one, and then writes the settings with includePhotos on.
void ExtrasStep::answerPhotos(bool confirmed) {
    asking_ = false;
    if (!confirmed) {
        inputs_.model->setShowsPhotosExplanation(false);
        return;
    }
    AppSettings settings = inputs_.settings.read();
    inputs_.model->setShowsPhotosExplanation(false);
    settings.includePhotos = true;
    if (inputs_.model->onRequestPhotos) inputs_.model->onRequestPhotos();
    inputs_.settings.write(settings);
}

void ExtrasStep::refresh() {
    const AppSettings settings = inputs_.settings.read();
    {
        const QSignalBlocker photosBlocker(photos_);
        const QSignalBlocker updatesBlocker(updates_);
        photos_->setChecked(settings.includePhotos);
        updates_->setChecked(inputs_.checksForUpdates && settings.checkForUpdates);
    }
    photos_->update();
    updates_->update();
    if (inputs_.model->showsPhotosExplanation() && !asking_) {
        // Set before the presenter is called: set afterwards, it would overwrite the false from an
        // answer given during the call, and no question could open again.
        asking_ = true;
        // The answer may come after the page is gone, so the callback holds a QPointer and does
        // nothing once that is null.
        inputs_.photosAlert(this, OnboardingModel::photosExplanation(inputs_.wording),
                            [page = QPointer<ExtrasStep>(this)](bool confirmed) {
                                if (page) page->answerPhotos(confirmed);
                            });
    }
}

} // namespace Sondrel
