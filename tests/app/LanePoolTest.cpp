#include "app/LanePool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

// What a pool thread did with one item.
struct CRun {
    int nItem = 0;
    std::thread::id thread;
    bool bStops = false;
};

class LanePoolTest : public ::testing::Test {
  protected:
    // Runs lanes on threads; the items in stopAt stop the pool. Takes every
    // item in order and returns what was taken (nullptr for items never run).
    std::vector<std::unique_ptr<CRun>> RunPool(const std::vector<std::vector<int>>& lanes,
                                               int items, size_t threads,
                                               const std::set<int>& stopAt) {
        CLanePool<CRun> pool(lanes, items);
        CLanePool<CRun>::CHooks hooks;
        hooks.onThreadStart = [this] { ++started; };
        hooks.makeRunner = [this, &stopAt]() -> CLanePool<CRun>::ItemRunner {
            ++runners;
            return [&stopAt](int item) {
                auto run = std::make_unique<CRun>();
                run->nItem = item;
                run->thread = std::this_thread::get_id();
                run->bStops = stopAt.count(item) != 0;
                return run;
            };
        };
        hooks.stopsPool = [](const CRun& run) { return run.bStops; };
        hooks.onHandOff = [this] { ++handOffs; };
        pool.Start(threads, std::move(hooks));
        std::vector<std::unique_ptr<CRun>> taken;
        for (int i = 0; i < items; ++i) taken.push_back(pool.Take(i));
        pool.Join();
        // Once the threads ended, every item is ready.
        for (int i = 0; i < items; ++i) EXPECT_TRUE(pool.IsReady(i));
        return taken;
    }

    std::atomic<int> started = 0;
    std::atomic<int> runners = 0;
    std::atomic<int> handOffs = 0;
};

TEST_F(LanePoolTest, EveryItemRunsOnceOnTheThreadOfItsLane) {
    const std::vector<std::vector<int>> lanes = {{0, 3, 5}, {1}, {2, 4}, {6}};
    const auto taken = RunPool(lanes, 7, 3, {});
    // No more threads than asked for, one runner each.
    EXPECT_EQ(started, 3);
    EXPECT_EQ(runners, 3);
    // A hand-off per item, and one when the last thread ended.
    EXPECT_EQ(handOffs, 7 + 1);
    for (int i = 0; i < 7; ++i) {
        ASSERT_NE(taken[static_cast<size_t>(i)], nullptr) << i;
        EXPECT_EQ(taken[static_cast<size_t>(i)]->nItem, i);
    }
    for (const std::vector<int>& lane : lanes)
        for (const int item : lane)
            EXPECT_EQ(taken[static_cast<size_t>(item)]->thread,
                      taken[static_cast<size_t>(lane.front())]->thread);
}

TEST_F(LanePoolTest, ThreadsNeverOutnumberTheLanes) {
    const auto taken = RunPool({{0, 1}, {2}}, 3, 8, {});
    EXPECT_EQ(started, 2);
    for (const auto& run : taken) EXPECT_NE(run, nullptr);
}

TEST_F(LanePoolTest, AnItemThatStopsThePoolEndsItsLaneAndNoLaneBeginsAfterIt) {
    // One thread: the lanes run one after the other, so what follows the
    // stopping item is known.
    const auto taken = RunPool({{0, 2}, {1, 3}, {4}}, 5, 1, {0});
    ASSERT_NE(taken[0], nullptr);
    EXPECT_TRUE(taken[0]->bStops);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(taken[static_cast<size_t>(i)], nullptr) << i;
}

TEST_F(LanePoolTest, StoppingFromTheTakerEndsThePoolWithoutTheItemsNotBegun) {
    CLanePool<CRun> pool({{0}, {1}, {2}}, 3);
    // The first item tells that it runs, then waits until the taker has
    // stopped the pool.
    std::promise<void> running;
    std::promise<void> stopped;
    std::shared_future<void> stoppedSeen = stopped.get_future().share();
    CLanePool<CRun>::CHooks hooks;
    hooks.makeRunner = [&]() -> CLanePool<CRun>::ItemRunner {
        return [&](int item) {
            if (item == 0) {
                running.set_value();
                stoppedSeen.wait();
            }
            auto run = std::make_unique<CRun>();
            run->nItem = item;
            return run;
        };
    };
    pool.Start(1, std::move(hooks));
    running.get_future().wait();
    EXPECT_FALSE(pool.IsReady(0));
    pool.Stop();
    EXPECT_TRUE(pool.Stopping());
    stopped.set_value();
    const auto first = pool.Take(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->nItem, 0);
    EXPECT_EQ(pool.Take(1), nullptr);
    EXPECT_EQ(pool.Take(2), nullptr);
}

}  // namespace
