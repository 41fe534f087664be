/*
 * Shows the settings as tabs and writes the user's changes back through the model. Data runs in a
 * circle: a control calls changeSettings, and refresh(), run through an ObservedRefresh, copies
 * the model's values into the controls. Filling a control must never look like a user's change, so
 * the handlers listen to signals that only the user causes, or refresh() blocks the signals.
 * Questions go through prompts_ and may run a nested event loop, after which the view checks that
 * it still exists. Clearing scans and checking for updates are left to the callbacks in actions_.
 */
#include "Sondrel/onboarding/view/SettingsView.h"

#include <algorithm>

#include <sys/stat.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "Sondrel/model/base/DisplayText.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/base/ObservedRefresh.h"
#include "Sondrel/model/ScanRootPaths.h"
#include "Sondrel/onboarding/view/SettingsDialogs.h"
#include "Sondrel/onboarding/UpdaterBridge.h"
#include "Sondrel/onboarding/UpdaterController.h"
#include "Sondrel/settings/SettingsTabTitle.h"
#include "Sondrel/model/base/AppBundleName.h"
#include "Sondrel/shell/style/Icons.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/style/Typography.h"
#include "Tarnwick/text/Utf8.h"

namespace Sondrel {

namespace {

constexpr int padding = 20;
constexpr int tabIconSize = 16;
constexpr int removeIconSize = 14;
// Decimal megabytes: the insight limits use them even when binary units are chosen for display.
constexpr uint64_t megabyte = 1'000'000;

std::string_view tabSymbol(SettingsTab tab) {
    switch (tab) {
    case SettingsTab::general: return "gearshape";
    case SettingsTab::exclusions: return "minus.circle";
    case SettingsTab::insights: return "lightbulb";
    case SettingsTab::cloudPhotos: return "icloud";
    case SettingsTab::updates: return "arrow.triangle.2.circlepath";
    case SettingsTab::data: return "externaldrive";
    }
    return {};
}

// A tab that is not in allSettingsTabs gives the list's size, an index that setCurrentIndex
// ignores.
int tabIndex(SettingsTab tab) {
    return static_cast<int>(std::ranges::find(allSettingsTabs, tab) - allSettingsTabs.begin());
}

// The explanation shown before Photos are included: what is read, and that nothing is changed.
QString photosExplanation() {
    // One arg() call fills both places, since it replaces every occurrence of the lowest-numbered
    // marker.
    return SettingsView::tr("%1 will look at the photos and videos in your Pictures folder. %1 only reads sizes and "
                            "dates; it never changes or uploads your photos.")
        .arg(appBundleName());
}

// One line of text cut in the middle when it is wider than the row: a path keeps both its start and
// its last folder in view.
class MiddleElidedText : public QWidget {
public:
    MiddleElidedText(QString text, QWidget* parent) : QWidget(parent), text_(std::move(text)) {
        // The Ignored policy lets the layout make the text narrower than its hint; without it a
        // long path would ask for its full width instead of being cut.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    const QString& text() const { return text_; }
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(text_), fontMetrics().height()}; }
    QSize minimumSizeHint() const override { return {0, fontMetrics().height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Text));
        // The cut is worked out at each paint from the current width, so widening the window
        // brings more of the path back.
        painter.drawText(rect(), Qt::AlignLeading | Qt::AlignVCenter,
                         fontMetrics().elidedText(text_, Qt::ElideMiddle, width()));
    }

private:
    QString text_;
};

} // namespace

// A number the user steps, shown beside its sentence. The sentence shows the stored value; the box
// shows it within its range, and only a change the user makes is stored.
struct SettingsView::Stepper {
    QString sentence; // with %1 for the number
    // The limits and the step are in the unit the box shows, such as megabytes, not in the stored
    // bytes.
    int minimum = 1;
    int maximum = 1;
    int step = 1;
    // Reads the stored value in the box's unit without clamping it, so the sentence can show a
    // number the box cannot hold.
    std::function<qlonglong(const Tarnwick::InsightSettings&)> shown;
    // Writes a number from the box into the settings, converted to the stored unit.
    std::function<void(Tarnwick::InsightSettings&, int)> store;
    QLabel* label = nullptr;
    QSpinBox* box = nullptr;
};

