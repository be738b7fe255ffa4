// The Extract command on a pool of threads: the chosen outputs that may be
// written side by side (ChosenOutputLanes.h) are, each thread with its own
// driver and a host that keeps what the window would show. This thread
// keeps the window's events going meanwhile (Esc, repaints, the progress
// pane), takes the outputs in the order of the list and shows what each
// left as the one-thread run would have shown it. An output that would ask
// something, or change the catalogue or the window, is written again here
// with every output after it, once what the threads wrote for them is gone.

#include <unistd.h>

#include <QEventLoop>
#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include "app/ChosenOutputLanes.h"
#include "app/LanePool.h"
#include "app/WindowWorkerHost.h"
#include "core/MessageIds.h"
#include "core/StringTable.h"
#include "core/catalogue/FInfo.h"
#include "core/catalogue/SortInfo.h"
#include "core/io/FileNames.h"
#include "ui/MainDialog.h"
#include "ui/Prompt.h"

namespace {

// The offsets a driver writes into the parts of the node it extracts: put
// back when what a thread wrote is thrown away, so that the size shown for
// the output later is the one the one-thread run leaves.
struct CPartOffsets {
    CFInfo* pPart = nullptr;
    int64_t llByteStart = -1;
    int64_t llLength = 0;
};

std::vector<CPartOffsets> OffsetsOf(const CSortInfo& node) {
    std::vector<CPartOffsets> offsets;
    for (int i = 0; i < node.GetSize(); ++i)
        for (CFInfo* part = node.GetAt(i); part; part = part->m_pNextDup)
            offsets.push_back({part, part->m_llByteStart, part->m_llLength});
    return offsets;
}

void PutBack(const std::vector<CPartOffsets>& offsets) {
    for (const CPartOffsets& offset : offsets) {
        offset.pPart->m_llByteStart = offset.llByteStart;
        offset.pPart->m_llLength = offset.llLength;
    }
}

// One output to write on the pool.
struct CPooledOutput {
    size_t nTarget = 0;  // its index among the command's targets
    CSortInfo* pNode = nullptr;
    ExtractRequest request;
    std::string strName;
    // The file it is written to; none was there when the run began, and
    // no other output of the run writes it.
    std::string strPath;
};

// What one output left on its thread.
struct CPooledOutcome {
    int nResult = EXTRACT_FAILED;
    CCapturedHostOutput captured;
    int nErrorBlinks = 0;
    int64_t llLastDecodeErrorBeep = 0;
    // The file the output left (new, as every file of the run is).
    std::string strWritten;
    // The offsets of the node's parts before the output was written.
    std::vector<CPartOffsets> partsBefore;
    // Only the window's thread may write it: it is written again there,
    // and every output after it.
    bool bAgainAlone = false;
    // The user's Esc stopped it.
    bool bAborted = false;
};

// One thread's driver and host.
class CPoolWorker {
  public:
    CPoolWorker(MyCObArray& catalogue, const CExtractor& window, const IHost& windowHost,
                const std::function<bool()>& abortRequested, int decision, bool merge)
        : m_host(abortRequested, windowHost),
          m_scanOptions(window.ScanOptions() ? *window.ScanOptions() : CScanOptions{}),
          m_extractor(catalogue, m_host, window.Options()),
          m_nDecision(decision),
          m_bMerge(merge) {
        // A recursive scan may switch a scan setting off for later scans;
        // every scan ends with a refresh of the list, which this host
        // leaves to the window, so the change never outlives the output.
        m_extractor.SetScanOptions(window.ScanOptions() ? &m_scanOptions : nullptr);
        m_extractor.SetDefersCatalogueChanges(true);
    }

    std::unique_ptr<CPooledOutcome> Extract(const CPooledOutput& output,
                                            const std::atomic<bool>& userAborted) {
        auto outcome = std::make_unique<CPooledOutcome>();
        // The parts of this node are written by this thread alone.
        outcome->partsBefore = OffsetsOf(*output.pNode);
        ExtractRequest request = output.request;
        // No file of the run exists: the decision is never asked for.
        int decision = m_nDecision;
        bool merge = m_bMerge;
        request.pOverwriteDecision = &decision;
        request.pMerge = &merge;
        outcome->nResult = m_extractor.ExtractOutputFile(request);
        outcome->captured = m_host.Take();
        outcome->nErrorBlinks = m_host.TakeErrorBlinks();
        outcome->llLastDecodeErrorBeep = m_host.LastDecodeErrorBeep();
        if (PathExists(output.strPath)) outcome->strWritten = output.strPath;
        outcome->bAborted = m_host.IsAborted() && !m_host.NeedsWindow() && userAborted;
        // Stopped because an output before it is written again: so is it.
        outcome->bAgainAlone = m_host.NeedsWindow() || m_extractor.DeferredCatalogueChange() ||
                               (m_host.IsAborted() && !outcome->bAborted);
        return outcome;
    }

  private:
    CWindowWorkerHost m_host;
    CScanOptions m_scanOptions;
    CExtractor m_extractor;
    const int m_nDecision;
    const bool m_bMerge;
};

}  // namespace

size_t CMainDialog::ExtractionThreadCount() const {
    if (m_nExtractionThreads > 0) return static_cast<size_t>(m_nExtractionThreads);
    return std::max(1U, std::thread::hardware_concurrency());
}

