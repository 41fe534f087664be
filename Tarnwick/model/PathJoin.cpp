/*
 * Joins path components as bytes through one helper, which adds a slash only where the text lacks
 * one: "/" and "usr" give "/usr", "/a" and "b" give "/a/b".
 */
#include "Tarnwick/model/PathJoin.h"

namespace Tarnwick {

namespace {

void appendComponent(std::string& path, std::string_view component) {
    if (!path.ends_with('/')) path += '/';
    path += component;
}

} // namespace

std::string joinPath(std::string_view base, std::span<const std::string_view> components) {
    std::string path(base);
    for (std::string_view component : components) appendComponent(path, component);
    return path;
}

std::string joinPath(std::string_view base, std::string_view component) {
    std::string path(base);
    appendComponent(path, component);
    return path;
}

std::string joinPathLeafFirst(std::string_view base, std::span<const std::string_view> componentsLeafFirst) {
    size_t length = base.size();
    // Counts a slash for every component, an upper bound, so the appends below do not reallocate.
    for (std::string_view component : componentsLeafFirst) length += component.size() + 1;
    std::string path;
    path.reserve(length);
    path = base;
    for (auto it = componentsLeafFirst.rbegin(); it != componentsLeafFirst.rend(); ++it) appendComponent(path, *it);
    return path;
}

} // namespace Tarnwick