// Without `prompts` the view uses SettingsDialogs, so prompts_ can be called without a null check.
SettingsView::SettingsView(AppModel& model, Actions actions, std::shared_ptr<SettingsPrompts> prompts,
                           PlatformWording wording, QWidget* parent)
    : QTabWidget(parent),
      model_(model),
      actions_(std::move(actions)),
      prompts_(prompts ? std::move(prompts) : std::make_shared<SettingsDialogs>()),
      wording_(std::move(wording)) {
    setObjectName(QStringLiteral("settings"));
    setDocumentMode(false);
    // The pages must stand in the order of allSettingsTabs, because titles, icons and the current
    // tab are matched to them by index alone. The makers also create the controls that refresh()
    // uses without null checks, so they must run before the first refresh.
    const std::array<QWidget*, 6> pages{makeGeneral(), makeExclusions(), makeInsights(),
                                        makeCloudPhotos(), makeUpdates(), makeData()};
    // A tab's "&" would underline the next letter: the titles are shown as they are.
    for (std::size_t index = 0; index < pages.size(); ++index)
        addTab(pages[index], title(allSettingsTabs[index]).replace(QLatin1Char('&'), QLatin1String("&&")));
    // Every tab stays in view: the window is as wide as the row of tabs needs.
    setUsesScrollButtons(false);
    showTabIcons();
    // Connected only after the tabs are added: adding the first one makes it current and emits
    // currentChanged, which would overwrite the tab held by the model.
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        // The index is -1 when no tab is current.
        if (index < 0 || index >= static_cast<int>(allSettingsTabs.size())) return;
        const SettingsTab tab = allSettingsTabs[static_cast<std::size_t>(index)];
        if (model_.settingsTab() != tab) model_.setSettingsTab(tab);
    });
    refresher_ = new ObservedRefresh(this, [this] { refresh(); });
    // The makers leave the controls without their values; this first refresh fills them.
    refresher_->refreshNow();
}

SettingsView::~SettingsView() = default;

void SettingsView::refreshNow() { refresher_->refreshNow(); }

void SettingsView::showTabIcons() {
    const Theme theme(palette());
    // The symbols are pixmaps in a fixed colour, so they are made again after a palette change
    // instead of adapting by themselves.
    for (std::size_t index = 0; index < allSettingsTabs.size(); ++index)
        setTabIcon(static_cast<int>(index), QIcon(Icons::pixmap(tabSymbol(allSettingsTabs[index]), tabIconSize,
                                                                 theme.label(), devicePixelRatioF())));
}

void SettingsView::changeEvent(QEvent* event) {
    QTabWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        showTabIcons();
        for (QLabel* label : notes_) paintAsNote(label);
        // The exclusions' remove symbols are painted in the palette's colours when they are listed.
        if (exclusionsShown_) {
            // showExclusions returns early for a list it already shows, so the flag is cleared to
            // force new rows. It is passed a copy because it assigns to shownExclusions_ while
            // using its argument.
            exclusionsShown_ = false;
            showExclusions(std::vector<std::string>(shownExclusions_));
        }
    }
}

QWidget* SettingsView::page(QLayout* layout) {
    auto* page = new QWidget;
    layout->setContentsMargins(padding, padding, padding, padding);
    page->setLayout(layout);
    page->setMinimumWidth(pageWidth);
    // One fixed height for every page keeps the tabs equally tall, whatever they hold.
    page->setFixedHeight(pageHeight);
    return page;
}

void SettingsView::paintAsNote(QLabel* label) const {
    QPalette colours = label->palette();
    // The colour comes from the view's palette, not the label's. Once set here, the label's
    // WindowText no longer follows its parent, which is why changeEvent has to call this again for
    // each note.
    colours.setColor(QPalette::WindowText, Theme(palette()).secondary());
    label->setPalette(colours);
}

QLabel* SettingsView::note(const QString& text) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(Typography::body());
    paintAsNote(label);
    // Remembered only for recolouring; the page whose layout takes the label owns it.
    notes_.push_back(label);
    return label;
}

