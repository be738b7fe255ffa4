/*
 * Drives stream extraction over the output rows and the catalogue. StreamExtractPass tries each
 * qualifying row through the extractor and records in the part's FLAG_STREAMWAIT whether it must
 * be tried again. It then turns list state 2 into 1. ScheduleListedOutputs and EndStreamExtraction
 * set and clear the marks that a pass reads when the mode is switched on and off.
 */
#include "app/StreamExtraction.h"

#include "app/OutputRows.h"
#include "core/Encoding.h"
#include "core/Host.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/FInfo.h"
#include "core/catalogue/SortInfo.h"
#include "core/extract/Extractor.h"

namespace {

bool QualifiesForStream(const COutputRow& row, const MyCObArray& catalogue) {
    // A row whose node has left the catalogue is skipped before its part is touched.
    if (!row.m_pNode || !catalogue.ContainsNode(row.m_pNode)) return false;
    if (row.m_pNode->m_nListState != 2 && !row.m_pNode->AnyPartFlagged(FLAG_STREAMWAIT))
        return false;
    const CFInfo* part = row.m_pPart;
    // Encoding 0 and plain text are never streamed.
    return part && !part->TestFlag(FLAG_NOSTREAM) && part->m_nEncoding != ENC_TEXT &&
           part->m_nEncoding != 0;
}

}  // namespace

int StreamExtractPass(const CStreamPass& pass) {
    IHost& host = pass.m_host;
    host.SetAbort(false);
    // One overwrite decision and one merge flag serve the whole pass: the extractor gets pointers
    // to them, so an answer recorded for one output carries over to later ones.
    int decision = OVERWRITE_ASK;
    bool merge = false;
    int written = 0;
    // A decoded file that holds encoded files adds rows while the pass runs;
    // the walk reads the row count afresh.
    for (int i = 0; i < pass.m_rows.GetSize() && !host.IsAborted(); ++i) {
        const COutputRow& row = pass.m_rows.GetAt(i);
        if (!QualifiesForStream(row, pass.m_catalogue)) continue;
        CFInfo* part = row.m_pPart;
        ExtractRequest request;
        if (!AddressOutputByName(*row.m_pNode, row.Name(), request)) continue;
        request.strDestination = pass.m_strFolder;
        request.pOverwriteDecision = &decision;
        request.pMerge = &merge;
        request.pNode = row.m_pNode;
        request.bStream = true;
        const int result = pass.m_extractor.ExtractOutputFile(request);
        if (result == EXTRACT_WRITTEN) ++written;
        // The extraction may have removed the node; its part's flags are then left alone.
        if (!pass.m_catalogue.ContainsNode(request.pNode)) continue;
        if (result == EXTRACT_STREAM_LATER)
            part->SetFlag(FLAG_STREAMWAIT);
        else
            part->ClearFlag(FLAG_STREAMWAIT);
        // The bound is checked again because the row list can change during extraction.
        if (pass.m_onRowChanged && i < pass.m_rows.GetSize()) pass.m_onRowChanged(i);
    }
    for (int n = 0; n < pass.m_catalogue.GetSize(); ++n) {
        CSortInfo* node = pass.m_catalogue.GetAt(n);
        // State 2 means listed since the last pass; state 1 keeps a node from being tried again
        // unless one of its parts waits.
        if (node->m_nListState == 2) node->m_nListState = 1;
    }
    return written;
}

bool ScheduleListedOutputs(COutputRows& rows, MyCObArray& catalogue, bool all) {
    bool any = false;
    for (int i = 0; i < rows.GetSize(); ++i) {
        COutputRow& row = rows.GetAt(i);
        if (!row.m_pNode || !catalogue.ContainsNode(row.m_pNode)) continue;
        if (all || row.m_bSelected) {
            // Listed again by the next partial refresh, as new while the
            // stream mode is on.
            row.m_pNode->m_nStatus = STATUS_CHANGED;
            any = true;
        } else if (row.m_pPart) {
            row.m_pPart->SetFlag(FLAG_NOSTREAM);
        }
    }
    return any;
}

void EndStreamExtraction(COutputRows& rows, MyCObArray& catalogue) {
    for (int n = 0; n < catalogue.GetSize(); ++n) {
        CSortInfo* node = catalogue.GetAt(n);
        // Every part of every node loses FLAG_INSTREAM, not only the parts of listed rows.
        for (int k = 0; k < node->GetSize(); ++k) node->GetAt(k)->ClearFlag(FLAG_INSTREAM);
    }
    for (int i = 0; i < rows.GetSize(); ++i) {
        COutputRow& row = rows.GetAt(i);
        if (row.m_pPart && row.m_pNode && catalogue.ContainsNode(row.m_pNode))
            row.m_pPart->ClearFlag(FLAG_NOSTREAM);
    }
}
