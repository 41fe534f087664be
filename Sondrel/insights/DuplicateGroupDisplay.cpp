/*
 * Builds the finished texts of a duplicate group's card. The make() overloads all end in the one
 * that takes a shared group, and the noteFor() overloads in the one that takes Texts. Overloads
 * given a PlatformWording look the texts up on each call, so a caller with many groups should
 * fetch Texts once and pass it in.
 */
#include "Sondrel/insights/DuplicateGroupDisplay.h"

#include <algorithm>
#include <string_view>

#include <QCoreApplication>

#include "Sondrel/model/base/ByteCountFormat.h"

namespace Sondrel {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("DuplicateGroupDisplay", text); }

// Trailing slashes are dropped first: "/a/b/" becomes "/a/b" and gives "b". A path without a slash
// is returned whole, and "/" gives an empty view. The result points into the given path, which
// must outlive it.
std::string_view lastComponent(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// More than one distinct name among the copies: some name differs from the first.
bool hasDifferentNames(const DuplicateGroupRow& group) {
    // Also guards front() and begin() + 1 below, which need at least one copy.
    if (group.copies.empty()) return false;
    const std::string_view first = lastComponent(group.copies.front().path());
    return std::any_of(group.copies.begin() + 1, group.copies.end(),
                       [first](const InsightRow& copy) { return lastComponent(copy.path()) != first; });
}

bool isSynced(const InsightRow& copy) {
    return std::find(copy.tags.begin(), copy.tags.end(), ItemTag::synced) != copy.tags.end();
}

} // namespace

// The values are listed in the order of the fields of Texts; moving a field there means moving its
// value here.
DuplicateGroupDisplay::Texts DuplicateGroupDisplay::Texts::current(const PlatformWording& wording) {
    return {tr("%L1 copies · %2 each"), tr("%L1 copies · %2 each · same contents, different names"),
            tr("Estimated space freed: %1"), tr("These copies may share storage, so less may be freed."),
            wording.syncedCopyNote, ByteCountWords::current()};
}

std::optional<QString> DuplicateGroupDisplay::noteFor(const DuplicateGroupRow& group, const PlatformWording& wording) {
    return noteFor(group, Texts::current(wording));
}

// Storage comes before cloud when both sentences apply.
std::optional<QString> DuplicateGroupDisplay::noteFor(const DuplicateGroupRow& group, const Texts& texts) {
    QStringList sentences;
    if (group.hasSharedStorage) sentences << texts.sharedStorage;
    // The first copy is the one to keep; only deleting one of the others could reach the cloud.
    if (group.copies.size() > 1 && std::any_of(group.copies.begin() + 1, group.copies.end(), isSynced))
        sentences << texts.syncedCopy;
    // No value, not an empty string: DuplicateSectionsModel adds a note line whenever a value is
    // present.
    if (sentences.isEmpty()) return std::nullopt;
    return sentences.join(QLatin1Char(' '));
}

DuplicateGroupDisplay DuplicateGroupDisplay::make(const DuplicateGroupRow& group, bool binary,
                                                  const PlatformWording& wording) {
    return make(group, binary, Texts::current(wording));
}

// Copies the group once into shared storage, which the rows of the result then keep alive after
// the caller's group is gone.
DuplicateGroupDisplay DuplicateGroupDisplay::make(const DuplicateGroupRow& group, bool binary, const Texts& texts) {
    return make(std::make_shared<const DuplicateGroupRow>(group), binary, texts);
}

// The pointer must not be null, as it is dereferenced at once.
DuplicateGroupDisplay DuplicateGroupDisplay::make(const std::shared_ptr<const DuplicateGroupRow>& shared, bool binary,
                                                  const Texts& texts) {
    const DuplicateGroupRow& group = *shared;
    DuplicateGroupDisplay display;
    display.id = group.id;
    display.name = group.name;
    const QString perCopy = formatByteCount(group.sizePerCopy, binary, texts.sizes);
    // The count in the texts' locale, as "%L1" would write it in the default one.
    const QString count = texts.sizes.locale.toString(qlonglong(group.copies.size()));
    // The different-names wording also claims the same contents, so it needs a verified group.
    // Count and size are filled in with one call, so text already inserted is not searched for
    // place markers.
    display.summary =
        (group.isVerified && hasDifferentNames(group) ? texts.differentNames : texts.summary).arg(count, perCopy);
    if (group.isVerified) display.freed = texts.freed.arg(formatByteCount(group.estimatedFreed, binary, texts.sizes));
    display.note = noteFor(group, texts);
    display.copies.reserve(group.copies.size());
    // Each row pointer shares ownership of the whole group while pointing at one element of its
    // copies, so no row is copied and one surviving row keeps the group alive. In an unverified
    // group no copy is suggested, not even the first.
    for (size_t index = 0; index < group.copies.size(); ++index)
        display.copies.push_back({std::shared_ptr<const InsightRow>(shared, &group.copies[index]),
                                  group.isVerified && index == 0});
    return display;
}

} // namespace Sondrel
