/*
 * Splits an insight list into titled sections and tells cheaply whether two section lists hold the
 * same input.
 */
#include "Sondrel/insights/InsightTableSection.h"

#include <QCoreApplication>
#include <QLocale>

#include "Sondrel/model/base/SharedLists.h"

namespace Sondrel {

namespace {

QString counted(const char* title, size_t count) {
    // The count is written in the default locale, so 1234 reads "1,234" in English.
    return QCoreApplication::translate("InsightTableSection", title).arg(QLocale().toString(qulonglong(count)));
}

} // namespace

std::vector<InsightTableSection> InsightTableSection::sections(InsightKind kind, SharedRows rows,
                                                              SharedRows emptyFiles) {
    // The title below reads rows->size() without a null check, so a null list has to be replaced
    // first.
    rows = orEmpty(std::move(rows));
    if (kind != InsightKind::emptyFolders) return {{std::nullopt, std::move(rows)}};
    std::vector<InsightTableSection> result;
    result.push_back({counted("Empty folders · %1", rows->size()), rows});
    // A braced list is evaluated left to right, so the size is read before emptyFiles is moved
    // away.
    if (emptyFiles && !emptyFiles->empty())
        result.push_back({counted("Empty files · %1", emptyFiles->size()), std::move(emptyFiles)});
    return result;
}

bool InsightTableSection::same(const std::vector<InsightTableSection>& a, const std::vector<InsightTableSection>& b) {
    if (a.size() != b.size()) return false;
    for (size_t index = 0; index < a.size(); ++index) {
        const InsightTableSection& left = a[index];
        const InsightTableSection& right = b[index];
        // Rows are compared by pointer: a null list and an empty one both count 0 rows and still
        // differ.
        if (left.title != right.title || left.rowCount() != right.rowCount() || left.rows != right.rows) return false;
    }
    return true;
}

} // namespace Sondrel
