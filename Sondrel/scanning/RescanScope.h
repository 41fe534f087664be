#pragma once

#include <QCoreApplication>
#include <QString>

namespace Sondrel {

// What a rescan covers, named for the user: the whole scan, or one folder of it.
struct RescanScope {
    enum class Case : uint8_t { whole, folder };

    Case scope = Case::whole;
    // The display name of what is scanned again.
    QString name;

    static RescanScope whole(QString name) { return {Case::whole, std::move(name)}; }
    static RescanScope folder(QString name) { return {Case::folder, std::move(name)}; }

    QString title() const {
        return scope == Case::whole ? QCoreApplication::translate("RescanScope", "Rescan")
                                    : QCoreApplication::translate("RescanScope", "Rescan Folder");
    }
    QString help() const {
        const QString again = QCoreApplication::translate("RescanScope", "Scans “%1” again.").arg(name);
        if (scope == Case::whole) return again;
        return again + QCoreApplication::translate("RescanScope", " The rest of the scan stays as it is.");
    }

    bool operator==(const RescanScope&) const = default;
};

} // namespace Sondrel
