#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QWidget>

#include "Sondrel/insights/DuplicateGroupRow.h"
#include "Sondrel/insights/DuplicateSection.h"
#include "Sondrel/insights/DuplicateSort.h"

namespace Sondrel {

class AppModel;
class DuplicateSectionsList;
class Executor;

// The duplicates list: identical files first, then the cloud-only look-alikes, each sorted as chosen.
// The sections are made on `background` whenever the inputs change; only the newest computation's
// result is shown, and the old sections stay until it arrives.
class DuplicatesView final : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        SharedGroups groups;
        SharedGroups possible;
        bool binary = false;
        DuplicateSort sort = DuplicateSort::spaceFreed;

        // The lists element by element (the same storage is equal at once), the flag and the sort.
        bool operator==(const Inputs& other) const;
    };

    // `model` may be null: the copies are then shown but cannot be selected.
    DuplicatesView(AppModel* model, Executor& background, Executor& gui, QWidget* parent = nullptr);

    void setInputs(Inputs inputs);
    const std::vector<DuplicateSection>& shown() const { return *shown_; }
    DuplicateSectionsList& list() const { return *list_; }

    // Pure: any thread. Stable sorts by `sort`; a section for each list that has groups.
    static std::vector<DuplicateSection> sections(const std::vector<DuplicateGroupRow>& groups,
                                                  const std::vector<DuplicateGroupRow>& possible, bool binary,
                                                  DuplicateSort sort);
    // The same over shared lists, which the sections' copy lines then share instead of copying.
    static std::vector<DuplicateSection> sharedSections(const SharedGroups& groups, const SharedGroups& possible,
                                                        bool binary, DuplicateSort sort);
    static QString identicalTitle();
    static QString possibleTitle();

private:
    Executor& background_;
    Executor& gui_;
    DuplicateSectionsList* list_;
    std::optional<Inputs> inputs_;
    uint64_t sequence_ = 0;
    std::shared_ptr<const std::vector<DuplicateSection>> shown_;
};

} // namespace Sondrel
