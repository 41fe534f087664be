#include "Sondrel/scanning/RescanScope.h"

#include <QCoreApplication>

namespace Sondrel {

QString RescanScope::title() const {
    return case_ == Case::whole ? QCoreApplication::translate("RescanScope", "Rescan")
                                : QCoreApplication::translate("RescanScope", "Rescan Folder");
}

QString RescanScope::help() const {
    // Built with arg() on the finished translation, so a name holding "%1" stays as it is.
    const QString text = case_ == Case::whole
                             ? QCoreApplication::translate("RescanScope", "Scans \u201c%1\u201d again.")
                             : QCoreApplication::translate("RescanScope",
                                                           "Scans \u201c%1\u201d again. The rest of the scan stays as it is.");
    return text.arg(name_);
}

} // namespace Sondrel
