// The duplicates screen with 50,000 groups of identical files and 5,000 possible duplicates: the
// sections for each order, made off the GUI thread (target under 150 ms), and applying them with the
// first screenful painted on the GUI thread (target under 16 ms), beside a plain stable sort of 55,000
// precomputed integer keys.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include "Sondrel/insights/view/DuplicateSectionsList.h"
#include "Sondrel/insights/view/DuplicatesView.h"

using namespace Sondrel;

namespace {

std::vector<DuplicateGroupRow> makeGroups(size_t count, bool verified, uint64_t seed) {
    std::mt19937_64 random(seed);
    std::lognormal_distribution<double> sizes(15.0, 2.0);
    const std::vector<std::string> stems{"IMG_", "Report ", "backup-", "Movie ", "song ", "Résumé ", "invoice-"};
    std::vector<DuplicateGroupRow> groups;
    groups.reserve(count);
    for (size_t index = 0; index < count; ++index) {
        DuplicateGroupRow group;
        group.name = stems[random() % stems.size()] + std::to_string(random() % 100000) + ".dat";
        group.id = (verified ? "" : "possible:") + std::to_string(index);
        group.sizePerCopy = uint64_t(sizes(random));
        group.isVerified = verified;
        const size_t copies = 2 + random() % 3;
        group.estimatedFreed = verified ? group.sizePerCopy * (copies - 1) : 0;
        group.modified = Tarnwick::FileTimestamp{int64_t(1'500'000'000 + random() % 200'000'000), 0};
        for (size_t copy = 0; copy < copies; ++copy) {
            InsightRow row;
            row.setPath("/home/user/Folder " + std::to_string(random() % 300) + "/" + group.name);
            row.setName(group.name);
            row.tags = {ItemTag::duplicate};
            group.copies.push_back(std::move(row));
        }
        groups.push_back(std::move(group));
    }
    return groups;
}

// Shared, as the view holds them.
const SharedGroups& groups() {
    static const auto made = std::make_shared<const std::vector<DuplicateGroupRow>>(makeGroups(50'000, true, 3));
    return made;
}

const SharedGroups& possible() {
    static const auto made = std::make_shared<const std::vector<DuplicateGroupRow>>(makeGroups(5'000, false, 5));
    return made;
}

void BM_DuplicateSections(benchmark::State& state) {
    const auto sort = allDuplicateSorts[size_t(state.range(0))];
    state.SetLabel(std::string(rawValue(sort)));
    groups(), possible(); // made before timing
    for (auto _ : state) {
        auto sections = DuplicatesView::sharedSections(groups(), possible(), false, sort);
        benchmark::DoNotOptimize(sections.data());
    }
}

void BM_StableSortIntegerKeysFloor(benchmark::State& state) {
    std::vector<uint64_t> keys;
    for (const auto& group : *groups()) keys.push_back(group.estimatedFreed);
    for (const auto& group : *possible()) keys.push_back(group.sizePerCopy);
    for (auto _ : state) {
        auto copy = keys;
        std::stable_sort(copy.begin(), copy.end(), std::greater<>());
        benchmark::DoNotOptimize(copy.data());
    }
}

// Hands made sections to the list and paints its first screen, as the GUI thread does when a
// computation arrives.
void BM_ApplySectionsAndPaintFirstScreen(benchmark::State& state) {
    const auto sections = std::make_shared<const std::vector<DuplicateSection>>(
        DuplicatesView::sharedSections(groups(), possible(), false, DuplicateSort::spaceFreed));
    DuplicateSectionsList list(nullptr);
    list.resize(900, 700);
    list.setAttribute(Qt::WA_DontShowOnScreen);
    list.show();
    QImage image(list.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        list.setSections(sections);
        QCoreApplication::processEvents();
        QPainter painter(&image);
        list.viewport()->render(&painter);
    }
}

} // namespace

BENCHMARK(BM_DuplicateSections)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_StableSortIntegerKeysFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplySectionsAndPaintFirstScreen)->Unit(benchmark::kMillisecond);
