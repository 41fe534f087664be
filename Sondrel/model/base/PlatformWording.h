#pragma once

#include <QString>

namespace Sondrel {

// The words that name things of the desktop the program runs on. Texts take them from here, never spell
// them out, so that one table decides what the user reads. `linux()` is what the program shows.
struct PlatformWording {
    QString fileManager;        // "Show All in <fileManager>"
    QString fileManagerTitle;   // the same name at the start of a title
    QString thisComputer;
    QString system;
    QString settings;
    QString terminal;
    // Follows "≈ <size>" in the Overview's size line.
    QString purgeableSentence;
    // The system, at the start of a sentence.
    QString systemTitle;
    // Why the unreadable-items banner thinks the scan missed the user's own files, and what to do.
    QString accessAdvice;
    // The system items nobody but the system may read: %1 is the count (above 1).
    QString privateSystemItem;
    QString privateSystemItems;
    // The duplicates screen: what deleting a synced copy does, the screen's help, and the help of the
    // toggle that adds the system's and apps' own folders to the search.
    QString syncedCopyNote;
    QString duplicatesHelp;
    QString libraryToggleHelp;
    // The title of that toggle, the same above the duplicates and above the lists that offer it.
    QString libraryToggleTitle;
    // The unreadable-items banner's button that leads to the access setting.
    QString accessFixButton;
    // The button of an unreadable folder's screen that leads to the access setting.
    QString accessSettingsButton;
    // The first-run flow: the welcome line, the promises that name the computer and its cloud drives,
    // the Photos option's detail and the explanation before Photos is turned on (%1: the app's name).
    QString welcomeLine;
    QString promiseLocalTitle;
    QString promiseLocalDetail;
    QString promiseCloudDetail;
    QString photosDetail;
    QString photosExplanation;
    // The Settings window: the decimal choice of Units, the Exclusions tab's note, the Data tab's note.
    QString decimalUnits;
    QString exclusionsNote;
    QString savedScansNote;
    // Help topics. %1 is the application's name, %2 (and %1 of the scanning line) a shortcut's keys.
    QString helpWhatItDoes;
    QString helpNothingLeaves;
    QString helpScanning;
    QString helpAccess;
    QString helpCloudFiles;
    // The file manager's name without an article, before a noun ("<name> windows").
    QString fileManagerNoun;
    // The help of the storage bar's Developer block: what developer tools leave on this system.
    QString developerHelp;
    // The duplicate search's scope in the home folder with the system's and apps' own folders left out,
    // without and with developer clutter left out too.
    QString homeExceptLibrary;
    QString homeExceptLibraryAndClutter;
    // The examples under Go to…'s text field and under the extension filter's.
    QString goToExample;
    QString extensionExample;
    // The startup disk's name when its file system has no label of its own, and when no volume is the
    // startup volume.
    QString startupDisk;

    // What can keep the space of removed files after they are gone. Which set applies depends on
    // whether the scanned file system keeps snapshots of itself.
    struct KeptSpace {
        // The storage bar's help for used space no file accounts for.
        QString unattributedHelp;
        // The help beside the could-free headline.
        QString estimateHelp;
        // The reports' sentence on estimates.
        QString estimatesSentence;
        // Did It Work?'s reason when free space hardly changed though the files are gone; %1 is
        // `systemTitle`.
        QString heldAfterRemoval;

        bool operator==(const KeptSpace&) const = default;
    };
    KeptSpace withSnapshots;
    KeptSpace withoutSnapshots;

    const KeptSpace& keptSpace(bool fileSystemKeepsSnapshots) const {
        return fileSystemKeepsSnapshots ? withSnapshots : withoutSnapshots;
    }

    static PlatformWording macOS();
    static PlatformWording linux();

    bool operator==(const PlatformWording&) const = default;
};

} // namespace Sondrel