QFormLayout* SettingsView::form() {
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    form->setLabelAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    form->setFormAlignment(Qt::AlignLeading | Qt::AlignTop);
    return form;
}

QWidget* SettingsView::makeGeneral() {
    QFormLayout* layout = form();
    units_ = new QComboBox;
    units_->setObjectName(QStringLiteral("units"));
    units_->addItem(wording_.decimalUnits);
    units_->addItem(tr("Binary (GiB)"));
    // Row 0 is decimal and row 1 binary; refresh() relies on the same order.
    connect(units_, &QComboBox::activated, this, [this](int index) {
        model_.changeSettings([binary = index == 1](AppSettings& settings) { settings.useBinaryUnits = binary; });
    });
    layout->addRow(tr("Units"), units_);

    openLastScan_ = new QCheckBox(tr("Open on the last scan"));
    openLastScan_->setObjectName(QStringLiteral("openLastScan"));
    connect(openLastScan_, &QCheckBox::clicked, this, [this](bool on) {
        model_.changeSettings([on](AppSettings& settings) { settings.openLastScan = on; });
    });
    layout->addRow(openLastScan_);

    allowMoveToBin_ = new QCheckBox(tr("Allow moving items to the Bin"));
    allowMoveToBin_->setObjectName(QStringLiteral("allowMoveToBin"));
    allowMoveToBin_->setAccessibleName(QStringLiteral("allowMoveToBin"));
    connect(allowMoveToBin_, &QCheckBox::clicked, this, [this](bool on) {
        model_.changeSettings([on](AppSettings& settings) { settings.allowMoveToBin = on; });
    });
    layout->addRow(allowMoveToBin_);
    layout->addRow(note(tr("Off by default. When on, you can move items to the Bin after you confirm. %1 never "
                           "deletes anything.")
                            .arg(appBundleName())));
    return page(layout);
}

QWidget* SettingsView::makeExclusions() {
    auto* layout = new QVBoxLayout;
    layout->setSpacing(8);
    layout->addWidget(note(wording_.exclusionsNote));

    exclusions_ = new QListWidget;
    exclusions_->setObjectName(QStringLiteral("exclusionsList"));
    exclusions_->setAccessibleName(QStringLiteral("exclusionsList"));
    exclusions_->setSelectionMode(QAbstractItemView::NoSelection);
    exclusions_->setFocusPolicy(Qt::NoFocus);
    exclusions_->setAcceptDrops(true);
    exclusions_->viewport()->setAcceptDrops(true);
    // Drag and drop events go to the list's viewport, not to the list, so the filter is installed
    // there; eventFilter hands dropped URLs to dropUrls.
    exclusions_->viewport()->installEventFilter(this);
    layout->addWidget(exclusions_, 1);

    auto* add = new QPushButton(tr("Add Folder\u2026"));
    add->setObjectName(QStringLiteral("addFolder"));
    connect(add, &QPushButton::clicked, this, &SettingsView::addFolders);
    layout->addWidget(add, 0, Qt::AlignLeading);
    return page(layout);
}

