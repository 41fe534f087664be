/*
 * Builds two complete sets of user-facing text, one in macOS terms and one in Linux terms. Both
 * factories fill the same fields, so code that shows the text can take either set. Nothing here
 * keeps state: a call looks up every text again in the translators installed at that moment, and a
 * set built earlier keeps the language it was built in. Some texts are returned with %1 or %2
 * still in them, for whoever shows them to fill. The sentences about space that stays in use come
 * as withSnapshots and withoutSnapshots, and only Linux words those two differently.
 */
#include "Sondrel/model/base/PlatformWording.h"

#include <QCoreApplication>

namespace Sondrel {

namespace {

// Looks the text up under the context "PlatformWording", with the English source itself as part of
// the key. When no installed translator has an entry, the source comes back unchanged, so editing
// a sentence or the context name raises no error: that text simply appears in English until the
// translation files follow. Qt reads the source as UTF-8, which characters such as "…" and "›"
// depend on. Placeholders pass through untouched, so a translation has to carry the same %1 and %2
// as its source, or a later arg() finds nothing to replace.
QString tr(const char* text) { return QCoreApplication::translate("PlatformWording", text); }

// Every APFS volume can hold local snapshots, so both sets read the same there.
PlatformWording::KeptSpace macOSKeptSpace() {
    // The first three texts are finished as they stand. The %1 in heldAfterRemoval is filled here,
    // giving "macOS frees that space when the snapshots expire", so none of the four leaves a
    // placeholder to the caller. The system's name is looked up as a text of its own, apart from
    // the sentence. The wording tells the user to expect the space back by itself, whereas the
    // Linux text for snapshots says it returns once they are deleted. Both sets in macOS() come
    // from this function, so an edit here changes the two together.
    return {
        .unattributedHelp = tr("Used space the scan could not assign to any file. It can include local snapshots, "
                               "file-system metadata, unreadable or excluded items, and accounting differences."),
        .estimateHelp = tr("An estimate, in size on disk, with each byte counted once. Shared storage (clones) and "
                           "local snapshots can mean less is freed, or freed only later."),
        .estimatesSentence = tr("Sizes are on disk. What removing items would free is an estimate: clones, hard links, "
                                "local snapshots and the Trash can change it."),
        .heldAfterRemoval = tr("The files are gone, but free space hardly changed: local snapshots likely still hold "
                               "them. %1 frees that space when the snapshots expire.")
                                .arg(tr("macOS")),
    };
}

} // namespace

// C++ accepts these named initializers only in the order in which the struct declares its fields,
// and a field left out is silently default-initialized, so a new text needs an entry at the same
// place here and in linux(). The placeholders are part of each field's contract: privateSystemItem
// is the singular and has none, while privateSystemItems takes the count, so 3 gives "3 are system
// items macOS keeps private". In photosExplanation %1 occurs more than once, and a single arg()
// fills every occurrence. The purgeableSentence starts with a space because it continues a
// sentence already begun, and it ends without a full stop.
PlatformWording PlatformWording::macOS() {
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
        .libraryToggleTitle = tr("Library, system and hidden folders"),
        .accessFixButton = tr("Turn On Full Disk Access…"),
        .accessSettingsButton = tr("Open Full Disk Access Settings"),
        .welcomeLine = tr("A fast, beautiful map of everything on your Mac."),
        .promiseLocalTitle = tr("Stays on your Mac"),
        .promiseLocalDetail = tr("No account, no tracking. Nothing about your files leaves your Mac."),
        .promiseCloudDetail = tr("Measures iCloud and OneDrive without downloading anything."),
        .photosDetail = tr("Estimates photo and video space. macOS asks for access first."),
        .photosExplanation = tr("macOS will ask to give %1 full access to your Photos. %1 only reads sizes and dates; "
                                "it never changes or uploads your photos."),
        .decimalUnits = tr("Decimal (GB, as in Finder)"),
        .exclusionsNote = tr("These folders are never scanned. Drag folders here from Finder, or add them below."),
        .savedScansNote = tr("Saved scans are kept on this Mac so results open instantly."),
        .helpWhatItDoes = tr("%1 shows where your disk space goes. It only looks: it never changes or deletes anything. "
                             "To remove something, use Show in Finder and do it there, or allow Move to Bin in "
                             "Settings › General, then right-click it and choose Move to Bin (%2), here or in the "
                             "Review Tray. Every move is confirmed first."),
        .helpNothingLeaves = tr("Nothing about your files leaves your Mac. %1 connects only to check for updates, if "
                                "you turn that on."),
        .helpScanning = tr("Scan the whole startup disk, another drive, or a folder: choose File › Scan Folder… "
                           "(%1), or drop it on the window or the Dock icon. You can pause or cancel; a cancelled scan "
                           "keeps what it found and says it's incomplete."),
        .helpAccess = tr("Full Disk Access lets the scan read protected folders such as Mail and Safari. Without it "
                         "those folders are listed as unreadable, and their space isn't counted."),
        .helpCloudFiles = tr("Files kept only in iCloud Drive, OneDrive or other cloud drives are never downloaded. "
                             "They count at their full size but take almost no space on this Mac, and are marked "
                             "cloud-only."),
        .fileManagerNoun = tr("Finder"),
        .developerHelp = tr("Developer tools and everything they made: Xcode and its simulators, SDKs, package caches "
                            "and build folders. Most of it is needed, so not all of it can be removed; Developer "
                            "clutter lists what's safe to rebuild."),
        .homeExceptLibrary = tr("Home folder, except Library and hidden folders"),
        .homeExceptLibraryAndClutter = tr("Home folder, except Library, hidden folders and developer clutter"),
        .goToExample = tr("A path, for example ~/Library"),
        .extensionExample = tr("Extension, for example xcarchive"),
        .startupDisk = tr("Macintosh HD"),
        .withSnapshots = macOSKeptSpace(),
        .withoutSnapshots = macOSKeptSpace(),
    };
}

