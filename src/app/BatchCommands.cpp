#include "app/BatchCommands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "app/ExtractionLanes.h"
#include "app/LanePool.h"
#include "core/CapturingHost.h"
#include "core/ColourMarks.h"
#include "core/Host.h"
#include "core/Log.h"
#include "core/MessageIds.h"
#include "core/StringTable.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/FInfo.h"
#include "core/catalogue/SortInfo.h"
#include "core/extract/Extractor.h"
#include "core/scan/ScanOptions.h"

namespace {

bool SameScanOptions(const CScanOptions& a, const CScanOptions& b) {
    return a.bAutoIndentDetect == b.bAutoIndentDetect && a.bAssumeSorted == b.bAssumeSorted &&
           a.bMimeText == b.bMimeText && a.bEnableXFace == b.bEnableXFace;
}

// One batch extraction command: its shared answers, its counts, and the
// outputs it wrote while parts of them were missing.
class CBatchExtraction {
  public:
    CBatchExtraction(MyCObArray& catalogue, CExtractor& extractor, IHost& host,
                     const std::string& destination, bool overwrite)
        : m_catalogue(catalogue),
          m_extractor(extractor),
          m_host(host),
          m_destination(destination),
          m_nDecision(overwrite ? OVERWRITE_ALL : OVERWRITE_NONE),
          // Nobody is asked, and the answer that keeps data is given: with
          // overwrite, a strict yEnc file of its full size (the output of
          // an earlier run with parts missing, zeros in their place) takes
          // the parts of this run at their offsets. Replacing it would throw
          // away the parts the earlier run found and this one may lack.
          m_bMerge(overwrite) {}

    CExtractAllResult Run(const CExtractionThreads& threads) {
        // Outputs are taken in catalogue order; recursive decoding may add
        // nodes at the end (reached by the same walk) or bring the missing
        // parts of an output already written (retried after the walk).
        int next = threads.nThreads > 1 ? RunLanes(threads) : 0;
        do {
            for (; next < m_catalogue.GetSize() && !m_host.IsAborted(); ++next)
                ExtractNode(m_catalogue.GetAt(next));
        } while (RetryCompletedOutputs());
        ReportFailures();
        return m_result;
    }

  private:
    // Consumed: nothing to count, as for a decoded file that held other
    // encoded files and was replaced by them.
    enum class EOutcome { Written, Skipped, Failed, Incomplete, Consumed };

    struct CIncompleteOutput {
        CSortInfo* pNode;
        std::string strName;
    };

    struct CFailure {
        std::string strName;
        std::string strReason;
    };

    // What one node gave on a thread of its own, for the run to take in
    // catalogue order.
    struct CNodeOutcome {
        CExtractAllResult counts;
        std::vector<CFailure> failures;
        std::vector<CIncompleteOutput> incomplete;
        CCapturedHostOutput captured;
        // The files the node's outputs were written to: none existed before
        // (existing files are left alone in such a run), so they go should
        // the node be extracted again.
        std::vector<std::string> written;
        // The node touched what the threads share: it is extracted again
        // after the threads, with every node after it.
        bool bAgainAlone = false;
        bool bAborted = false;
    };

    // One thread's driver and host, running the nodes of the lanes it takes.
    class CLaneWorker;

    // Runs the lanes of the catalogue on the threads and takes their
    // outcomes in catalogue order. Returns the index of the first node
    // still to be extracted on this thread: the node count when all were.
    int RunLanes(const CExtractionThreads& threads);

    // Extracts one node with this command's driver and host, keeping its
    // counts, failures and files apart from the command's.
    CNodeOutcome ExtractNodeApart(CSortInfo* node) {
        m_result = {};
        m_failures.clear();
        m_incomplete.clear();
        m_pWritten = &m_written;
        m_written.clear();
        ExtractNode(node);
        m_pWritten = nullptr;
        CNodeOutcome outcome;
        outcome.counts = m_result;
        outcome.failures = std::move(m_failures);
        outcome.incomplete = std::move(m_incomplete);
        outcome.written = std::move(m_written);
        return outcome;
    }

