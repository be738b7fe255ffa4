#include "app/ExtractionLanes.h"

#include <map>
#include <numeric>
#include <set>
#include <unordered_set>

#include "core/catalogue/CaseFold.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/FInfo.h"
#include "core/catalogue/Naming.h"
#include "core/catalogue/SortInfo.h"
#include "core/io/FileNames.h"

namespace {

// Union of node indices whose outputs write the same file.
class CNodeGroups {
  public:
    explicit CNodeGroups(int count) : m_parent(static_cast<size_t>(count)) {
        std::iota(m_parent.begin(), m_parent.end(), 0);
    }
    int Root(int node) {
        while (m_parent[static_cast<size_t>(node)] != node) {
            int& parent = m_parent[static_cast<size_t>(node)];
            parent = m_parent[static_cast<size_t>(parent)];
            node = parent;
        }
        return node;
    }
    // The lower index stays the root, so a group's root is its first node.
    void Join(int a, int b) {
        a = Root(a);
        b = Root(b);
        if (a == b) return;
        if (b < a) std::swap(a, b);
        m_parent[static_cast<size_t>(b)] = a;
    }

  private:
    std::vector<int> m_parent;
};

// The names a node's outputs are written under, as the driver shapes them:
// a node whose start is missing gets its names cleaned first.
std::vector<std::string> WrittenNames(const CSortInfo& node, const CExtractionRunTraits& traits,
                                      const CCatalogueSettings& settings) {
    std::vector<std::string> names;
    for (int k = 0; k < node.NameCount(); ++k) {
        names.push_back(UpperCopy(node.NameAt(k)));
        if (node.m_nStatus == STATUS_NO_START)
            names.push_back(UpperCopy(CleanName(node.NameAt(k), traits.bForce8, false, settings)));
    }
    return names;
}

std::string RunTraitsSerialReason(const CExtractionRunTraits& traits) {
    // Replaced files cannot be given back should a later step ask for the
    // outputs after it to be written again, and merges keep their order.
    if (traits.bOverwrite) return "existing files are replaced";
    if (traits.bAppendAll) return "every output goes into one file";
    if (traits.bChooseDuplicate) return "the user chooses duplicate parts";
    if (traits.bClipboardInUse) return "a Clipboard file is in use";
    return {};
}

// The names of the input files and of temporary files: an output of such
// a name could replace what another output still reads.
bool ClashesWithInputOrTemp(const std::string& upperName, const std::set<std::string>& inputs) {
    return upperName.starts_with("~QDX") || inputs.count(upperName) != 0;
}

}  // namespace

CExtractionLanes PlanExtractionLanes(const MyCObArray& catalogue,
                                     const CExtractionRunTraits& traits) {
    CExtractionLanes plan;
    plan.strSerialReason = RunTraitsSerialReason(traits);
    const int count = catalogue.GetSize();
    if (plan.strSerialReason.empty() && count < 2) plan.strSerialReason = "fewer than two nodes";
    if (!plan.strSerialReason.empty()) return plan;

    // Records of one input share one stored path: its name is shaped once.
    std::set<std::string> inputs;
    std::unordered_set<const std::string*> seenPaths;
    for (int n = 0; n < count; ++n) {
        const CSortInfo* node = catalogue.GetAt(n);
        for (int p = 0; p < node->GetSize(); ++p)
            for (const CFInfo* part = node->GetAt(p); part; part = part->m_pNextDup)
                if (seenPaths.insert(&part->InputFile()).second)
                    inputs.insert(UpperCopy(FileNameOf(part->InputFile())));
    }
    CNodeGroups groups(count);
    std::map<std::string, int> firstWriter;
    for (int n = 0; n < count; ++n) {
        for (const std::string& name :
             WrittenNames(*catalogue.GetAt(n), traits, catalogue.Settings())) {
            if (ClashesWithInputOrTemp(name, inputs)) {
                plan.strSerialReason = "an output is named like an input or temporary file";
                return plan;
            }
            const auto [it, first] = firstWriter.emplace(name, n);
            if (!first) groups.Join(it->second, n);
        }
    }
    std::map<int, size_t> laneOfRoot;
    for (int n = 0; n < count; ++n) {
        const int root = groups.Root(n);
        const auto [it, fresh] = laneOfRoot.emplace(root, plan.aLanes.size());
        if (fresh) plan.aLanes.emplace_back();
        plan.aLanes[it->second].push_back(n);
    }
    return plan;
}
