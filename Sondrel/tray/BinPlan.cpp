/*
 * Builds the wording shown before and after a move to the Bin, without moving or checking anything
 * itself. Both functions collect the message line by line and join it with newlines at the end;
 * empty strings in the list become the blank lines between sections. Names pass through
 * displayText first, while skipped items and warnings bring their own sentences from their text
 * methods.
 */
#include "Sondrel/tray/BinPlan.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>

#include "Sondrel/model/base/DisplayText.h"
#include "Sondrel/model/base/ByteCountFormat.h"

namespace Sondrel {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("BinPlan", text); }

// Groups digits by the user's locale, which QString::arg does not do for a number put into a plain
// %1.
QString count(long long value) { return QLocale().toString(value); }

constexpr int listedNames = 8;

} // namespace

BinPromptText BinPlan::confirmationText(bool useBinaryUnits, const PlatformWording& wording) const {
    // The title counts items inside the listed folders too: 2 names with 3 inside ask about 5
    // items, though only 2 bullets follow.
    const long long itemCount = static_cast<long long>(names.size()) + inside;
    BinPromptText text;
    text.title = itemCount == 1 ? tr("Move 1 item to the Bin?") : tr("Move %1 items to the Bin?").arg(count(itemCount));

    QStringList lines;
    for (size_t i = 0; i < names.size() && i < listedNames; ++i)
        lines << QStringLiteral("\u2022 ") + displayText(names[i]);
    // Nine names give eight bullets and "and 1 more"; exactly eight give no such line.
    if (names.size() > listedNames)
        lines << tr("and %1 more").arg(count(static_cast<long long>(names.size()) - listedNames));
    if (inside == 1) lines << tr("1 item here is inside one of these and goes with it.");
    else if (inside > 1) lines << tr("%1 items here are inside these and go with them.").arg(count(inside));
    lines << QString();
    lines << tr("About %1 on %2, freed when you empty the Bin.")
                 .arg(formatByteCount(total, useBinaryUnits), wording.thisComputer);
    if (!mayFreeLittle.empty()) {
        QStringList shown;
        for (const std::string& name : mayFreeLittle) shown << displayText(name);
        lines << tr("May free little, as they can share storage with other files: %1.").arg(shown.join(QStringLiteral(", ")));
    }
    if (synced) lines << tr("Items in a synced folder are removed from the cloud as well.");
    for (const TrayWarning& warning : warnings) lines << warning.text(wording);
    if (!leftOut.empty()) {
        lines << QString() << tr("Left where they are:");
        for (const BinSkip& skip : leftOut) lines << skip.text(wording);
    }
    text.message = lines.join(QLatin1Char('\n'));
    return text;
}

BinPromptText moveReportText(const std::vector<BinMoved>& moved, int alsoRemoved, const std::vector<BinSkip>& skipped,
                             uint64_t freed, bool useBinaryUnits, bool rescanning, const PlatformWording& wording) {
    const long long itemCount = static_cast<long long>(moved.size()) + alsoRemoved;
    BinPromptText text;
    // With nothing moved, the size sentence below is left out and the message can hold only the
    // reasons under "Not moved:".
    if (itemCount == 0) text.title = tr("Nothing was moved");
    else if (itemCount == 1) text.title = tr("Moved 1 item to the Bin");
    else text.title = tr("Moved %1 items to the Bin").arg(count(itemCount));

    QStringList lines;
    if (itemCount != 0) {
        const QString size = formatByteCount(freed, useBinaryUnits);
        lines << (rescanning ? tr("About %1 is freed when you empty the Bin. Velorin is rescanning the folders they "
                                  "were in, to update the map.")
                             : tr("About %1 is freed when you empty the Bin. Rescan to bring the map up to date."))
                     .arg(size);
    }
    for (const BinMoved& entry : moved) {
        // The case with both flags comes first: tested later, it would be caught by holdsDrive
        // alone and the user would not learn that the item was replaced. An entry with neither
        // flag adds no line.
        if (entry.holdsDrive && entry.notTheScannedItem)
            lines << tr("%1 was replaced just before it moved and holds a mounted drive. Move it out of the Bin "
                        "before you empty it.")
                         .arg(displayText(entry.name));
        else if (entry.holdsDrive)
            lines << tr("%1 had a drive mounted inside it just before it moved. Move it out of the Bin before you "
                        "empty it.")
                         .arg(displayText(entry.name));
        else if (entry.notTheScannedItem)
            lines << tr("%1 was replaced just before it moved, so what's in the Bin isn't the item the scan found. "
                        "Check it there.")
                         .arg(displayText(entry.name));
    }
    if (!skipped.empty()) {
        // The blank line separates this section from one above it, so a message that starts here
        // gets none.
        if (!lines.isEmpty()) lines << QString();
        lines << tr("Not moved:");
        for (const BinSkip& skip : skipped) lines << skip.text(wording);
    }
    text.message = lines.join(QLatin1Char('\n'));
    return text;
}

} // namespace Sondrel
