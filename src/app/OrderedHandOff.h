#pragma once
// Results made out of order by several threads, taken in order by one: the
// taker of item i waits until it is there, so that what it writes for item
// i follows what it wrote for items 0 to i-1 whatever order they came in.

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

template <class T>
class COrderedHandOff {
  public:
    explicit COrderedHandOff(size_t count) : m_items(count) {}
    COrderedHandOff(const COrderedHandOff&) = delete;
    COrderedHandOff& operator=(const COrderedHandOff&) = delete;

    size_t Size() const { return m_items.size(); }

    // Puts item index (each index once), from any thread.
    void Put(size_t index, T item) {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_items[index] = std::move(item);
        }
        m_changed.notify_all();
    }

    // Says that no item will come any more (the makers stopped early);
    // items not put by then are never waited for.
    void Close() {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_bClosed = true;
        }
        m_changed.notify_all();
    }

    // Item index is there, or the hand-off was closed without it: Take
    // returns at once.
    bool IsReady(size_t index) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_items[index].has_value() || m_bClosed;
    }

    // Waits for item index and takes it out; empty when the hand-off was
    // closed without it.
    std::optional<T> Take(size_t index) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_items[index].has_value() || m_bClosed; });
        std::optional<T> item = std::move(m_items[index]);
        m_items[index].reset();
        return item;
    }

  private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::optional<T>> m_items;
    bool m_bClosed = false;
};
