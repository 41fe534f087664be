#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace Sondrel {

// A version as numbers: 1 to 4 dot-separated decimal parts of at most 9 digits each, and an optional build.
struct UpdateVersion {
    std::vector<uint32_t> parts;
    uint64_t build = 0;

    // "1.4.0"; nothing for anything else (letters, empty parts, signs, spaces, more than 9 digits).
    static std::optional<UpdateVersion> parse(std::string_view version, uint64_t build = 0);
    // The running version as appVersionText writes it: "1.4.0 (212)", or "1.4.0 (?)" without a build.
    static std::optional<UpdateVersion> fromVersionText(const QString& text);

    // Part by part (missing parts read 0), then the build.
    bool isNewerThan(const UpdateVersion& other) const;
    QString text() const;
};

// The small version file the checker fetches: {"version": "1.4.0", "build": 212, "page": "https://…"}.
// Other keys are ignored; `page` must be an https address on the file's own host without user information.
struct UpdateVersionFile {
    UpdateVersion version;
    QUrl page;

    // A reason in plain words when the bytes are not such a file.
    static std::expected<UpdateVersionFile, QString> parse(const QByteArray& bytes, const QUrl& fileUrl);
};

} // namespace Sondrel
