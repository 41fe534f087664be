/*
 * Assembles the help texts and turns shortcuts into readable text. Topics come from the platform's
 * wording or from translated literals, with the application's name and the keys of two commands
 * filled in. Both topics() and shortcuts() write keys through the two-argument keysText(), so a
 * shortcut reads the same in a sentence as in the keyboard list.
 */
#include "Sondrel/onboarding/view/HelpContent.h"

#include <QCoreApplication>
#include <QKeySequence>

#include "Sondrel/commands/CommandRegistry.h"
#include "Sondrel/commands/PaletteResults.h"
#include "Sondrel/model/base/AppBundleName.h"
#include "Sondrel/shell/kit/StorageBar.h"

namespace Sondrel::HelpContent {

namespace {

// Free functions have no tr() of their own, so this gives them one with a fixed translation
// context.
QString tr(const char* text) { return QCoreApplication::translate("HelpContent", text); }

// The keys of the command with this id; empty when no command of that id has a shortcut.
QString keysOf(const std::vector<AppCommand>& commands, std::string_view id, KeyStyle style) {
    // A command with the right id but no shortcut is passed over; the first match that has one
    // wins.
    for (const AppCommand& command : commands)
        if (command.id == id && command.shortcut) return keysText(*command.shortcut, style);
    return {};
}

} // namespace

std::vector<Topic> topics(const PlatformWording& wording, const std::vector<AppCommand>& commands, KeyStyle style) {
    const QString name = appBundleName();
    // The two-argument arg() fills both places in one pass, so a name that itself contained "%2"
    // would not be filled in again. A command without a shortcut leaves its place in the sentence
    // empty.
    return {
        {tr("What it does"),
         {wording.helpWhatItDoes.arg(name, keysOf(commands, "moveToBin", style)), wording.helpNothingLeaves.arg(name)}},
        {tr("Scanning"),
         {wording.helpScanning.arg(keysOf(commands, "scanFolder", style)), wording.helpAccess,
          tr("Rescan reads everything again. In Explore, below the top folder, Rescan Folder reads only the folder on "
             "screen.")}},
        {tr("Cloud files"), {wording.helpCloudFiles}},
        {tr("Categories"),
         {tr("Each item counts once, in one category: Developer, Apps, then its file type (Video & audio, Photos & "
             "images, Documents, Installers & archives), then System."),
          tr("Other: ") + StorageBar::helpText(Tarnwick::ItemCategory::other, wording.withoutSnapshots)}},
        {tr("Insights"),
         {tr("Developer clutter: build outputs and package caches that tools can rebuild. Ones in synced folders or "
             "tools' own folders are listed apart, to review first."),
          tr("Duplicates: files with identical contents, compared byte for byte. The copy suggested to keep comes "
             "first. Cloud-only files are never read, so matching names and sizes are listed apart, unverified."),
          tr("Big & forgotten, Old installers and Empty folders use the limits in Settings \u203a Insights.")}},
    };
}

std::vector<Topic> topics() { return topics(PlatformWording::linux(), CommandRegistry::shared().all(), KeyStyle::native); }

std::vector<Shortcut> shortcuts(const std::vector<AppCommand>& commands, KeyStyle style) {
    std::vector<Shortcut> rows;
    for (const AppCommand& command : commands)
        if (command.shortcut) rows.push_back({command.title, keysText(*command.shortcut, style)});
    return rows;
}

QString keysText(QKeyCombination shortcut) {
    const Qt::KeyboardModifiers modifiers = shortcut.keyboardModifiers();
    QString text;
    // Each test appends, so the order of these lines is the order shown: Ctrl+Shift+Space gives
    // "⇧⌘Space" when "Space" is not translated.
    if (modifiers & Qt::MetaModifier) text += QStringLiteral("\u2303");
    if (modifiers & Qt::AltModifier) text += QStringLiteral("\u2325");
    if (modifiers & Qt::ShiftModifier) text += QStringLiteral("\u21e7");
    if (modifiers & Qt::ControlModifier) text += QStringLiteral("\u2318");
    switch (shortcut.key()) {
    case Qt::Key_Space: return text + tr("Space");
    case Qt::Key_Return:
    case Qt::Key_Enter: return text + QStringLiteral("\u21a9");
    case Qt::Key_Escape: return text + QStringLiteral("\u238b");
    // The modifiers are already written, so only the bare key is passed on; the whole combination
    // would show them twice.
    default: return text + shortcutText(QKeyCombination(shortcut.key()), true);
    }
}

QString keysText(QKeyCombination shortcut, KeyStyle style) {
    // The native style passes the whole combination, modifiers included, because nothing has been
    // written for it yet.
    return style == KeyStyle::symbols ? keysText(shortcut) : shortcutText(shortcut);
}

} // namespace Sondrel::HelpContent
