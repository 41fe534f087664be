/*
 * Decides from the extension of a name whether a folder is a package. Construction fills a
 * lower-case set from a list, a JSON text or the bundled data file; isPackage looks there first
 * and asks the type database only about an extension the set lacks. An unusable data file leaves
 * the set empty, so the type database alone decides.
 */
#include "Tarnwick/scan/PackageDetector.h"

#include <nlohmann/json.hpp>

#include "Tarnwick/model/ResourceBundle.h"
#include "Tarnwick/platform/SharedMimeDatabase.h"
#include "Tarnwick/text/CaseMapping.h"

namespace Tarnwick {

namespace {

constexpr size_t maxDataFileBytes = 16 * 1024 * 1024;

// The extensions of a data file of the form {"extensions": ["app", ...]}; none for any other form.
std::vector<std::string> extensionsOf(std::string_view text) {
    // With exceptions off, malformed text gives a discarded value, which is not an object and so
    // ends at the next check.
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (!document.is_object()) return {};
    const auto list = document.find("extensions");
    if (list == document.end() || !list->is_array()) return {};
    std::vector<std::string> extensions;
    for (const nlohmann::json& item : *list) {
        // One member that is not a string rejects the whole list, including the extensions already
        // gathered.
        if (!item.is_string()) return {};
        extensions.push_back(item.get<std::string>());
    }
    return extensions;
}

std::vector<std::string> dataFileExtensions() {
    const std::optional<ResourceBundle>& bundle = coreResourceBundle();
    if (!bundle) return {};
    const auto text = bundle->read("packages", "json");
    if (!text || text->size() > maxDataFileBytes) return {};
    return extensionsOf(*text);
}

} // namespace

PackageDetector::PackageDetector(const std::vector<std::string>& extensions, std::shared_ptr<const TypeDatabase> types)
    : types(std::move(types)) {
    for (const std::string& extension : extensions) this->extensions.insert(text::lowercased(extension));
}

std::shared_ptr<const TypeDatabase> PackageDetector::systemTypes() { return SharedMimeDatabase::installed(); }

PackageDetector PackageDetector::fromData(std::string_view json, std::shared_ptr<const TypeDatabase> types) {
    return PackageDetector(extensionsOf(json), std::move(types));
}

PackageDetector PackageDetector::fromResource() {
    // Initialized once, even with several threads calling; an empty result is kept too, so a
    // failed read is not tried again.
    static const std::vector<std::string> extensions = dataFileExtensions();
    return PackageDetector(extensions);
}

bool PackageDetector::isPackage(std::string_view name) const {
    const size_t dot = name.rfind('.');
    // A leading dot alone marks a hidden name, not an extension: ".app" is refused here, "Foo."
    // below for its empty extension, while "Foo.APP" is looked up as "app".
    if (dot == std::string_view::npos || dot == 0) return false;
    const std::string_view extension = name.substr(dot + 1);
    if (extension.empty()) return false;
    if (extensions.contains(text::lowercased(extension))) return true;
    if (!types) return false;
    const std::optional<std::string> type = types->declaredType(extension);
    return type && types->conforms(*type, TypeConformance::package);
}

} // namespace Tarnwick
