#pragma once

#include <memory>
#include <string>

#include <QMessageBox>

namespace Sondrel {

// "Exclude this folder from scans?" over the folder's path, with "Exclude" then "Cancel". The path is
// plain text: a folder named like markup shows its name, never a link.
class ExclusionQuestion {
public:
    // The box, window-modal over `parent`, not yet shown.
    static std::unique_ptr<QMessageBox> make(const std::string& path, QWidget* parent);
    // Shows it over the active window; true only when "Exclude" was chosen.
    static bool ask(const std::string& path);
};

} // namespace Sondrel
