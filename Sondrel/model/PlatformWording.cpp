/*
 * Builds two tables of the words that name the desktop's programs and places, one for macOS and
 * one for Linux. Both send their texts through the same tr() helper while the table is built, and
 * neither keeps any state between calls.
 */
#include "Sondrel/model/PlatformWording.h"

#include <QCoreApplication>

namespace Sondrel {

namespace {

// The context is fixed, so a translation has to be filed under "PlatformWording" to be found; a
// text without one comes back as written here. The lookup happens at the call: a table built
// before a translator is installed keeps its old words and must be built again.
QString tr(const char* text) { return QCoreApplication::translate("PlatformWording", text); }

} // namespace

PlatformWording PlatformWording::macOS() {
    // Some entries are joined to other text, so their edges matter. purgeableSentence starts with
    // a space because it follows a size; privateSystemItems keeps %1 for a number, while
    // privateSystemItem is the wording for exactly one.
    return {
        .fileManager = tr("Finder"),
        .fileManagerTitle = tr("Finder"),
        .thisComputer = tr("this Mac"),
        .system = tr("macOS"),
        .settings = tr("System Settings"),
        .terminal = tr("Terminal"),
        .purgeableSentence = tr(" of that is purgeable: macOS frees it when space runs low"),
        .systemTitle = tr("macOS"),
        .accessAdvice = tr("Turn on Full Disk Access, then rescan."),
        .privateSystemItem = tr("1 is a system item macOS keeps private, which is normal."),
        .privateSystemItems = tr("%1 are system items macOS keeps private, which is normal."),
        .syncedCopyNote = tr("Deleting a synced copy also deletes it from the cloud. To free the space and keep it "
                             "there, use Remove Download (iCloud) or Free Up Space (other cloud drives) in Finder."),
        .duplicatesHelp = tr("Only file contents are compared. Names, dates, extended attributes and resource forks "
                             "are ignored, so two files with the same data are duplicates even if they look different "
                             "in Finder. Cloud-only files are never read: matching names and sizes are listed "
                             "separately, unverified."),
        .libraryToggleHelp = tr("Mostly apps' and macOS's own data: ~/Library, hidden folders, and on a whole-disk "
                                "scan without your home folder, everything outside /Users and /Volumes. Apps' private "
                                "containers are never searched."),
        .accessFixButton = tr("Turn On Full Disk Access…"),
        .accessSettingsButton = tr("Open Full Disk Access Settings"),
        .fileManagerNoun = tr("Finder"),
    };
}

PlatformWording PlatformWording::linux() {
    // Entries must follow the order in which the fields are declared, and a field left out is
    // silently an empty string, so a new field needs a text in both tables. The three file manager
    // names differ in grammar here: one has an article, one is capitalised as a title and one is
    // the bare noun. On macOS all three are Finder.
    return {
        .fileManager = tr("the file manager"),
        .fileManagerTitle = tr("File Manager"),
        .thisComputer = tr("this computer"),
        .system = tr("the system"),
        .settings = tr("Settings"),
        .terminal = tr("a terminal"),
        .purgeableSentence = tr(" of that can be reclaimed: the system frees it when space runs low"),
        .systemTitle = tr("The system"),
        .accessAdvice = tr("Check the folder's permissions, then rescan."),
        .privateSystemItem = tr("1 is a system item only the administrator can read, which is normal."),
        .privateSystemItems = tr("%1 are system items only the administrator can read, which is normal."),
        .syncedCopyNote = tr("Deleting a synced copy also deletes it from the cloud. To free the space and keep it "
                             "there, use the sync client's \"online only\" option instead."),
        .duplicatesHelp = tr("Only file contents are compared. Names, dates and extended attributes are ignored, so "
                             "two files with the same data are duplicates even if they look different in the file "
                             "manager. Cloud-only files are never read: matching names and sizes are listed "
                             "separately, unverified."),
        .libraryToggleHelp = tr("Mostly apps' and the system's own data: hidden folders such as ~/.local and "
                                "~/.cache, and on a whole-disk scan without your home folder, everything outside "
                                "/home and /media."),
        .accessFixButton = tr("Check Permissions…"),
        .accessSettingsButton = tr("Open Settings"),
        .fileManagerNoun = tr("file manager"),
    };
}

} // namespace Sondrel
