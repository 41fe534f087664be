#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <QKeyCombination>

namespace Sondrel {

// The keys of the commands that have one, by command id. The program runs with the desktop's keys;
// the reference table keeps the design's own keys as Qt writes them (Ctrl for the command key, Alt
// for option, Meta for control, Backspace for delete), so both can be checked against the registry.
class ShortcutTable {
public:
    static ShortcutTable linux();
    static ShortcutTable reference();

    std::optional<QKeyCombination> shortcut(std::string_view id) const;
    std::size_t size() const { return keys_.size(); }

private:
    explicit ShortcutTable(std::map<std::string, QKeyCombination, std::less<>> keys) : keys_(std::move(keys)) {}

    std::map<std::string, QKeyCombination, std::less<>> keys_;
};

} // namespace Sondrel
