/*
 * Checks ItemTagList, a list of tags with a fixed capacity, against plain vectors: the order after
 * adding at either end, equality, searching and the refusal of a tag too many.
 */
#include "Sondrel/insights/ItemTagListTest.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include <QtTest>

#include "Sondrel/insights/ItemTagList.h"

using namespace Sondrel;

void ItemTagListTest::keepsTagsInTheOrderTheyWereAdded() {
    using enum ItemTag;
    struct Case {
        const char* what;
        std::vector<ItemTag> back;  // pushed at the end, in order
        std::vector<ItemTag> front; // then pushed at the front, in order
        std::vector<ItemTag> expected;
    };
    const std::vector<Case> cases{
        {"none", {}, {}, {}},
        {"the first tag value alone", {safeToRebuild}, {}, {safeToRebuild}},
        {"the last tag value alone", {synced}, {}, {synced}},
        {"a label before the display tags", {cloudOnly, hardLink}, {reviewFirst}, {reviewFirst, cloudOnly, hardLink}},
        {"fronts land in reverse", {duplicate}, {synced, safeToRebuild}, {safeToRebuild, synced, duplicate}},
        {"one tag twice", {excluded, excluded}, {}, {excluded, excluded}},
    };
    for (const Case& c : cases) {
        ItemTagList list;
        for (const ItemTag tag : c.back) list.push_back(tag);
        // Each front push lands before the earlier ones: with duplicate in the list, pushing
        // synced and then safeToRebuild gives safeToRebuild, synced, duplicate.
        for (const ItemTag tag : c.front) list.push_front(tag);
        QVERIFY2(list.toVector() == c.expected, c.what);
        // Walks the iterators as well, since toVector could be right while begin and end are not.
        QVERIFY2(std::vector<ItemTag>(list.begin(), list.end()) == c.expected, c.what);
        QVERIFY2(list.size() == c.expected.size() && list.empty() == c.expected.empty(), c.what);
        QVERIFY2(list == ItemTagList(c.expected), c.what);
        for (const ItemTag tag : c.expected) QVERIFY2(std::ranges::find(list, tag) != list.end(), c.what);
    }
    const ItemTagList one{ItemTag::duplicate};
    QVERIFY(std::ranges::find(one, ItemTag::safeToRebuild) == one.end()); // tag 0 is not a free slot
    QVERIFY((ItemTagList{ItemTag::duplicate, ItemTag::synced} != ItemTagList{ItemTag::synced, ItemTag::duplicate}));
}

void ItemTagListTest::holdsEveryTagAndRefusesOneTooMany() {
    std::vector<ItemTag> every;
    // Relies on the tag values running from 0 to synced without gaps; a tag added after synced
    // needs a new upper bound here.
    for (int value = 0; value <= int(ItemTag::synced); ++value) every.push_back(ItemTag(value));
    while (every.size() < ItemTagList::capacity) every.push_back(ItemTag::synced);
    // Padding only ever adds tags, so the two checks below also fail if there are more tags than
    // the capacity.
    ItemTagList full(every);
    QCOMPARE(full.size(), ItemTagList::capacity);
    QVERIFY(full.toVector() == every);
    QCOMPARE(full.front(), ItemTag::safeToRebuild);
    QCOMPARE(full[ItemTagList::capacity - 1], ItemTag::synced);
    // Both ends must refuse before moving anything, as push_front has to shift the tags already
    // held.
    QVERIFY_THROWS_EXCEPTION(std::length_error, full.push_back(ItemTag::duplicate));
    QVERIFY_THROWS_EXCEPTION(std::length_error, full.push_front(ItemTag::duplicate));
    QVERIFY(full.toVector() == every); // a refused tag changes nothing
}
