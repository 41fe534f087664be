/*
 * Turns the figures of a cloud summary into labelled rows of text and supplies the screen's help.
 * Nothing is changed or cached: each call formats anew, sizes by the `binary` flag and counts by
 * the user's locale.
 */
#include "Sondrel/overview/CloudScreenModel.h"

#include <QCoreApplication>
#include <QLocale>

#include "Sondrel/model/base/ByteCountFormat.h"

namespace Sondrel {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("CloudScreenModel", text); }

QString count(int64_t value) { return QLocale().toString(static_cast<qlonglong>(value)); }

// One has its own text, and zero takes the plural: 0 gives "0 files", 1 gives "1 file".
QString filesText(int64_t files) {
    if (files == 1) return tr("1 file");
    return tr("%1 files").arg(count(files));
}

QString foldersText(int64_t folders) {
    if (folders == 0) return tr("None");
    if (folders == 1) return tr("1 folder");
    return tr("%1 folders").arg(count(folders));
}

} // namespace

// The first row shows logical size and the second allocated size, so the two are different
// measures and their difference is not the amount still in the cloud.
std::vector<CloudScreenModel::Fact> CloudScreenModel::facts(const PlatformWording& wording) const {
    return {
        {tr("In the cloud"), formatByteCount(summary.total.logical, binary)},
        {tr("On %1").arg(wording.thisComputer), formatByteCount(summary.onThisMac.allocated, binary)},
        {tr("Only in the cloud"), filesText(summary.cloudOnlyFiles)},
        {tr("Folders not looked into"), foldersText(summary.contentsUnknownFolders)},
    };
}

QString CloudScreenModel::helpText(const PlatformWording& wording) {
    // %1 occurs twice and both places get the computer's wording.
    return tr("Velorin sees only what %1 has synced: folders not synced to %1, and anything kept only on the "
              "provider's website, aren't counted. It never downloads cloud files. Opening a folder with Show in %2 "
              "can make %3 fetch thumbnails, and the provider's own app may download files for its own reasons. A "
              "cloud drive on a network volume isn't looked into.")
        .arg(wording.thisComputer, wording.fileManagerTitle, wording.fileManager);
}

} // namespace Sondrel
