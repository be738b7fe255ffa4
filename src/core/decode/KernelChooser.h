#pragma once
// How a transform that has several kernels (a plain reference and faster
// forms of it) picks the one that runs. Its table lists them, the reference
// first and the fastest last, each with a name and a test of whether this
// processor runs it. The reference is in use from constant initialisation on,
// so a decoder that another static initialiser calls works; the fastest
// available replaces it once at start. Tests and benchmarks force any entry
// by name, and read which one is active.

#include <cstddef>
#include <string_view>
#include <vector>

template <class Kernel>
struct CKernelEntry {
    std::string_view m_strName;
    Kernel m_kernel;
    bool (*m_pRuns)();  // whether this processor runs the kernel
};

// For the reference and for kernels every processor of the build runs.
inline bool AlwaysRuns() {
    return true;
}

template <class Kernel>
class CKernelChooser {
  public:
    template <std::size_t kCount>
    constexpr explicit CKernelChooser(const CKernelEntry<Kernel> (&entries)[kCount])
        : m_pEntries(entries), m_nCount(kCount), m_pActive(entries) {}

    const Kernel& Active() const { return m_pActive->m_kernel; }
    std::string_view ActiveName() const { return m_pActive->m_strName; }

    // The names of the kernels this processor runs, the reference first.
    std::vector<std::string_view> AvailableNames() const {
        std::vector<std::string_view> names;
        for (std::size_t k = 0; k < m_nCount; ++k)
            if (m_pEntries[k].m_pRuns()) names.push_back(m_pEntries[k].m_strName);
        return names;
    }

    // Uses the named kernel, or the fastest available for "auto". Returns
    // false and changes nothing for an unknown name or one this processor
    // cannot run.
    bool Force(std::string_view name) {
        if (name == "auto") {
            m_pActive = Fastest();
            return true;
        }
        for (std::size_t k = 0; k < m_nCount; ++k) {
            if (m_pEntries[k].m_strName == name && m_pEntries[k].m_pRuns()) {
                m_pActive = &m_pEntries[k];
                return true;
            }
        }
        return false;
    }

  private:
    const CKernelEntry<Kernel>* Fastest() const {
        for (std::size_t k = m_nCount; k-- > 1;)
            if (m_pEntries[k].m_pRuns()) return &m_pEntries[k];
        return m_pEntries;
    }

    const CKernelEntry<Kernel>* m_pEntries;
    std::size_t m_nCount;
    const CKernelEntry<Kernel>* m_pActive;
};
