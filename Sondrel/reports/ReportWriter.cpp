/*
 * Asks where a report should go and with which options, and writes its bytes there. makeSavePanel
 * builds the dialog, chooseWithSavePanel shows it and reads the path and ticks back as it closes,
 * and savePanelChooser wraps that as a callable. The checkboxes are found again by object name, so
 * the names set and the names read must stay the same. The write takes only a path and bytes and
 * knows nothing of the panel.
 */
#include "Sondrel/reports/ReportWriter.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QPointer>
#include <QVBoxLayout>

#include "Tarnwick/platform/FileReplacement.h"

namespace Sondrel {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("ReportWriter", text); }

// The filter is only marked for translation in the table; makeSavePanel translates it when it
// builds a panel, as the table is fixed at compile time.
struct FileType {
    const char* contentType;
    const char* filter;
    const char* suffix;
};

// The three kinds of file a report is written as.
constexpr FileType fileTypes[] = {
    {ReportWriter::csvType, QT_TRANSLATE_NOOP("ReportWriter", "CSV files (*.csv)"), "csv"},
    {ReportWriter::pdfType, QT_TRANSLATE_NOOP("ReportWriter", "PDF documents (*.pdf)"), "pdf"},
    {ReportWriter::pngType, QT_TRANSLATE_NOOP("ReportWriter", "PNG pictures (*.png)"), "png"},
};

// Gives nullptr for a content type outside the table; the panel then gets no name filter and no
// default suffix.
const FileType* fileType(const QString& contentType) {
    for (const FileType& type : fileTypes)
        if (contentType == QLatin1String(type.contentType)) return &type;
    return nullptr;
}

QCheckBox* checkbox(const QString& objectName, const QString& title, QWidget* parent) {
    auto* box = new QCheckBox(title, parent);
    box->setObjectName(objectName);
    box->setAccessibleName(title);
    return box;
}

// A box the panel doesn't have reads as unticked, so an image panel answers with both options
// false.
bool isTicked(const QFileDialog& dialog, const char* objectName) {
    const auto* box = dialog.findChild<QCheckBox*>(QLatin1String(objectName));
    return box != nullptr && box->isChecked();
}

} // namespace

QFileDialog* ReportWriter::makeSavePanel(const QString& proposedName, const QString& contentType, Panel panel,
                                         QWidget* parent) {
    auto* dialog = new QFileDialog(parent);
    dialog->setObjectName(QStringLiteral("savePanel"));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::ReadOnly, false); // allows "Create New Folder"
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (const FileType* type = fileType(contentType)) {
        dialog->setNameFilter(tr(type->filter));
        dialog->setDefaultSuffix(QLatin1String(type->suffix));
    }
    dialog->selectFile(proposedName);

    std::vector<QCheckBox*> boxes;
    if (panel == Panel::csv || panel == Panel::pdf)
        boxes.push_back(checkbox(QStringLiteral("hideFileNames"), tr("Hide file names"), dialog));
    if (panel == Panel::pdf)
        boxes.push_back(checkbox(QStringLiteral("listEveryItem"), tr("List every item, not just the top ones"), dialog));
    // The grid is an inner detail of Qt's non-native dialog, so the cast is tested before use.
    auto* grid = qobject_cast<QGridLayout*>(dialog->layout());
    if (!boxes.empty() && grid != nullptr) {
        auto* options = new QWidget(dialog);
        options->setObjectName(QStringLiteral("reportOptions"));
        auto* column = new QVBoxLayout(options);
        column->setContentsMargins(12, 8, 12, 8);
        column->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        for (QCheckBox* box : boxes) column->addWidget(box, 0, Qt::AlignLeft);
        // rowCount() is the index just past the last row, so the options get a new row of their
        // own across all columns.
        grid->addWidget(options, grid->rowCount(), 0, 1, grid->columnCount());
    }
    return dialog;
}

void ReportWriter::chooseWithSavePanel(const QString& proposedName, const QString& contentType, Panel panel,
                                       ChoiceDone done) {
    QFileDialog* dialog = makeSavePanel(proposedName, contentType, panel, QApplication::activeWindow());
    // Qt defers this deletion to the event loop, so the finished handler can still read the
    // dialog's files and boxes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Window modality blocks only the parent's windows; without an active window to be parent, the
    // whole application is blocked instead.
    dialog->setWindowModality(dialog->parentWidget() != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    // The result is tested before the files, because a cancelled dialog may still have the
    // proposed name selected.
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, done = std::move(done)](int result) {
        const QStringList files = dialog->selectedFiles();
        if (result != QDialog::Accepted || files.isEmpty() || files.front().isEmpty()) {
            done(std::nullopt);
            return;
        }
        done(Choice{files.front(), ReportOptions{.hideFileNames = isTicked(*dialog, "hideFileNames"),
                                                 .allItems = isTicked(*dialog, "listEveryItem")}});
    });
    dialog->open();
}

ReportWriter::Chooser ReportWriter::savePanelChooser(Panel panel) {
    return [panel](const QString& proposedName, const QString& contentType, ChoiceDone done) {
        chooseWithSavePanel(proposedName, contentType, panel, std::move(done));
    };
}

// A path that is not a regular file (a FIFO, a device, a socket, a folder, a link to nothing), or that goes
// through another user's link in a shared sticky folder, is a failure and is never opened; a full disk is
// a failure that keeps the earlier file.
bool ReportWriter::write(const QString& path, const QByteArray& bytes) {
    // replace() gives back a value that tests true on failure, hence the negation. The length is
    // passed along, so zero bytes inside a PDF or PNG don't cut the data short.
    return !Tarnwick::FileReplacement::replace(QFile::encodeName(path).toStdString(),
                                               std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

} // namespace Sondrel
