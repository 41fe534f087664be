/*
 * Turns the bytes of a fetched version file, or the running program's own version text, into
 * numbers that can be compared. Both routes end in UpdateVersion::parse, so they accept the same
 * dotted form, and isNewerThan then orders two results. Malformed input comes back as an empty
 * optional or a translated reason, not as an exception.
 */
#include "Sondrel/onboarding/UpdateVersionFile.h"

#include <algorithm>

#include <QCoreApplication>
#include <QRegularExpression>
#include <nlohmann/json.hpp>

namespace Sondrel {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("UpdateVersionFile", text); }

constexpr size_t maxParts = 4;
// Nine digits give at most 999999999, which fits in 32 bits, so the sum built up in parse cannot
// overflow; ten digits could.
constexpr size_t maxDigits = 9;

} // namespace

std::optional<UpdateVersion> UpdateVersion::parse(std::string_view version, uint64_t build) {
    UpdateVersion result;
    result.build = build;
    size_t start = 0;
    while (true) {
        const size_t dot = version.find('.', start);
        // For "1.4" this takes "1", then "4". A trailing dot, as in "1.4.", leaves `start` at the
        // end of the text, so the last part is empty and the whole version is rejected.
        const std::string_view part = version.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (part.empty() || part.size() > maxDigits) return std::nullopt;
        uint32_t value = 0;
        for (const char c : part) {
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + uint32_t(c - '0');
        }
        result.parts.push_back(value);
        if (result.parts.size() > maxParts) return std::nullopt;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return result;
}

std::optional<UpdateVersion> UpdateVersion::fromVersionText(const QString& text) {
    // Checks only the outline: "1..2" passes here and is turned down by parse. Up to 18 digits of
    // build fit in 64 bits.
    static const QRegularExpression form(QStringLiteral("^([0-9.]+)(?: \\(([0-9]{1,18}|\\?)\\))?$"));
    const auto match = form.match(text);
    if (!match.hasMatch()) return std::nullopt;
    const QString build = match.captured(2);
    // An unknown build counts as 0, so the same version with any build above 0 is newer.
    return parse(match.captured(1).toStdString(), build.isEmpty() || build == "?" ? 0 : build.toULongLong());
}

bool UpdateVersion::isNewerThan(const UpdateVersion& other) const {
    const size_t n = std::max(parts.size(), other.parts.size());
    for (size_t i = 0; i < n; ++i) {
        const uint32_t mine = i < parts.size() ? parts[i] : 0;
        const uint32_t theirs = i < other.parts.size() ? other.parts[i] : 0;
        // The first differing part decides, compared as a number: 1.10 is newer than 1.9, while
        // 1.4 and 1.4.0 tie and go on to the build.
        if (mine != theirs) return mine > theirs;
    }
    return build > other.build;
}

QString UpdateVersion::text() const {
    QStringList texts;
    for (const uint32_t part : parts) texts << QString::number(part);
    return texts.join('.');
}

std::expected<UpdateVersionFile, QString> UpdateVersionFile::parse(const QByteArray& bytes, const QUrl& fileUrl) {
    const nlohmann::json json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::unexpected(tr("The version file is not a JSON object."));
    const auto version = json.find("version");
    if (version == json.end() || !version->is_string())
        return std::unexpected(tr("The version file has no version."));
    uint64_t build = 0;
    if (const auto found = json.find("build"); found != json.end()) {
        // Refuses negative, fractional and quoted builds; a file without the key keeps build 0.
        if (!found->is_number_unsigned()) return std::unexpected(tr("The version file's build is not a whole number."));
        build = found->get<uint64_t>();
    }
    const auto parsed = UpdateVersion::parse(version->get<std::string>(), build);
    if (!parsed) return std::unexpected(tr("The version file's version is not a version number."));
    const auto page = json.find("page");
    if (page == json.end() || !page->is_string()) return std::unexpected(tr("The version file has no download page."));
    const QUrl pageUrl(QString::fromStdString(page->get<std::string>()), QUrl::StrictMode);
    // Only the host is compared with the file's, so the port may differ.
    if (!pageUrl.isValid() || pageUrl.scheme() != QLatin1String("https") || pageUrl.host().isEmpty() ||
        !pageUrl.userInfo().isEmpty() || pageUrl.host().compare(fileUrl.host(), Qt::CaseInsensitive) != 0)
        return std::unexpected(tr("The download page is not a secure address on the update server."));
    return UpdateVersionFile{*parsed, pageUrl};
}

} // namespace Sondrel
