/*
 * Stands in for the system's type database with two maps: extension to type, and type to kinds.
 * Only declaredType counts and records a question, so tests can tell a cached answer from a fresh
 * one. Finish declaring before threads start looking things up, since declare changes the maps
 * without taking the mutex.
 */
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Tarnwick/platform/TypeDatabase.h"

namespace Tarnwick::testing {

// A type database of made-up types that counts how often it is asked.
class FakeTypeDatabase final : public TypeDatabase {
public:
    // Declares `extension` as `type`, which conforms to `kinds`.
    FakeTypeDatabase& declare(std::string extension, std::string type, std::set<TypeConformance> kinds = {}) {
        types_[extension] = type;
        // Kinds belong to the type, so declaring a second extension with the same type replaces
        // the kinds for both.
        kinds_[type] = std::move(kinds);
        return *this;
    }

    std::optional<std::string> declaredType(std::string_view extension) const override {
        // Counted before the lookup, so asking about an undeclared extension is a question too.
        ++questions;
        std::lock_guard lock(mutex_);
        asked_.emplace_back(extension);
        const auto found = types_.find(std::string(extension));
        if (found == types_.end()) return std::nullopt;
        return found->second;
    }

    bool conforms(std::string_view type, TypeConformance kind) const override {
        const auto found = kinds_.find(std::string(type));
        return found != kinds_.end() && found->second.contains(kind);
    }

    // Returns a copy made under the lock, in the order the questions came.
    std::vector<std::string> asked() const {
        std::lock_guard lock(mutex_);
        return asked_;
    }

    mutable std::atomic<int> questions = 0;

private:
    mutable std::mutex mutex_;
    mutable std::vector<std::string> asked_;
    std::map<std::string, std::string> types_;
    std::map<std::string, std::set<TypeConformance>> kinds_;
};

} // namespace Tarnwick::testing
