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

    static PlatformWording macOS();
    static PlatformWording linux();

    bool operator==(const PlatformWording&) const = default;
};

} // namespace Sondrel
