#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <QByteArray>
#include <QString>

#include "Sondrel/reports/ReportOptions.h"

class QFileDialog;
class QWidget;

namespace Sondrel {

// How a report reaches a file: the save panel that asks where (with the report's options), and the
// atomic write of its bytes. GUI thread only.
struct ReportWriter {
    enum class Panel : uint8_t { csv, pdf, image };

    // The place chosen and the options ticked beside it.
    struct Choice {
        QString path;
        ReportOptions options;
        bool operator==(const Choice&) const = default;
    };

    // How one save ended: written to `path`, failed with the `message` shown, or cancelled.
    struct Outcome {
        enum class Case : uint8_t { saved, failed, cancelled };
        Case kind = Case::cancelled;
        QString path;
        QString message;

        static Outcome saved(QString path) { return {Case::saved, std::move(path), {}}; }
        static Outcome failed(QString message) { return {Case::failed, {}, std::move(message)}; }
        static Outcome cancelled() { return {}; }
        bool operator==(const Outcome&) const = default;
    };

    using ChoiceDone = std::function<void(std::optional<Choice>)>;
    // Given the proposed file name and a content type (a MIME type), answers on the GUI thread, at once or
    // later, with the chosen place, or nothing when the user cancelled.
    using Chooser = std::function<void(const QString& proposedName, const QString& contentType, ChoiceDone done)>;
    using BytesDone = std::function<void(std::optional<QByteArray>)>;
    // Makes a report's bytes for the chosen options and answers on the GUI thread; nothing when they
    // could not be made.
    using Maker = std::function<void(ReportOptions options, BytesDone done)>;

    static constexpr const char* csvType = "text/csv";
    static constexpr const char* pdfType = "application/pdf";
    static constexpr const char* pngType = "image/png";

    // The save panel, not yet shown: the name proposed, one name filter and default suffix for the content
    // type, folder creation allowed, and the panel's checkboxes ("hideFileNames" for csv and pdf,
    // "listEveryItem" for pdf) under the file list. Non-native, because a native dialog cannot carry them.
    static QFileDialog* makeSavePanel(const QString& proposedName, const QString& contentType, Panel panel,
                                      QWidget* parent = nullptr);
    // Opens the save panel window-modal over the active window and answers when it closes.
    static void chooseWithSavePanel(const QString& proposedName, const QString& contentType, Panel panel,
                                    ChoiceDone done);
    // chooseWithSavePanel for one panel, as the model's chooseReportPlace hands it out.
    static Chooser savePanelChooser(Panel panel);

    // Replaces the file at `path` with `bytes` through a temporary file beside it, then syncs the folder.
    // On failure the earlier file is untouched and no temporary file is left. Any thread.
    static bool write(const QString& path, const QByteArray& bytes);
};

} // namespace Sondrel