    // Takes a node's outcome as if the node had been extracted here.
    void Absorb(CNodeOutcome& outcome) {
        m_result.nWritten += outcome.counts.nWritten;
        m_result.nFailed += outcome.counts.nFailed;
        m_result.nSkipped += outcome.counts.nSkipped;
        m_result.llBytes += outcome.counts.llBytes;
        for (CFailure& failure : outcome.failures) m_failures.push_back(std::move(failure));
        for (CIncompleteOutput& output : outcome.incomplete) m_incomplete.push_back(output);
        ReplayCaptured(outcome.captured, m_host);
        if (outcome.bAborted) m_host.SetAbort(true);
    }

    // A run that fails says at its end which outputs failed and why, each
    // on one line, whatever the log said about them on the way.
    void ReportFailures() {
        for (const CFailure& failure : m_failures)
            AppendLog(&m_host, FormatString(MSG_OUTPUT_FAILED, DefuseColourMarks(failure.strName),
                                            DefuseColourMarks(failure.strReason)));
    }

    void NoteFailure(const std::string& name, std::string reason) {
        m_failures.push_back({name, std::move(reason)});
    }

    void ForgetFailure(const std::string& name) {
        for (size_t i = 0; i < m_failures.size(); ++i)
            if (m_failures[i].strName == name) {
                m_failures.erase(m_failures.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    }

    void ExtractNode(CSortInfo* node) {
        if (node->NameCount() == 0 && !node->IsEmpty()) {
            ReportPartsWithoutStart(node);
            ++m_result.nFailed;
            NoteFailure(SubjectOf(node), "parts without their start, missing parts " +
                                             node->MissingParts(node->GetAt(0)));
            return;
        }
        for (int k = 0; k < node->NameCount(); ++k) {
            // Between outputs the window would process its messages: an
            // abort asked for meanwhile stops the command here.
            m_host.PumpMessages();
            if (m_host.IsAborted()) break;
            if (m_destination == "*" && !node->NamedPartAt(k)) break;
            switch (ExtractOutput(node, k, m_nDecision, &m_bMerge)) {
                case EOutcome::Written:
                    ++m_result.nWritten;
                    break;
                case EOutcome::Skipped:
                    ++m_result.nSkipped;
                    break;
                case EOutcome::Consumed:
                    break;
                case EOutcome::Incomplete:
                    m_incomplete.push_back({node, node->NameAt(k)});
                    ++m_result.nFailed;
                    NoteFailure(node->NameAt(k), IncompleteReason(node, k));
                    break;
                case EOutcome::Failed:
                    ++m_result.nFailed;
                    NoteFailure(node->NameAt(k), m_strFailure);
                    break;
            }
        }
    }

    // Parts whose start never came have no output to write. The window
    // shows them greyed; a batch run says so and fails, so that the parts
    // found are not lost without a word.
    void ReportPartsWithoutStart(const CSortInfo* node) {
        const std::string red = ColourMark(kColourDarkRed);
        const std::string black = ColourMark(kColourBlack);
        std::string text = red + DefuseColourMarks(SubjectOf(node)) + ": ";
        // Every line of the message is an error line of its own.
        const std::string_view message = LoadString(MSG_MISSING_START);
        for (size_t start = 0; start <= message.size();) {
            size_t end = message.find("\r\n", start);
            if (end == std::string_view::npos) end = message.size();
            text += std::string(message.substr(start, end - start)) + black + "\r\n";
            start = end + 2;
            if (start <= message.size()) text += red;
        }
        text += "\t" + std::string(LoadString(MSG_MISSING_PARTS)) +
                node->MissingParts(node->GetAt(0)) + "\r\n";
        AppendLog(&m_host, text);
    }

    static std::string IncompleteReason(const CSortInfo* node, int row) {
        const std::string missing = node->MissingParts(node->NamedPartAt(row));
        if (missing == LoadString(MSG_NONE)) return "incomplete";
        return (missing.find_first_of(",-") == std::string::npos ? "missing part "
                                                                 : "missing parts ") +
               missing;
    }

    // The output just written, where it went and how large it is, and the
    // name it was sent under when it was written under another.
    void ReportWritten(const CSortInfo* node, int row) {
        const std::string& path = m_extractor.OutputPath();
        int64_t size = m_extractor.OutputLength();
        struct stat st {};
        if (size < 0) size = ::stat(path.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
        m_result.llBytes += size;
        std::string line = "Wrote " + path + " (" + GroupedNumber(size) + " bytes)";
        const CFInfo* named = node->NamedPartAt(row);
        if (named && !named->m_strOrigName.empty() && named->m_strOrigName != node->NameAt(row))
            line += ", renamed from " + named->m_strOrigName;
        AppendLog(&m_host, DefuseColourMarks(line) + "\r\n");
    }

    static std::string SubjectOf(const CSortInfo* node) {
        const CFInfo* first = node->GetAt(0);
        return first->m_strSubject.empty() ? first->m_strFullSubject : first->m_strSubject;
    }

    EOutcome ExtractOutput(CSortInfo* node, int row, int& decision, bool* merge) {
        ExtractRequest request;
        request.nRow = row;
        request.strDestination = m_destination;
        request.pOverwriteDecision = &decision;
        request.pMerge = merge;
        request.pNode = node;
        const int fileErrorsBefore = m_host.FileErrorCount();
        const int written = m_extractor.ExtractOutputFile(request);
        if (m_pWritten && !m_extractor.SkippedExisting() && !m_extractor.OutputPath().empty())
            m_pWritten->push_back(m_extractor.OutputPath());
        // A file error (the output could not be created, written or its
        // input read) fails the output even where the driver reports it as
        // skipped.
        const bool fileError = m_host.FileErrorCount() != fileErrorsBefore;
        // An output with parts missing is written as far as it goes, and
        // the log names what is missing.
        const bool incomplete =
            node->m_nStatus == STATUS_INCOMPLETE || node->m_nStatus == STATUS_NO_START;
        if (incomplete && written != EXTRACT_SKIPPED) {
            std::string line(1, '\t');
            line += LoadString(MSG_MISSING_PARTS);
            line += node->MissingParts(node->NamedPartAt(row));
            line += "\r\n";
            AppendLog(&m_host, line);
        }
        if (fileError) {
            const std::string& text = m_host.LastFileError();
            return Failure(text.empty() ? "file error" : text);
        }
        if (written == EXTRACT_SKIPPED) {
            if (!m_extractor.SkippedExisting()) return EOutcome::Consumed;
            AppendLog(&m_host, ColourMark(kColourDarkRed) +
                                   DefuseColourMarks(m_extractor.OutputPath()) +
                                   ": exists, not overwritten" + ColourMark(kColourBlack) + "\r\n");
            return EOutcome::Skipped;
        }
        if (incomplete) return EOutcome::Incomplete;
        if (written != EXTRACT_WRITTEN) return Failure("nothing decoded");
        if (m_extractor.UnrepairedCount() != 0) {
            const std::string& fault = m_extractor.FirstFault();
            return Failure(fault.empty() ? "decoding errors left" : fault);
        }
        ReportWritten(node, row);
        return EOutcome::Written;
    }

    EOutcome Failure(std::string reason) {
        m_strFailure = std::move(reason);
        return EOutcome::Failed;
    }

    // An output written with parts missing whose node the Clipboard file
    // has since completed (a part posted inside a forwarded mail) is written
    // again over this run's incomplete file. True when one was.
    bool RetryCompletedOutputs() {
        bool retried = false;
        for (size_t i = 0; i < m_incomplete.size() && !m_host.IsAborted();) {
            CSortInfo* node = m_incomplete[i].pNode;
            const int row = m_catalogue.ContainsNode(node) && node->m_nStatus == STATUS_COMPLETE
                                ? RowOf(node, m_incomplete[i].strName)
                                : -1;
            if (row < 0) {
                ++i;
                continue;
            }
            m_incomplete.erase(m_incomplete.begin() + static_cast<std::ptrdiff_t>(i));
            int replace = OVERWRITE_ALL;
            bool merge = false;
            const EOutcome outcome = ExtractOutput(node, row, replace, &merge);
            if (outcome == EOutcome::Written) {
                --m_result.nFailed;
                ++m_result.nWritten;
                ForgetFailure(node->NameAt(row));
            }
            retried = true;
        }
        return retried;
    }

    static int RowOf(const CSortInfo* node, const std::string& name) {
        for (int k = 0; k < node->NameCount(); ++k)
            if (node->NameAt(k) == name) return k;
        return -1;
    }

    MyCObArray& m_catalogue;
    CExtractor& m_extractor;
    IHost& m_host;
    const std::string& m_destination;
    int m_nDecision;
    bool m_bMerge;
    CExtractAllResult m_result;
    std::vector<CIncompleteOutput> m_incomplete;
    std::vector<CFailure> m_failures;
    std::string m_strFailure;
    // While a node is extracted apart: the files its outputs went to.
    std::vector<std::string>* m_pWritten = nullptr;
    std::vector<std::string> m_written;
};

class CBatchExtraction::CLaneWorker {
  public:
    CLaneWorker(CBatchExtraction& run, const std::function<bool()>& abortRequested)
        : m_host(abortRequested),
          m_scanOptions(InitialScanOptions(run.m_extractor)),
          m_extractor(run.m_catalogue, m_host, run.m_extractor.Options()),
          m_lane(run.m_catalogue, m_extractor, m_host, run.m_destination,
                 run.m_nDecision == OVERWRITE_ALL) {
        m_extractor.SetScanOptions(run.m_extractor.ScanOptions() ? &m_scanOptions : nullptr);
        m_extractor.SetDefersCatalogueChanges(true);
    }

    // The host was aborted: by the user, or because the run stopped.
    bool Stopped() const { return m_host.IsAborted(); }

    CNodeOutcome Extract(CSortInfo* node) {
        CNodeOutcome outcome = m_lane.ExtractNodeApart(node);
        outcome.captured = m_host.Take();
        outcome.bAborted = m_host.IsAborted();
        // A recursive scan may switch a scan setting off for every later
        // scan; the nodes after this one must see that.
        outcome.bAgainAlone = m_extractor.DeferredCatalogueChange() ||
                              !SameScanOptions(m_scanOptions, m_scanOptionsAtStart);
        return outcome;
    }

  private:
    static CScanOptions InitialScanOptions(const CExtractor& extractor) {
        return extractor.ScanOptions() ? *extractor.ScanOptions() : CScanOptions{};
    }

    CCapturingHost m_host;
    CScanOptions m_scanOptions;
    const CScanOptions m_scanOptionsAtStart = m_scanOptions;
    CExtractor m_extractor;
    CBatchExtraction m_lane;
};

int CBatchExtraction::RunLanes(const CExtractionThreads& threads) {
    CExtractionRunTraits traits;
    traits.bOverwrite = m_nDecision != OVERWRITE_NONE;
    traits.bAppendAll = m_extractor.Options().bAppendAll;
    traits.bChooseDuplicate = m_extractor.Options().bYouChooseDuplicate;
    traits.bClipboardInUse = !m_host.ClipboardFile().empty();
    traits.bForce8 = m_extractor.Options().bForce8;
    const CExtractionLanes plan = PlanExtractionLanes(m_catalogue, traits);
    const int count = m_catalogue.GetSize();
    if (plan.aLanes.empty() || m_host.IsAborted()) return 0;

    // An outcome is held from its thread's end of the node until this
    // thread takes it: a pointer per node keeps the hand-off small. The
    // pool stops once the run was aborted or a node must be extracted
    // again: no lane is begun any more, and the outputs begun stop.
    CLanePool<CNodeOutcome> pool(plan.aLanes, count);
    std::atomic<bool> aborted = false;
    const std::function<bool()> abortRequested = [&] {
        if (threads.abortRequested && threads.abortRequested()) {
            aborted = true;
            pool.Stop();
        }
        return pool.Stopping();
    };
    CLanePool<CNodeOutcome>::CHooks hooks;
    hooks.onThreadStart = threads.onThreadStart;
    hooks.makeRunner = [&]() -> CLanePool<CNodeOutcome>::ItemRunner {
        auto worker = std::make_shared<CLaneWorker>(*this, abortRequested);
        return [this, worker, &aborted](int n) {
            auto outcome = std::make_unique<CNodeOutcome>(worker->Extract(m_catalogue.GetAt(n)));
            // An output stopped because another node must be extracted
            // again is extracted again too; one the user aborted is not.
            outcome->bAborted = outcome->bAborted && aborted;
            if (!outcome->bAborted && worker->Stopped()) outcome->bAgainAlone = true;
            return outcome;
        };
    };
    hooks.stopsPool = [](const CNodeOutcome& outcome) { return outcome.bAgainAlone; };
    pool.Start(static_cast<size_t>(threads.nThreads), std::move(hooks));

    // From the first node that is to be extracted again (or that no thread
    // began) on, this thread extracts every node; what the threads wrote
    // for those nodes goes, as their files were new.
    int again = count;
    for (int n = 0; n < count; ++n) {
        const std::unique_ptr<CNodeOutcome> outcome = pool.Take(n);
        if (again == count && (!outcome || outcome->bAgainAlone) && !m_host.IsAborted()) {
            again = n;
            pool.Stop();
        }
        if (!outcome) continue;
        if (again <= n) {
            for (const std::string& path : outcome->written) ::unlink(path.c_str());
            continue;
        }
        Absorb(*outcome);
    }
    pool.Join();
    // An abort that came while the threads worked ends the run even where
    // no thread met it between outputs.
    if (again == count) m_host.PumpMessages();
    return again;
}

}  // namespace

std::string GroupedNumber(int64_t number) {
    const bool negative = number < 0;
    const uint64_t magnitude =
        negative ? 0 - static_cast<uint64_t>(number) : static_cast<uint64_t>(number);
    std::string digits = std::to_string(magnitude);
    for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return negative ? "-" + digits : digits;
}

CExtractAllResult ExtractAll(MyCObArray& catalogue, CExtractor& extractor, IHost& host,
                             const std::string& destination, bool overwrite) {
    return ExtractAll(catalogue, extractor, host, destination, overwrite, CExtractionThreads{});
}

CExtractAllResult ExtractAll(MyCObArray& catalogue, CExtractor& extractor, IHost& host,
                             const std::string& destination, bool overwrite,
                             const CExtractionThreads& threads) {
    const bool wasBatch = host.IsBatch();
    host.SetBatch(true);
    host.SetBusy(true);
    const CExtractAllResult result =
        CBatchExtraction(catalogue, extractor, host, destination, overwrite).Run(threads);
    host.SetBusy(false);
    host.SetBatch(wasBatch);
    return result;
}

bool IsPurgeableStatus(int status) {
    return status == STATUS_INCOMPLETE || status == STATUS_COMPLETE || status == STATUS_TOO_MANY;
}

namespace {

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
        if (!IsPurgeableStatus(row.nStatus) || !catalogue.ContainsNode(row.pNode)) continue;
        if (catalogue.RemoveOutput(row.strText, row.pNode, nullptr) > 0) ++removed;
    }
    catalogue.FinalPass();
    host.RefreshOutputList();
    host.SetBatch(wasBatch);
    return removed;
}
