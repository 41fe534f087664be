#pragma once

#include <memory>
#include <set>
#include <string>

class QMimeData;

namespace Sondrel {

class Pasteboard;
class ReviewTray;

// The names of the tray's items whose ids are in `ids`, in the tray's order, one a line; ids the tray
// does not hold are ignored. Each name goes through displayText, so a name holding a line feed or
// invalid UTF-8 still reads as one line of text. With a pasteboard the text replaces its contents and
// nothing is returned; without one the text comes back to be placed. Nothing to copy: nothing happens.
std::unique_ptr<QMimeData> copyTrayNames(const std::set<std::string>& ids, const ReviewTray& tray, Pasteboard* pasteboard);

} // namespace Sondrel
