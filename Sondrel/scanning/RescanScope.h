#pragma once

#include <QString>

namespace Sondrel {

// What a Rescan command covers, the whole scan or one folder, with the name to show.
class RescanScope {
public:
    enum class Case { whole, folder };

    static RescanScope whole(QString name) { return RescanScope(Case::whole, std::move(name)); }
    static RescanScope folder(QString name) { return RescanScope(Case::folder, std::move(name)); }

    Case kind() const { return case_; }
    const QString& name() const { return name_; }
    // "Rescan" or "Rescan Folder".
    QString title() const;
    // "Scans “name” again.", for a folder followed by " The rest of the scan stays as it is."
    QString help() const;

    bool operator==(const RescanScope&) const = default;

private:
    RescanScope(Case kind, QString name) : case_(kind), name_(std::move(name)) {}

    Case case_;
    QString name_;
};

} // namespace Sondrel
