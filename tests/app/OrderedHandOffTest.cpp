/*
 * Tests COrderedHandOff, where makers Put items by index from any thread and a taker Takes them
 * strictly by index. A Take must wait until its index arrives, and it returns nullopt once the
 * hand-off is closed without that index. An item that arrived before Close is still returned, and
 * each index is handed out at most once.
 */
#include "app/OrderedHandOff.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

TEST(OrderedHandOffTest, TakesItemsInOrderWhateverOrderTheyCameIn) {
    constexpr size_t kCount = 64;
    COrderedHandOff<std::string> handOff(kCount);
    // Two makers, one putting the odd items from the last down, the other
    // the even ones from the first up: item 0 may come last.
    std::thread odd([&] {
        // Counts down from 63 to 0, putting only the odd indexes.
        for (size_t i = kCount; i-- > 0;)
            if (i % 2 == 1) handOff.Put(i, "item " + std::to_string(i));
    });
    std::thread even([&] {
        for (size_t i = 0; i < kCount; i += 2) handOff.Put(i, "item " + std::to_string(i));
    });
    std::vector<std::string> taken;
    // Take(0) may be called before item 0 is put, so each Take has to wait.
    for (size_t i = 0; i < kCount; ++i) {
        const std::optional<std::string> item = handOff.Take(i);
        ASSERT_TRUE(item.has_value()) << i;
        taken.push_back(*item);
    }
    odd.join();
    even.join();
    for (size_t i = 0; i < kCount; ++i) EXPECT_EQ(taken[i], "item " + std::to_string(i));
}

TEST(OrderedHandOffTest, ClosingEndsTheWaitForItemsThatNeverCome) {
    COrderedHandOff<int> handOff(4);
    std::thread maker([&] {
        handOff.Put(2, 20);
        handOff.Put(0, 0);
        handOff.Close();
    });
    EXPECT_EQ(handOff.Take(0), std::optional<int>(0));
    // Index 1 is never put: after Close it gives nullopt, while index 2, put earlier, still
    // arrives.
    EXPECT_EQ(handOff.Take(1), std::nullopt);
    EXPECT_EQ(handOff.Take(2), std::optional<int>(20));
    EXPECT_EQ(handOff.Take(3), std::nullopt);
    maker.join();
}

TEST(OrderedHandOffTest, AnItemIsTakenOnce) {
    COrderedHandOff<std::string> handOff(1);
    handOff.Put(0, "only");
    handOff.Close();
    EXPECT_EQ(handOff.Take(0), std::optional<std::string>("only"));
    // The item was already taken, so the same index now yields nullopt.
    EXPECT_EQ(handOff.Take(0), std::nullopt);
}

}  // namespace
