/*
 * Splits the outputs chosen in the window into lanes that may be written on separate threads, or
 * gives the reason they must be written one after another. PlanChosenOutputLanes first runs every
 * output through OutputSerialReason, which shares one set of upper-cased paths to catch two
 * outputs aimed at one file. Only then does it ask PlanExtractionLanes for the catalogue's lanes,
 * with overwriting off, and place each chosen output in the lane its node is in. ChosenOutputPath
 * computes the path those checks test.
 */
#include "app/ChosenOutputLanes.h"

#include <map>
#include <set>

#include "core/catalogue/CaseFold.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/FInfo.h"
#include "core/catalogue/SortInfo.h"
#include "core/extract/Extractor.h"
#include "core/io/FileNames.h"

namespace {

// Why a chosen output must be written alone, empty when it need not.
std::string OutputSerialReason(const CChosenOutput& output, const std::string& path,
                               std::set<std::string>& paths) {
    // Dereferenced without a check, so every output must carry a node.
    const CSortInfo& node = *output.pNode;
    // Its name is asked for, or the user is told that it cannot be written.
    if (node.NameCount() == 0 || node.m_nStatus == STATUS_NO_START)
        return "an output lacks its start";
    // Asked about, or replaced where it could not be given back.
    if (PathExists(path)) return "an output's file exists already";
    // Paths are compared upper-cased, so "a.bin" and "A.BIN" count as one file. insert reports
    // false on the repeat.
    if (!paths.insert(UpperCopy(path)).second) return "two outputs write the same file";
    return {};
}

}  // namespace

std::string ChosenOutputPath(const CSortInfo& node, int row, const std::string& destination) {
    const std::string& name = node.NameAt(row);
    std::string folder = OutputFolderOf(node, node.NamedPartAt(row), name, destination);
    // A separator is added only to a non-empty folder that lacks one, so an empty folder leaves
    // the bare name.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + name;
}

CExtractionLanes PlanChosenOutputLanes(const MyCObArray& catalogue,
                                       const std::vector<CChosenOutput>& outputs,
                                       const std::string& destination, bool raw,
                                       CExtractionRunTraits traits) {
    CExtractionLanes plan;
    // Save Raw writes under other names than the catalogue's lanes know.
    if (raw) plan.strSerialReason = "Save Raw";
    if (plan.strSerialReason.empty() && outputs.size() < 2)
        plan.strSerialReason = "fewer than two outputs";
    std::set<std::string> paths;
    for (size_t i = 0; i < outputs.size() && plan.strSerialReason.empty(); ++i) {
        const CChosenOutput& output = outputs[i];
        // A row that indexes no name gets an empty path instead of calling NameAt out of range.
        const bool named = output.pNode->NameCount() > output.nRow && output.nRow >= 0;
        const std::string path =
            named ? ChosenOutputPath(*output.pNode, output.nRow, destination) : std::string();
        plan.strSerialReason = OutputSerialReason(output, path, paths);
    }
    if (!plan.strSerialReason.empty()) return plan;

    // Every output's file was just found absent, so the catalogue's lanes are planned as for new
    // files.
    traits.bOverwrite = false;
    const CExtractionLanes nodeLanes = PlanExtractionLanes(catalogue, traits);
    if (nodeLanes.aLanes.empty()) {
        plan.strSerialReason = nodeLanes.strSerialReason;
        return plan;
    }
    std::map<const CSortInfo*, size_t> laneOfNode;
    for (size_t lane = 0; lane < nodeLanes.aLanes.size(); ++lane)
        for (const int n : nodeLanes.aLanes[lane]) laneOfNode[catalogue.GetAt(n)] = lane;
    std::map<size_t, size_t> chosenLaneOf;
    for (size_t i = 0; i < outputs.size(); ++i) {
        const auto node = laneOfNode.find(outputs[i].pNode);
        if (node == laneOfNode.end()) {
            plan.aLanes.clear();
            plan.strSerialReason = "an output is not in the catalogue";
            return plan;
        }
        // The first time a catalogue lane appears, it takes the next chosen lane number. For
        // example, outputs in catalogue lanes 3, 1, 3 give the chosen lanes {0, 2} and {1}.
        const auto [it, fresh] = chosenLaneOf.emplace(node->second, plan.aLanes.size());
        if (fresh) plan.aLanes.emplace_back();
        plan.aLanes[it->second].push_back(static_cast<int>(i));
    }
    // When every output shares one catalogue lane, nothing runs side by side.
    if (plan.aLanes.size() < 2) {
        plan.aLanes.clear();
        plan.strSerialReason = "the outputs write the same files";
    }
    return plan;
}
