#pragma once
// Lanes of items run on a pool of threads, their results taken in item
// order by the thread that started the pool. Each lane is run in order by
// one thread, different lanes side by side (ExtractionLanes.h says which
// outputs may be). An item can stop the pool: no lane is begun after it,
// no item either, and the items underway are asked to stop at their next
// pump (Stopping()). Items never run are handed off as empty.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "app/OrderedHandOff.h"

template <class T>
class CLanePool {
  public:
    // Runs one item on a thread of the pool.
    using ItemRunner = std::function<std::unique_ptr<T>(int item)>;

    struct CHooks {
        // Runs first on every thread.
        std::function<void()> onThreadStart;
        // Makes the runner of a thread, on that thread: what it holds (a
        // driver and its host) lives as long as the thread.
        std::function<ItemRunner()> makeRunner;
        // Asked on its thread after each item: true stops the pool.
        std::function<bool(const T&)> stopsPool;
        // Told from a pool thread after each item is handed off, and once
        // the last thread ended: the taker may wake.
        std::function<void()> onHandOff;
    };

    // lanes: every item index once, each lane ascending.
    CLanePool(std::vector<std::vector<int>> lanes, int itemCount)
        : m_lanes(std::move(lanes)), m_handOff(static_cast<size_t>(itemCount)) {}
    CLanePool(const CLanePool&) = delete;
    CLanePool& operator=(const CLanePool&) = delete;
    ~CLanePool() {
        Stop();
        Join();
    }

    // Starts up to threadCount threads, never more than there are lanes.
    void Start(size_t threadCount, CHooks hooks) {
        m_hooks = std::move(hooks);
        threadCount = std::min(threadCount, m_lanes.size());
        m_running = threadCount;
        m_threads.reserve(threadCount);
        for (size_t t = 0; t < threadCount; ++t) m_threads.emplace_back([this] { Work(); });
    }

    // From any thread.
    void Stop() { m_stop = true; }
    bool Stopping() const { return m_stop; }

    // Item is there, or will never come: Take returns at once.
    bool IsReady(int item) { return m_handOff.IsReady(static_cast<size_t>(item)); }
    // Waits for item; empty when it was never run.
    std::unique_ptr<T> Take(int item) {
        return m_handOff.Take(static_cast<size_t>(item)).value_or(nullptr);
    }

    // Waits for the threads to end.
    void Join() {
        for (std::thread& thread : m_threads)
            if (thread.joinable()) thread.join();
    }

  private:
    void Work() {
        if (m_hooks.onThreadStart) m_hooks.onThreadStart();
        {
            ItemRunner run = m_hooks.makeRunner();
            for (size_t lane = m_nextLane++; lane < m_lanes.size() && !m_stop;
                 lane = m_nextLane++) {
                for (const int item : m_lanes[lane]) {
                    if (m_stop) break;
                    std::unique_ptr<T> result = run(item);
                    if (m_hooks.stopsPool && m_hooks.stopsPool(*result)) m_stop = true;
                    m_handOff.Put(static_cast<size_t>(item), std::move(result));
                    if (m_hooks.onHandOff) m_hooks.onHandOff();
                }
            }
        }
        if (--m_running == 0) {
            m_handOff.Close();
            if (m_hooks.onHandOff) m_hooks.onHandOff();
        }
    }

    const std::vector<std::vector<int>> m_lanes;
    COrderedHandOff<std::unique_ptr<T>> m_handOff;
    CHooks m_hooks;
    std::vector<std::thread> m_threads;
    std::atomic<size_t> m_nextLane = 0;
    std::atomic<size_t> m_running = 0;
    // Set once an item stopped the pool or the taker asked it to stop.
    std::atomic<bool> m_stop = false;
};
