// Hiding names in the diagnostics log: every line the log writes passes through the redactor, so a
// long log or one huge line must not stall it. Each text is measured beside a floor made in the same
// run: one plain copy of the text plus one SHA-256 per name the redactor replaces.
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Tarnwick/support/paths/PathRedactor.h"
#include "Tarnwick/support/Sha256.h"

namespace {

using namespace Tarnwick;

constexpr size_t namesPerMegabyte = 20'000;
constexpr size_t bytesPerName = 1'000'000 / namesPerMegabyte;
const std::string home = "/home/ann";
const std::string salt = "3F2504E0-4F89-11D3-9A0C-0305E82C3301";

struct Sample {
    std::string text;
    std::vector<std::string> replacedNames; // every name the redactor hashes, in order
};

std::string randomName(std::mt19937_64& random) {
    static const char* const words[] = {"report", "Invoice", "holiday", "Scan", "backup", "notes", "Übersicht",
                                        "写真", "draft", "final", "Photo", "data", "it's", "(old)"};
    static const char* const extensions[] = {".jpg", ".pdf", ".txt", "", ".tar.gz"};
    return std::string(words[random() % 14]) + (random() % 2 ? " " : "_") + std::to_string(random() % 10000) +
           extensions[random() % 5];
}

std::string filler(std::mt19937_64& random, size_t bytes) {
    static const char* const words[] = {"skipped", "moved", "to", "Bin", "after", "checking", "the", "item", "and"};
    std::string out;
    while (out.size() < bytes) out += std::string(words[random() % 9]) + " ";
    return out;
}

// Log lines: a time stamp, words, and one path at the end in one of the places the log puts them.
Sample logText(size_t megabytes) {
    std::mt19937_64 random(1);
    Sample sample;
    const size_t target = megabytes * 1'000'000;
    while (sample.text.size() < target) {
        const size_t count = 2 + random() % 3;
        std::string path;
        for (size_t i = 0; i < count; ++i) {
            sample.replacedNames.push_back(randomName(random));
            path += "/" + sample.replacedNames.back();
        }
        std::string ending;
        switch (random() % 4) {
        case 0: ending = "Moved '" + home + path + "'."; break;
        case 1: ending = "unreadable at /media" + path; break;
        case 2: ending = "Skipped /srv" + path + " (3)"; break;
        default: ending = "see ~" + path + ": done"; break;
        }
        const std::string stamp = "2024-05-01T10:00:00.000Z ";
        const size_t used = stamp.size() + ending.size() + 1;
        const size_t wanted = count * bytesPerName;
        sample.text += stamp + (used < wanted ? filler(random, wanted - used) : "") + ending + "\n";
    }
    return sample;
}

// One line of quoted paths and words with no line break. Its last quote is the only closing one
// that counts, so the whole line is one path whose names are the texts between its slashes.
Sample quotedLine(size_t megabytes) {
    std::mt19937_64 random(2);
    Sample sample;
    const size_t target = megabytes * 1'000'000;
    sample.text = "Moved '/srv";
    bool first = true;
    while (sample.text.size() < target) {
        std::vector<std::string> names;
        if (!first) names.push_back("srv");
        for (int i = 0; i < 3; ++i) names.push_back(randomName(random));
        size_t length = 0;
        for (const std::string& name : names) length += name.size() + 1;
        const size_t wanted = names.size() * bytesPerName;
        names.back() += "' " + filler(random, wanted > length + 4 ? wanted - length - 4 : 0) + "'";
        for (const std::string& name : names) sample.text += "/" + name;
        sample.replacedNames.insert(sample.replacedNames.end(), names.begin(), names.end());
        first = false;
    }
    // The last name ends before the final quote.
    std::string& last = sample.replacedNames.back();
    last.erase(last.rfind("' "));
    sample.text.erase(sample.text.rfind("' "));
    sample.text += "'.";
    return sample;
}

const Sample& sampleFor(int which) {
    static const Sample log = logText(10);
    static const Sample line = quotedLine(1);
    return which == 0 ? log : line;
}

void setRate(benchmark::State& state, const Sample& sample) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sample.text.size()));
    state.counters["MB/s"] =
        benchmark::Counter(static_cast<double>(sample.text.size()) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["names/MB"] =
        static_cast<double>(sample.replacedNames.size()) * 1e6 / static_cast<double>(sample.text.size());
}

// Tokens in the output: "/" and 8 lower-case hex digits that end the name.
size_t tokenCount(const std::string& text) {
    const auto isHex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
    size_t count = 0;
    for (size_t at = text.find('/'); at != std::string::npos; at = text.find('/', at + 1)) {
        size_t digits = 0;
        while (at + 1 + digits < text.size() && isHex(text[at + 1 + digits])) ++digits;
        count += digits == 8;
    }
    return count;
}

void redaction(benchmark::State& state) {
    const Sample& sample = sampleFor(static_cast<int>(state.range(0)));
    const PathRedactor redactor(home, salt, PathRedactor::linuxNamesInClear());
    // The floor digests the names the generator meant to be replaced; make sure they are the ones.
    if (const size_t tokens = tokenCount(redactor.redactPaths(sample.text)); tokens != sample.replacedNames.size()) {
        state.SkipWithError(("replaced " + std::to_string(tokens) + " names, expected " +
                             std::to_string(sample.replacedNames.size()))
                                .c_str());
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(redactor.redactPaths(sample.text));
    setRate(state, sample);
}

// The least any redaction must do: copy the text once and digest each replaced name.
void floorCopyAndDigests(benchmark::State& state) {
    const Sample& sample = sampleFor(static_cast<int>(state.range(0)));
    Sha256 hasher;
    for (auto _ : state) {
        std::string copy;
        copy.reserve(sample.text.size());
        copy.append(sample.text);
        for (const std::string& name : sample.replacedNames) {
            hasher.update(salt);
            hasher.update(name);
            benchmark::DoNotOptimize(hasher.finish());
        }
        benchmark::DoNotOptimize(copy);
    }
    setRate(state, sample);
}

} // namespace

BENCHMARK(redaction)->ArgName("longQuotedLine")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(floorCopyAndDigests)->ArgName("longQuotedLine")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