// Several fields that read the same on macOS differ here, so picking the wrong one shows up only
// with this set. The file manager has three forms: "the file manager" inside a sentence, "File
// Manager" as a title and "file manager" where the sentence brings its own article. Likewise
// system is "the system" and systemTitle is "The system" for the start of a sentence. Placeholders
// must match those in macOS(), since the same callers fill them: in helpWhatItDoes %1 is the
// subject and %2 follows Move to Bin, but in helpScanning %1 stands after the menu command.
// Without snapshots, the kept space is explained by deleted files that a program still holds open.
PlatformWording PlatformWording::linux() {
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
        .libraryToggleTitle = tr("System and hidden folders"),
        .accessFixButton = tr("Check Permissions…"),
        .accessSettingsButton = tr("Check Permissions…"),
        .welcomeLine = tr("A fast, beautiful map of everything on your computer."),
        .promiseLocalTitle = tr("Stays on your computer"),
        .promiseLocalDetail = tr("No account, no tracking. Nothing about your files leaves your computer."),
        .promiseCloudDetail = tr("Measures cloud drives without downloading anything."),
        .photosDetail = tr("Estimates photo and video space in your Pictures folder."),
        .photosExplanation = tr("%1 reads the sizes and dates of the photos and videos in your Pictures folder. It "
                                "never changes or uploads them."),
        .decimalUnits = tr("Decimal (GB, as in the file manager)"),
        .exclusionsNote = tr("These folders are never scanned. Drag folders here from your file manager, or add them "
                             "below."),
        .savedScansNote = tr("Saved scans are kept on this computer so results open instantly."),
        .helpWhatItDoes = tr("%1 shows where your disk space goes. It only looks: it never changes or deletes anything. "
                             "To remove something, use Show in File Manager and do it there, or allow Move to Bin in "
                             "Settings › General, then right-click it and choose Move to Bin (%2), here or in the "
                             "Review Tray. Every move is confirmed first."),
        .helpNothingLeaves = tr("Nothing about your files leaves this computer. %1 connects only to check for updates, "
                                "if you turn that on."),
        .helpScanning = tr("Scan the whole startup disk, another drive, or a folder: choose File › Scan Folder… "
                           "(%1), or drop it on the window. You can pause or cancel; a cancelled scan keeps what it "
                           "found and says it's incomplete."),
        .helpAccess = tr("Folders your account can't read are listed as unreadable, and their space isn't counted."),
        .helpCloudFiles = tr("Files kept only in cloud drives are never downloaded. They count at their full size but "
                             "take almost no space on this computer, and are marked cloud-only."),
        .fileManagerNoun = tr("file manager"),
        .developerHelp = tr("Developer tools and everything they made: toolchains and SDKs, package caches such as "
                            "npm, pip, Cargo and Gradle, virtual environments, emulator images and build folders. Most "
                            "of it is needed, so not all of it can be removed; Developer clutter lists what's safe to "
                            "rebuild."),
        .homeExceptLibrary = tr("Home folder, except hidden folders and apps' data"),
        .homeExceptLibraryAndClutter = tr("Home folder, except hidden folders, apps' data and developer clutter"),
        .goToExample = tr("A path, for example ~/.config"),
        .extensionExample = tr("Extension, for example iso"),
        .startupDisk = tr("Startup disk"),
        .withSnapshots =
            {
                .unattributedHelp = tr("Used space the scan could not assign to any file. It can include snapshots "
                                       "of the file system, file-system metadata, unreadable or excluded items, and "
                                       "accounting differences."),
                .estimateHelp = tr("An estimate, in size on disk, with each byte counted once. Shared storage "
                                   "(clones) and snapshots can mean less is freed, or freed only later."),
                .estimatesSentence = tr("Sizes are on disk. What removing items would free is an estimate: clones, "
                                        "hard links, snapshots and the Trash can change it."),
                .heldAfterRemoval = tr("The files are gone, but free space hardly changed: snapshots of the file "
                                       "system likely still hold them. The space comes back when those snapshots are "
                                       "deleted."),
            },
        .withoutSnapshots =
            {
                .unattributedHelp = tr("Used space the scan could not assign to any file. It can include deleted "
                                       "files that a program still holds open, file-system metadata, unreadable or "
                                       "excluded items, and accounting differences."),
                .estimateHelp = tr("An estimate, in size on disk, with each byte counted once. Shared storage "
                                   "(clones) and files a program still holds open can mean less is freed, or freed "
                                   "only later."),
                .estimatesSentence = tr("Sizes are on disk. What removing items would free is an estimate: clones, "
                                        "hard links, files a program still holds open and the Trash can change it."),
                .heldAfterRemoval = tr("The files are gone, but free space hardly changed: a program likely still "
                                       "holds them open. Their space comes back when it closes them or quits."),
            },
    };
}

} // namespace Sondrel