QWidget* SettingsView::makeInsights() {
    QFormLayout* layout = form();
    const auto section = [&](const QString& text) {
        auto* header = new QLabel(text);
        header->setFont(Typography::heading());
        header->setTextFormat(Qt::PlainText);
        layout->addRow(header);
    };
    // Makes the reader and writer for a limit stored in bytes. Reading rounds down: 2,500,000
    // bytes shows as 2, and a step of 100 from there stores 102,000,000.
    const auto megabytes = [](uint64_t Tarnwick::InsightSettings::*field) {
        return std::pair{
            std::function<qlonglong(const Tarnwick::InsightSettings&)>(
                [field](const Tarnwick::InsightSettings& insights) { return qlonglong(insights.*field / megabyte); }),
            std::function<void(Tarnwick::InsightSettings&, int)>([field](Tarnwick::InsightSettings& insights, int n) {
                // At least one megabyte is stored. The product is made in 64 bits, as the largest
                // choice, 1'000'000 MB, is 10^12 bytes.
                insights.*field = uint64_t(std::max(n, 1)) * megabyte;
            })};
    };
    const auto days = [](int64_t Tarnwick::InsightSettings::*field) {
        return std::pair{std::function<qlonglong(const Tarnwick::InsightSettings&)>(
                             [field](const Tarnwick::InsightSettings& insights) { return qlonglong(insights.*field); }),
                         std::function<void(Tarnwick::InsightSettings&, int)>(
                             [field](Tarnwick::InsightSettings& insights, int n) { insights.*field = n; })};
    };
    // `access` is a reader and writer pair from megabytes() or days(). Every stepper starts at 1,
    // so no limit can be set to zero here.
    const auto stepper = [&](const QString& sentence, int maximum, int step, auto access, const char* name) {
        Stepper made{sentence, 1, maximum, step, access.first, access.second};
        made.box = new QSpinBox;
        made.box->setObjectName(QString::fromLatin1(name));
        addStepper(layout, std::move(made));
    };
    section(tr("Big & forgotten"));
    stepper(tr("At least %1 MB on disk"), 1'000'000, 100, megabytes(&Tarnwick::InsightSettings::bigFileMinBytes),
            "bigFileMinMegabytes");
    stepper(tr("Not opened for %1 days"), 3'650, 30, days(&Tarnwick::InsightSettings::notOpenedDays), "notOpenedDays");
    section(tr("Old installers"));
    stepper(tr("Older than %1 days"), 3'650, 5, days(&Tarnwick::InsightSettings::installerMinAgeDays),
            "installerMinAgeDays");
    section(tr("Duplicates"));
    stepper(tr("At least %1 MB"), 1'000'000, 1, megabytes(&Tarnwick::InsightSettings::duplicateMinBytes),
            "duplicateMinMegabytes");
    return page(layout);
}

void SettingsView::addStepper(QFormLayout* layout, Stepper stepper) {
    stepper.label = new QLabel;
    stepper.label->setTextFormat(Qt::PlainText);
    // The range is set before the signal is connected: a new box holds 0, so a minimum of 1
    // changes its value, and that would be stored as if the user had chosen it.
    stepper.box->setRange(stepper.minimum, stepper.maximum);
    stepper.box->setSingleStep(stepper.step);
    // A typed number is stored once, when the user is done with it.
    stepper.box->setKeyboardTracking(false);
    // The lambda keeps its own copy of `store`, because the stepper is moved into steppers_ below
    // and may move again as that grows.
    connect(stepper.box, &QSpinBox::valueChanged, this, [this, store = stepper.store](int value) {
        model_.changeSettings([&](AppSettings& settings) { store(settings.insights, value); });
    });
    layout->addRow(stepper.label, stepper.box);
    steppers_.push_back(std::move(stepper));
}

QWidget* SettingsView::makeCloudPhotos() {
    QFormLayout* layout = form();
    includePhotos_ = new QCheckBox(tr("Include Photos library"));
    includePhotos_->setObjectName(QStringLiteral("includePhotos"));
    connect(includePhotos_, &QCheckBox::clicked, this, &SettingsView::includePhotosToggled);
    layout->addRow(includePhotos_);
    layout->addRow(note(tr("An estimate of the library's photos and videos. Cloud files are measured without being "
                           "downloaded.")));
    return page(layout);
}

QWidget* SettingsView::makeUpdates() {
    QFormLayout* layout = form();
    checkForUpdates_ = new QCheckBox(tr("Check for updates"));
    checkForUpdates_->setObjectName(QStringLiteral("checkForUpdates"));
    connect(checkForUpdates_, &QCheckBox::clicked, this, [this](bool on) {
        model_.changeSettings([on](AppSettings& settings) { settings.checkForUpdates = on; });
    });
    layout->addRow(checkForUpdates_);
    // refresh() never enables this box, so the state set here lasts as long as the view.
    checkForUpdates_->setEnabled(actions_.checksForUpdates);
    const QString explanation = actions_.checksForUpdates
                                    ? tr("Off by default. %1 connects to the network only for this.").arg(appBundleName())
                                    : UpdaterController::noChecksText();
    layout->addRow(note(explanation));
    checkNow_ = new QPushButton(tr("Check Now"));
    checkNow_->setObjectName(QStringLiteral("checkForUpdatesNow"));
    checkNow_->setAccessibleName(QStringLiteral("checkForUpdatesNow"));
    connect(checkNow_, &QPushButton::clicked, this, [this] {
        if (actions_.checkForUpdates) actions_.checkForUpdates();
    });
    layout->addRow(checkNow_);
    layout->setAlignment(checkNow_, Qt::AlignLeading);
    return page(layout);
}

QWidget* SettingsView::makeData() {
    auto* layout = new QVBoxLayout;
    layout->setSpacing(10);
    layout->addWidget(note(wording_.savedScansNote));
    clearSavedScans_ = new QPushButton(tr("Clear Saved Scans\u2026"));
    clearSavedScans_->setObjectName(QStringLiteral("clearSavedScans"));
    connect(clearSavedScans_, &QPushButton::clicked, this, &SettingsView::clearSavedScans);
    layout->addWidget(clearSavedScans_, 0, Qt::AlignLeading);
    layout->addStretch(1);
    return page(layout);
}

// Copies the model's settings into the controls and can run at any time after construction. It
// must not write to the model, or each refresh could set off another.
void SettingsView::refresh() {
    const AppSettings& settings = model_.settings();
    {
        // Holds back only this widget's own currentChanged, so the handler does not run; the tab
        // bar and the page still switch.
        const QSignalBlocker blocker(this);
        setCurrentIndex(tabIndex(model_.settingsTab()));
    }
    // These setters need no blocker: the handlers use activated and clicked, which changes made by
    // code do not emit.
    units_->setCurrentIndex(settings.useBinaryUnits ? 1 : 0);
    openLastScan_->setChecked(settings.openLastScan);
    allowMoveToBin_->setChecked(settings.allowMoveToBin);
    showExclusions(settings.exclusions);
    for (Stepper& stepper : steppers_) {
        // A stored 5,000 days reads as 5,000 in the sentence while the box stops at 3,650. The
        // blocker keeps that clamped number from being stored.
        const qlonglong shown = stepper.shown(settings.insights);
        stepper.label->setText(stepper.sentence.arg(shown));
        const QSignalBlocker blocker(stepper.box);
        stepper.box->setValue(int(std::clamp<qlonglong>(shown, stepper.minimum, stepper.maximum)));
    }
    includePhotos_->setChecked(settings.includePhotos);
    // Where the program cannot check for updates the box is shown off, but the stored setting is
    // left as it was.
    checkForUpdates_->setChecked(actions_.checksForUpdates && settings.checkForUpdates);
    // Checking by hand needs all three: a program that can check, the setting turned on and a
    // callback to run.
    checkNow_->setEnabled(actions_.checksForUpdates && settings.checkForUpdates && actions_.checkForUpdates);
    clearSavedScans_->setEnabled(static_cast<bool>(actions_.clearSavedScans));
}

void SettingsView::showExclusions(const std::vector<std::string>& exclusions) {
    // Rebuilds the rows only when the list differs, so other settings changes leave them alone.
    // The flag tells "nothing shown yet" from an empty list.
    if (exclusionsShown_ && exclusions == shownExclusions_) return;
    exclusionsShown_ = true;
    shownExclusions_ = exclusions;
    exclusions_->clear();
    const QColor symbol = Theme(palette()).secondary();
    for (const std::string& path : exclusions) {
        const QString shown = displayText(path);
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(6, 2, 2, 2);
        line->addWidget(new MiddleElidedText(shown, row), 1);
        auto* remove = new QToolButton(row);
        remove->setObjectName(QStringLiteral("removeExclusion"));
        remove->setAutoRaise(true);
        remove->setIcon(QIcon(Icons::pixmap("minus.circle", removeIconSize, symbol, devicePixelRatioF())));
        remove->setIconSize(QSize(removeIconSize, removeIconSize));
        remove->setAccessibleName(tr("Remove %1").arg(shown));
        // Captures the path's own bytes, not the display text, since removal compares with the
        // stored entry. It is a copy because the button outlives this loop.
        connect(remove, &QToolButton::clicked, this, [this, path] { removeExclusion(path); });
        line->addWidget(remove);
        auto* item = new QListWidgetItem(exclusions_);
        // An item does not take its size from the widget placed on it, so the row's height must be
        // given here.
        item->setSizeHint(row->sizeHint());
        exclusions_->setItemWidget(item, row);
    }
}

// Keeps the URLs that name an existing folder and drops the others silently, in their given order.
// Drops and the folder chooser both pass through here.
std::vector<std::string> SettingsView::excludableFolders(const QList<QUrl>& urls) {
    std::vector<std::string> folders;
    for (const QUrl& url : urls) {
        const std::optional<std::string> path = ScanRootPaths::pathBytes(url);
        // An embedded NUL would end the string early for lstat: "/a\0b" would be checked as "/a"
        // but stored whole.
        if (!path || path->find('\0') != std::string::npos || !Tarnwick::text::isValidUtf8(*path)) continue;
        struct stat status {};
        // lstat does not follow links, so a symbolic link to a folder is left out, as are files
        // and paths that cannot be read.
        if (::lstat(path->c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) continue;
        folders.push_back(*path);
    }
    return folders;
}

void SettingsView::exclude(const std::vector<std::string>& folders) {
    // Each folder is its own settings change; an empty list makes none.
    for (const std::string& folder : folders)
        model_.changeSettings([&folder](AppSettings& settings) { settings.addExclusion(folder); });
}

void SettingsView::dropUrls(const QList<QUrl>& urls) { exclude(excludableFolders(urls)); }

void SettingsView::addFolders() {
    // The chooser may run a nested event loop in which this view is destroyed. The QPointer then
    // turns null, and no member may be touched.
    const QPointer<SettingsView> self(this);
    const QList<QUrl> chosen = prompts_->chooseFolders(this);
    if (!self) return;
    exclude(excludableFolders(chosen));
}

void SettingsView::removeExclusion(const std::string& path) {
    // Removes every entry with exactly these bytes; a path no longer listed changes nothing.
    model_.changeSettings([&path](AppSettings& settings) { std::erase(settings.exclusions, path); });
}

void SettingsView::includePhotosToggled(bool on) {
    // Turning it off needs no question and is stored at once. The click has already changed the
    // box, so the path for turning it on first puts it back.
    if (!on) {
        model_.changeSettings([](AppSettings& settings) { settings.includePhotos = false; });
        return;
    }
    // The switch stays off until the user says Continue.
    includePhotos_->setChecked(model_.settings().includePhotos);
    // Guards against a second question while one is open. The flag is a member, so it is reset
    // only after the check that the view still exists.
    if (showsPhotosExplanation_) return;
    showsPhotosExplanation_ = true;
    const QPointer<SettingsView> self(this);
    const bool proceed = prompts_->confirmPhotos(this, photosExplanation());
    if (!self) return;
    showsPhotosExplanation_ = false;
    // Only the setting is changed here; the box itself is checked by the next refresh().
    if (proceed) model_.changeSettings([](AppSettings& settings) { settings.includePhotos = true; });
}

void SettingsView::clearSavedScans() {
    // Without a callback no question is asked, as a yes could do nothing. The callback is checked
    // again afterwards because other code may have run while the question was open.
    if (!actions_.clearSavedScans) return;
    const QPointer<SettingsView> self(this);
    const bool clear = prompts_->confirmClearSavedScans(this);
    if (self && clear && actions_.clearSavedScans) actions_.clearSavedScans();
}

bool SettingsView::eventFilter(QObject* watched, QEvent* event) {
    // Events of other watched objects, and those that come before the list exists, go to the base
    // class.
    if (exclusions_ == nullptr || watched != exclusions_->viewport()) return QTabWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases. Returning
        // true keeps the list's own drag handling from deciding instead.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (drag->mimeData()->hasUrls()) drag->acceptProposedAction();
        else drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // The drop is accepted even if none of its URLs turns out to be an excludable folder.
        dropUrls(drop->mimeData()->urls());
        drop->acceptProposedAction();
        return true;
    }
    default: return QTabWidget::eventFilter(watched, event);
    }
}

} // namespace Sondrel
