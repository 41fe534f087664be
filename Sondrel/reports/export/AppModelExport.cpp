// The model's export commands: the list on screen as CSV, the PDF report, and the picture of the screen
// saved or copied, through one save flow.
#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>
#include <QTimeZone>

#include "Sondrel/explore/ExploreViewModel.h"
#include "Sondrel/model/base/DisplayText.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/base/Pasteboard.h"
#include "Sondrel/overview/OverviewViewModel.h"
#include "Sondrel/reports/CsvReport.h"
#include "Sondrel/reports/export/ImageExport.h"
#include "Sondrel/reports/export/ModelReports.h"
#include "Sondrel/reports/export/ReportPage.h"
#include "Sondrel/model/base/AppBundleName.h"
#include "Sondrel/model/base/InsightTitle.h"
#include "Sondrel/tray/ReviewTray.h"

namespace Sondrel {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("AppModelExport", text); }

using Outcome = ReportWriter::Outcome;
using BytesDone = ReportWriter::BytesDone;

// Flattens the groups and moves each group's rule into the detail of its rows: rule "A" with
// detail "b" gives "A: b", and a row without detail gets "A". The rows are taken by value, so the
// model's own lists stay as they are.
std::vector<InsightRow> clutterRows(const std::vector<ClutterGroup>& groups) {
    std::vector<InsightRow> rows;
    for (const ClutterGroup& group : groups) {
        for (InsightRow row : group.rows) {
            row.detail = row.detail ? group.rule + QStringLiteral(": ") + *row.detail : group.rule;
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

// Numbers the groups from 1 and takes the first copy of each as the one to keep, so the order
// within a group matters. Groups of two and one copies give "Group 1: suggested to keep", "Group
// 1: copy" and "Group 2: suggested to keep".
std::vector<InsightRow> duplicateRows(const std::vector<DuplicateGroupRow>& groups) {
    std::vector<InsightRow> rows;
    int number = 0;
    for (const DuplicateGroupRow& group : groups) {
        ++number;
        bool first = true;
        for (InsightRow copy : group.copies) {
            copy.detail = (first ? tr("Group %1: suggested to keep") : tr("Group %1: copy")).arg(number);
            first = false;
            rows.push_back(std::move(copy));
        }
    }
    return rows;
}

// Returns a copy the caller may change; a kind with no entry gives an empty list.
std::vector<InsightRow> rowsOf(const AppModel& model, InsightKind kind) {
    const auto& lists = model.insightRows();
    const auto found = lists.find(kind);
    return found == lists.end() ? std::vector<InsightRow>{} : *found->second;
}

bool isOnExplore(const AppModel& model) { return model.destination().kind() == Destination::Case::explore; }

// The picture's source is there: a scan, and the model of the screen the picture is made of.
bool hasImageSource(AppModel& model) {
    if (!model.activeScan()) return false;
    return isOnExplore(model) ? model.activeExploreModel() != nullptr : model.overviewModel() != nullptr;
}

} // namespace

// The rows of the insight or Review Tray on screen, under its title. The answer is nothing without
// a scan, on other screens and for an empty list, so an export never starts with zero rows.
std::optional<ExportList> AppModel::listForExport() const {
    if (!activeScan()) return std::nullopt;
    const Destination& shown = destination();
    if (const auto* insight = shown.as<Destination::Insight>()) {
        std::vector<InsightRow> rows;
        switch (insight->kind) {
        case InsightKind::developerClutter: rows = clutterRows(*clutterGroups()); break;
        case InsightKind::duplicates: rows = duplicateRows(duplicateGroups()); break;
        // Two lists make up this one: the empty folders come first, then the empty files. Either
        // may be empty, and the export is refused only when both are.
        case InsightKind::emptyFolders: {
            rows = rowsOf(*this, insight->kind);
            const std::vector<InsightRow>& files = *emptyFiles();
            rows.insert(rows.end(), files.begin(), files.end());
            break;
        }
        default: rows = rowsOf(*this, insight->kind); break;
        }
        if (rows.empty()) return std::nullopt;
        return ExportList{insightTitle(insight->kind), std::move(rows)};
    }
    if (shown.kind() == Destination::Case::reviewTray && !reviewTray().items().empty())
        return ExportList{tr("Review Tray"), trayReportRows(reviewTray().items())};
    return std::nullopt;
}

// Joins the root's name, or the app's when no root is active, and a day: a root shown as
// "Work/Old" scanned on 1 May 2024 gives "Work-Old 2024-05-01". The caller adds the suffix.
QString AppModel::suggestedReportName() const {
    const auto& root = activeRoot();
    QString name = root ? displayText(displayName(*root)) : appBundleName();
    // A volume's label may hold a slash, which a file name cannot.
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    const auto scan = activeScan();
    // The day is the scan's, not the export's, so a report saved a week later still bears the date
    // of its figures. It is taken in UTC and doesn't shift with the computer's time zone.
    const Date date = scan ? scan->scannedAt : clock();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(date.time_since_epoch()).count();
    const QString day = QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-dd"));
    return name + QLatin1Char(' ') + day;
}

// False means there was nothing to export, and `done` is then not called. True means only that the
// save flow was handed on; how it ended comes through `done`.
bool AppModel::exportListAsCSV(ExportDone done) {
    auto list = listForExport();
    const auto scan = activeScan();
    if (!list || !scan) return false;
    // The rows are fixed now; the bytes are made from these copies on the user-initiated executor.
    auto rows = std::make_shared<const std::vector<InsightRow>>(std::move(list->rows));
    // Runs only once the user has chosen a place, as the options aren't known earlier. Everything
    // else is captured now, so a new scan, screen or unit setting while the panel is open doesn't
    // alter the report.
    ReportWriter::Maker maker = [guard = QPointer<AppModel>(this), rows, scan = *scan,
                                 title = list->title, binary = settings().useBinaryUnits,
                                 snapshots = keepsSnapshots(scan->root.path()),
                                 bundle = appBundleName()](ReportOptions options, BytesDone done) {
        if (!guard) {
            done(std::nullopt);
            return;
        }
        // The first function runs away from the GUI thread and therefore uses only the captured
        // copies, never the model; the second passes the bytes on from the GUI executor.
        runThenApply(
            guard->userInitiatedExecutor(), guard->guiExecutor(), guard.data(),
            [rows, scan, options, title, binary, bundle, snapshots] {
                return makeCSVReport(*rows, scan, options, title, binary, bundle, snapshots);
            },
            [done](QByteArray bytes) { done(std::move(bytes)); });
    };
    // The model may be gone when this task runs, so it is tested again; in that case no panel
    // opens and `done` is not called.
    guiExecutor().run([guard = QPointer<AppModel>(this), name = list->title + QStringLiteral(".csv"),
                       maker = std::move(maker), done = std::move(done)] {
        if (guard)
            guard->saveReport(guard->chooseReportPlace(ReportWriter::Panel::csv), name,
                              QLatin1String(ReportWriter::csvType), maker, done);
    });
    return true;
}

// Unlike the CSV export, nothing of the content is captured here: makePDFReport gets the model
// itself after the choice. Only the proposed file name is fixed at the call.
bool AppModel::exportPDFReport(ExportDone done) {
    if (overviewModel() == nullptr) return false;
    ReportWriter::Maker maker = [guard = QPointer<AppModel>(this)](ReportOptions options, BytesDone done) {
        if (!guard) {
            done(std::nullopt);
            return;
        }
        makePDFReport(*guard, options, [done](std::optional<PdfReport> pdf) {
            done(pdf ? std::optional<QByteArray>(std::move(pdf->bytes)) : std::nullopt);
        });
    };
    guiExecutor().run([guard = QPointer<AppModel>(this), name = suggestedReportName() + QStringLiteral(".pdf"),
                       maker = std::move(maker), done = std::move(done)] {
        if (guard)
            guard->saveReport(guard->chooseReportPlace(ReportWriter::Panel::pdf), name,
                              QLatin1String(ReportWriter::pdfType), maker, done);
    });
    return true;
}

// The maker ignores its options, since the image panel has no checkboxes. The picture is made of
// the screen shown after the choice, not of the one shown at the call.
bool AppModel::exportImage(ExportDone done) {
    if (!hasImageSource(*this)) return false;
    ReportWriter::Maker maker = [guard = QPointer<AppModel>(this)](ReportOptions, BytesDone done) {
        if (guard)
            guard->reportImage(std::move(done));
        else
            done(std::nullopt);
    };
    guiExecutor().run([guard = QPointer<AppModel>(this), name = suggestedReportName() + QStringLiteral(".png"),
                       maker = std::move(maker), done = std::move(done)] {
        if (guard)
            guard->saveReport(guard->chooseReportPlace(ReportWriter::Panel::image), name,
                              QLatin1String(ReportWriter::pngType), maker, done);
    });
    return true;
}

// True means that the copy was started, not that a picture reached the pasteboard.
bool AppModel::copyImage() {
    if (!hasImageSource(*this)) return false;
    // Set before the task is queued, so that the wait for the GUI executor counts as exporting
    // too. The flag is cleared in the callback whether or not a picture was made.
    setIsExporting(true);
    guiExecutor().run([guard = QPointer<AppModel>(this)] {
        if (!guard) return;
        guard->reportImage([guard](std::optional<QByteArray> png) {
            if (!guard) return;
            // A picture that could not be made leaves the pasteboard as it was, and says nothing.
            if (png && guard->pasteboard) {
                guard->pasteboard->clear();
                guard->pasteboard->setPNG(*png);
            }
            guard->setIsExporting(false);
        });
    });
    return true;
}

// Runs the steps in order: choose a place, make the bytes, write them, report the outcome. Each
// step starts in the callback of the one before and first tests that the model still lives; if it
// doesn't, the chain ends there without calling `done`.
void AppModel::saveReport(ReportWriter::Chooser choose, const QString& proposedName, const QString& contentType,
                          ReportWriter::Maker maker, std::function<void(Outcome)> done) {
    QPointer<AppModel> guard(this);
    // The single exit of the flow. Only a failure is also shown in the model as an action problem;
    // a save or a cancel goes to `done` alone, which may be empty.
    auto finish = [guard, done](Outcome outcome) {
        if (!guard) return;
        if (outcome.kind == Outcome::Case::failed)
            guard->setActionProblem(ActionProblem{EmptyStateKind::Case::itemChanged, outcome.message, std::nullopt, {}});
        if (done) done(std::move(outcome));
    };
    // An empty chooser counts as a cancel, because calling an empty std::function would throw.
    if (!choose) {
        finish(Outcome::cancelled());
        return;
    }
    choose(proposedName, contentType, [guard, maker = std::move(maker), finish](std::optional<ReportWriter::Choice> choice) {
        if (!guard) return;
        if (!choice) {
            finish(Outcome::cancelled());
            return;
        }
        // Nothing is made before a place is chosen, so a cancel costs no work. Empty bytes count
        // as a failure here, before the write, so they can't replace an earlier file.
        guard->makeWhileExporting(choice->options, maker, [guard, path = choice->path, finish](std::optional<QByteArray> bytes) {
            if (!guard) return;
            if (!bytes || bytes->isEmpty()) {
                finish(Outcome::failed(tr("The report couldn't be made.")));
                return;
            }
            // The write runs away from the GUI thread, since a slow disk would freeze the windows.
            // isExporting is already false by now: it covers the making of the bytes, not the
            // write.
            runThenApply(
                guard->userInitiatedExecutor(), guard->guiExecutor(), guard.data(),
                [path, bytes = std::move(*bytes)] { return ReportWriter::write(path, bytes); },
                [path, finish](bool written) {
                    finish(written ? Outcome::saved(path) : Outcome::failed(tr("The report couldn't be saved there.")));
                });
        });
    });
}

// The maker has to answer on failure too, with nothing, or isExporting would stay true. The flag
// is cleared before `done` runs, so the next step sees the export as ended.
void AppModel::makeWhileExporting(ReportOptions options, const ReportWriter::Maker& maker, BytesDone done) {
    setIsExporting(true);
    maker(options, [guard = QPointer<AppModel>(this), done = std::move(done)](std::optional<QByteArray> bytes) {
        if (guard) guard->setIsExporting(false);
        done(std::move(bytes));
    });
}

// Draws the treemap when Explore is on screen with a model and a scan, and the overview otherwise.
// The overview also steps in when no Explore scene can be had, for example because the tree went
// away during the count.
void AppModel::reportImage(BytesDone done) {
    if (!isOnExplore(*this) || activeExploreModel() == nullptr || !activeScan()) {
        overviewReportImage(std::move(done));
        return;
    }
    // The lambda is mutable so that `done` can be moved into whichever of the two paths is taken.
    ImageExport::exploreScene(*this, [guard = QPointer<AppModel>(this),
                                      done = std::move(done)](std::optional<ImageExport::ExploreScene> scene) mutable {
        if (!guard) return;
        if (!scene) {
            guard->overviewReportImage(std::move(done));
            return;
        }
        ImageExport::explorePicture(std::move(*scene), guard->userInitiatedExecutor(), guard->guiExecutor(),
                                    guard.data(), std::move(done));
    });
}

void AppModel::overviewReportImage(BytesDone done) {
    if (overviewModel() == nullptr) {
        done(std::nullopt);
        return;
    }
    // The facts come later through a callback, so the overview model is fetched again there; a
    // pointer taken before the call might no longer be valid.
    reportFacts(*this, [guard = QPointer<AppModel>(this), done = std::move(done)](std::optional<ReportFacts> facts) {
        if (!guard) return;
        const OverviewViewModel* overview = guard->overviewModel();
        if (!facts || overview == nullptr) {
            done(std::nullopt);
            return;
        }
        ReportPage page = ImageExport::overviewPage(*overview, *facts);
        done(ImageExport::encodePNG(ImageExport::overviewPicture(page)));
    });
}

} // namespace Sondrel
