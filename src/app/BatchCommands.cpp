#include "app/BatchCommands.h"

#include <vector>

#include "core/Host.h"
#include "core/Log.h"
#include "core/StringTable.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/FInfo.h"
#include "core/catalogue/SortInfo.h"
#include "core/extract/Extractor.h"

CExtractAllResult ExtractAll(MyCObArray& catalogue, CExtractor& extractor, IHost& host,
                             const std::string& destination, bool overwrite) {
    CExtractAllResult result;
    const bool wasBatch = host.IsBatch();
    host.SetBatch(true);
    host.SetBusy(true);
    int decision = overwrite ? OVERWRITE_ALL : OVERWRITE_NONE;
    // Nobody is asked, and the answer that keeps data is given: with
    // overwrite, a strict yEnc file of its full size (the output of an
    // earlier run with parts missing, zeros in their place) takes the parts
    // of this run at their offsets. Replacing it would throw away the parts
    // the earlier run found and this one may lack.
    bool merge = overwrite;
    for (int n = 0; n < catalogue.GetSize() && !host.IsAborted(); ++n) {
        CSortInfo* node = catalogue.GetAt(n);
        if (node->NameCount() == 0 && !node->IsEmpty()) {
            // Parts whose start never came have no output to write. The
            // window shows them greyed; a batch run says so and fails, so
            // that the parts found are not lost without a word.
            const CFInfo* first = node->GetAt(0);
            const std::string& subject =
                first->m_strSubject.empty() ? first->m_strFullSubject : first->m_strSubject;
            AppendLog(&host, subject + ": " + std::string(LoadString(121)) + "\r\n\t" +
                                 std::string(LoadString(134)) + node->MissingParts(first) + "\r\n");
            ++result.nFailed;
            continue;
        }
        for (int k = 0; k < node->NameCount(); ++k) {
            // Between outputs the window would process its messages: an
            // abort asked for meanwhile stops the command here.
            host.PumpMessages();
            if (host.IsAborted()) break;
            if (destination == "*" && !node->NamedPartAt(k)) break;
            ExtractRequest request;
            request.nRow = k;
            request.strDestination = destination;
            request.pOverwriteDecision = &decision;
            request.pMerge = &merge;
            request.pNode = node;
            const int fileErrorsBefore = host.FileErrorCount();
            const int written = extractor.ExtractOutputFile(request);
            // A file error (the output could not be created, written or its
            // input read) fails the output even where the driver reports it
            // as skipped.
            const bool fileError = host.FileErrorCount() != fileErrorsBefore;
            // An output with parts missing is written as far as it goes, and
            // the log names what is missing.
            const bool incomplete = node->m_nStatus == 1 || node->m_nStatus == 4;
            if (incomplete && written != EXTRACT_SKIPPED) {
                std::string line(1, '\t');
                line += LoadString(134);
                line += node->MissingParts(node->NamedPartAt(k));
                line += "\r\n";
                AppendLog(&host, line);
            }
            if (written == EXTRACT_WRITTEN && extractor.UnrepairedCount() == 0 && !incomplete &&
                !fileError)
                ++result.nWritten;
            else if (written == EXTRACT_SKIPPED && !fileError)
                ++result.nSkipped;
            else
                ++result.nFailed;
        }
    }
    host.SetBusy(false);
    host.SetBatch(wasBatch);
    return result;
}

namespace {

bool IsPurgeable(int status) {
    return status == STATUS_INCOMPLETE || status == STATUS_COMPLETE || status == STATUS_TOO_MANY;
}

// One row of the output list: an output name and its node, with the status
// the node was shown in when the purge began.
struct COutputRow {
    std::string strText;
    CSortInfo* pNode = nullptr;
    int nStatus = STATUS_CHANGED;
};

// The rows as the list shows them after the last refresh: a row for every
// output name of every node, in catalogue order (a node without names is
// listed by its subject as unusable, and never purged).
std::vector<COutputRow> ListOutputRows(const MyCObArray& catalogue) {
    std::vector<COutputRow> rows;
    for (int n = 0; n < catalogue.GetSize(); ++n) {
        CSortInfo* node = catalogue.GetAt(n);
        for (int k = 0; k < node->NameCount(); ++k)
            rows.push_back({node->NameAt(k), node, node->m_nStatus});
    }
    return rows;
}

}  // namespace

int PurgeOutputs(MyCObArray& catalogue, IHost& host) {
    const bool wasBatch = host.IsBatch();
    host.SetBatch(true);
    int removed = 0;
    // The status is the one each row was shown in: removing one output of
    // a node that carries several sets the node's status to 0, and its other
    // finished outputs must still go.
    for (const COutputRow& row : ListOutputRows(catalogue)) {
        if (!IsPurgeable(row.nStatus) || !catalogue.ContainsNode(row.pNode)) continue;
        if (catalogue.RemoveOutput(row.strText, row.pNode, nullptr) > 0) ++removed;
    }
    catalogue.FinalPass();
    host.RefreshOutputList();
    host.SetBatch(wasBatch);
    return removed;
}