size_t CMainDialog::ExtractTargetsOnPool(const std::vector<COutputTarget>& targets,
                                         CRowsExtraction& run) {
    m_nPooledOutputs = 0;
    const size_t threadCount = ExtractionThreadCount();
    if (threadCount < 2 || targets.size() < 2 || m_host.IsAborted()) return 0;
    std::vector<CPooledOutput> outputs;
    std::vector<CChosenOutput> chosen;
    for (size_t i = 0; i < targets.size(); ++i) {
        CPooledOutput output;
        output.nTarget = i;
        output.pNode = targets[i].pNode;
        if (!m_catalogue.ContainsNode(output.pNode)) continue;
        if (!AddressOutputByName(*output.pNode, targets[i].strName, output.request)) continue;
        output.request.strDestination = run.strDestination;
        output.request.bSkipIncomplete = run.bSkipIncomplete;
        output.request.pNode = output.pNode;
        output.request.bRaw = run.bRaw;
        output.strName = targets[i].strName;
        chosen.push_back({output.pNode, output.request.nRow});
        outputs.push_back(std::move(output));
    }
    CExtractionRunTraits traits;
    traits.bAppendAll = m_extractOptions.bAppendAll;
    traits.bChooseDuplicate = m_extractOptions.bYouChooseDuplicate;
    traits.bClipboardInUse = !m_host.ClipboardFile().empty();
    traits.bForce8 = m_extractOptions.bForce8;
    const CExtractionLanes plan =
        PlanChosenOutputLanes(m_catalogue, chosen, run.strDestination, run.bRaw, traits);
    if (plan.aLanes.empty()) return 0;
    for (CPooledOutput& output : outputs)
        output.strPath = ChosenOutputPath(*output.pNode, output.request.nRow, run.strDestination);

    const int count = static_cast<int>(outputs.size());
    // What the threads' hosts start from, taken here: this thread changes
    // its own host while the threads start.
    CCapturingHost windowState({});
    windowState.SetBatch(m_host.IsBatch());
    windowState.SetClipboardFile(m_host.ClipboardFile());
    windowState.SetLastDecodeErrorBeep(m_host.LastDecodeErrorBeep());
    // Woken by the threads after each output and by Esc; declared before
    // the pool, so that it outlives the pool's threads.
    QEventLoop wait;
    CLanePool<CPooledOutcome> pool(plan.aLanes, count);
    std::atomic<bool> aborted = false;
    const std::function<bool()> abortRequested = [&] {
        if (m_extractionPumpHook) m_extractionPumpHook();
        return pool.Stopping();
    };
    m_onAbortDuringPool = [&] {
        aborted = true;
        pool.Stop();
        wait.quit();
    };
    CLanePool<CPooledOutcome>::CHooks hooks;
    hooks.makeRunner = [&]() -> CLanePool<CPooledOutcome>::ItemRunner {
        auto worker = std::make_shared<CPoolWorker>(m_catalogue, m_extractor, windowState,
                                                    abortRequested, run.nDecision, run.bMerge);
        return [&outputs, &aborted, worker](int i) {
            return worker->Extract(outputs[static_cast<size_t>(i)], aborted);
        };
    };
    hooks.stopsPool = [](const CPooledOutcome& outcome) { return outcome.bAgainAlone; };
    hooks.onHandOff = [&wait] {
        QMetaObject::invokeMethod(&wait, &QEventLoop::quit, Qt::QueuedConnection);
    };
    pool.Start(threadCount, std::move(hooks));

    // From the first output to be written again (or that no thread began)
    // on, this thread writes every output. After an Esc the outputs are
    // shown up to the first one it stopped, as the one-thread run would
    // have stopped there; what the threads wrote after it goes.
    int again = count;
    bool cut = false;
    std::vector<std::unique_ptr<CPooledOutcome>> dropped;
    for (int i = 0; i < count; ++i) {
        const CPooledOutput& output = outputs[static_cast<size_t>(i)];
        if (!cut && again == count) {
            SetStatusText(QString::fromUtf8(FormatString(MSG_EXTRACTING_FILE, output.strName)));
            SetProgress(i * 100 / count);
        }
        while (!pool.IsReady(i)) wait.exec();
        std::unique_ptr<CPooledOutcome> outcome = pool.Take(i);
        if (!cut && again == count && (!outcome || outcome->bAgainAlone)) {
            if (m_host.IsAborted())
                cut = true;
            else
                again = i;
            pool.Stop();
        }
        if (!outcome) continue;
        if (cut || again <= i) {
            dropped.push_back(std::move(outcome));
            continue;
        }
        ++m_nPooledOutputs;
        ReplayCaptured(outcome->captured, m_host);
        for (int blink = 0; blink < outcome->nErrorBlinks; ++blink) m_host.ErrorBlink();
        m_host.SetLastDecodeErrorBeep(
            std::max(m_host.LastDecodeErrorBeep(), outcome->llLastDecodeErrorBeep));
        if (outcome->nResult == EXTRACT_FAILED && !outcome->bAborted && !m_host.IsAborted())
            TellUser(this, QString::fromUtf8(LoadString(MSG_EXTRACT_ERROR)));
        if (outcome->bAborted) {
            cut = true;
            pool.Stop();
        }
    }
    m_onAbortDuringPool = nullptr;
    pool.Join();
    // The latest first: an output's offsets go back to what the one before
    // it of the same node left.
    for (auto it = dropped.rbegin(); it != dropped.rend(); ++it) {
        if (!(*it)->strWritten.empty()) ::unlink((*it)->strWritten.c_str());
        PutBack((*it)->partsBefore);
    }
    if (again < count) return outputs[static_cast<size_t>(again)].nTarget;
    return targets.size();
}
