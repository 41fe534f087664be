#pragma once

#include <chrono>
#include <cstring>
#include <string>

#include <nlohmann/json.hpp>

#include "../model/TreeFixtures.h"
#include "Tarnwick/scan/ScanResult.h"
#include "Tarnwick/store/ScanFileFormat.h"
#include "Tarnwick/store/SpanByteSource.h"

// Saved-scan files to take apart and damage in tests.
namespace SavedScanFixtures {

using namespace Tarnwick;
using namespace TreeFixtures;

// /r: d/ (f, c cloud-only), g (a clone, 0x2000 and 0x4000 set), d2/ never listed; own category 255
// on the folders. Nodes: 0 /r, 1 d, 2 g, 3 d2, 4 f, 5 c.
inline std::shared_ptr<const ScanTree> sampleTree(const std::string& rootPath = "/r") {
    ScanTreeBuilder builder = builderAt(rootPath);
    appendWithCategory(builder, 0, {folder("d"), cloned(file("g", 7, 4096, 5), 99), folder("d2")},
                       ItemCategory::documents);
    appendWithCategory(builder, 1, {file("f", 10, 4096, 6), inCloud(file("c", 300, 0, 7))}, ItemCategory::system);
    ScanTree::Storage storage = ScanTree(builder).storage();
    storage.storedFlags[2].rawValue |= 0x6000;
    return std::make_shared<const ScanTree>(*ScanTree::fromStorage(rootPath, std::move(storage)));
}

inline ScanResult sampleResult(std::shared_ptr<const ScanTree> tree = sampleTree()) {
    ScanResult result;
    result.root = ScanRoot::folder(tree->rootPath());
    result.tree = std::move(tree);
    result.issues = {ScanIssue{"/r/locked", ListingError::permissionDenied()},
                     ScanIssue{"/r/gone", ListingError::other(5)}};
    result.completed = true;
    // 2025-03-04 05:06:07.123456 UTC
    result.scannedAt = std::chrono::system_clock::time_point(std::chrono::microseconds(1'741'064'767'123'456));
    result.duration = std::chrono::nanoseconds(3'250'000'001);
    result.volumeUsedBytes = 123'456'789;
    return result;
}

// A saved file taken apart: the JSON as a value, the columns as bytes.
struct SavedParts {
    nlohmann::json metadata;
    std::string columns;
    int64_t nodes = 0;

    static SavedParts of(const std::string& file) {
        uint32_t length = 0;
        std::memcpy(&length, file.data() + 6, 4);
        SavedParts parts;
        parts.metadata = nlohmann::json::parse(file.substr(10, length));
        parts.columns = file.substr(10 + length);
        parts.nodes = parts.metadata["nodeCount"].get<int64_t>();
        return parts;
    }

    // Put together again, with the length field fitted to the JSON.
    std::string file() const {
        const std::string json = metadata.dump();
        const auto length = static_cast<uint32_t>(json.size());
        std::string bytes = "DSCN";
        bytes += std::string("\x01\x00", 2);
        bytes.append(reinterpret_cast<const char*>(&length), 4);
        return bytes + json + columns;
    }

    // Byte offset in `columns` of entry `index` of column `number` (1 to 18, in file order).
    size_t at(int number, int64_t index) const {
        static constexpr size_t widths[] = {4, 4, 4, 8, 8, 8, 2, 8, 4, 8, 4, 4, 1, 1, 8, 2, 4, 1};
        size_t offset = 0;
        for (int column = 1; column < number; ++column) offset += widths[column - 1] * size_t(nodes + (column == 17));
        return offset + widths[number - 1] * size_t(index);
    }

    template <typename T>
    void set(int number, int64_t index, T value) {
        std::memcpy(columns.data() + at(number, index), &value, sizeof(T));
    }
    template <typename T>
    T get(int number, int64_t index) const {
        T value;
        std::memcpy(&value, columns.data() + at(number, index), sizeof(T));
        return value;
    }
};

inline std::string encoded(const ScanResult& result = sampleResult()) { return ScanFileFormat::encode(result).value(); }

inline std::expected<ScanResult, ScanFileFormat::Refusal> examined(const std::string& bytes) {
    return ScanFileFormat::examine(SpanByteSource(bytes));
}

} // namespace SavedScanFixtures
