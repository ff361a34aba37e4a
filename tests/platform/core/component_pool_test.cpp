#include "platform/core/component_pool.h"
#include "platform/core/ref.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

using namespace platform;

namespace {

struct Block {
    unsigned char* at;
    std::size_t size;
    unsigned char mark;
};

// Every block live at once is whole: no two overlap and each still holds what was written into it.
void expectWhole(std::vector<Block> blocks) {
    for (const Block& b : blocks)
        for (std::size_t i = 0; i < b.size; ++i)
            ASSERT_EQ(b.at[i], b.mark) << "a block was overwritten";
    std::sort(blocks.begin(), blocks.end(), [](const Block& a, const Block& b) { return a.at < b.at; });
    for (std::size_t i = 1; i < blocks.size(); ++i)
        ASSERT_LE(blocks[i - 1].at + blocks[i - 1].size, blocks[i].at) << "two blocks overlap";
}

} // namespace

TEST(ComponentPool, BlocksOfEverySizeStayApartAcrossChunksAndThroughFreesAndReuse) {
    // Sizes of several classes, odd ones included, and one the pools leave to the heap; enough blocks of
    // each to fill more than one chunk, so the cut at a chunk's end is crossed.
    const std::size_t sizes[] = {1, 16, 17, 24, 100, 512, 513};
    std::vector<Block> live;
    unsigned char mark = 1;
    for (std::size_t size : sizes)
        for (int i = 0; i < 70 * 1024 / 16; ++i) {
            if (size > 100 && i > 300) break;
            auto* at = static_cast<unsigned char*>(detail::poolAllocate(size));
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(at) % 16, 0u);
            std::memset(at, mark, size);
            live.push_back({at, size, mark});
            mark = static_cast<unsigned char>(mark % 250 + 1);
        }
    expectWhole(live);
    // Free every third block, then take as many again: reused and fresh blocks alike stay apart from the rest.
    std::vector<Block> kept;
    std::vector<std::size_t> freedSizes;
    for (std::size_t i = 0; i < live.size(); ++i)
        if (i % 3 == 0) {
            detail::poolFree(live[i].at, live[i].size);
            freedSizes.push_back(live[i].size);
        } else {
            kept.push_back(live[i]);
        }
    for (std::size_t size : freedSizes) {
        auto* at = static_cast<unsigned char*>(detail::poolAllocate(size));
        std::memset(at, 251, size);
        kept.push_back({at, size, 251});
    }
    expectWhole(kept);
    for (const Block& b : kept)
        detail::poolFree(b.at, b.size);
}

TEST(ComponentPool, LifeTokensFromThePoolsOutliveTheirObjectForTheHandlesStillHeld) {
    struct Thing : Object {
        void end() { expire(); }
    };
    std::vector<Ref<Thing>> refs;
    {
        std::vector<std::unique_ptr<Thing>> things;
        for (int i = 0; i < 5000; ++i) {
            things.push_back(std::make_unique<Thing>());
            refs.emplace_back(things.back().get());
        }
        for (std::size_t i = 0; i < things.size(); i += 2)
            things[i]->end();
        for (std::size_t i = 0; i < refs.size(); ++i)
            EXPECT_EQ(refs[i].get() != nullptr, i % 2 == 1);
    }
    // The objects are gone; every handle reads as none, and dropping them gives the tokens back.
    for (const auto& r : refs)
        EXPECT_EQ(r.get(), nullptr);
    refs.clear();
    std::unique_ptr<Thing> later = std::make_unique<Thing>();
    Ref<Thing> again(later.get());
    EXPECT_EQ(again.get(), later.get());
}
