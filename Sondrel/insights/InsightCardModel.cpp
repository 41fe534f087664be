/*
 * Translates a card's sentence each time it is asked for, then fills its numbered places one after
 * another.
 */
#include "Sondrel/insights/InsightCardModel.h"

#include <QCoreApplication>

namespace Sondrel {

QString InsightCardModel::Subtitle::translated() const {
    QString text = QCoreApplication::translate("InsightCardModel", source.toUtf8().constData());
    for (const QString& argument : arguments)
        text = text.arg(argument);
    return text;
}

} // namespace Sondrel
