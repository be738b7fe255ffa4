// Recursive decoding: a freshly decoded file that is mostly text may be a
// message again (a forwarded mail, a saved article). It is scanned into a
// catalogue of its own; an output of the same name replaces the file at
// once, anything else goes to the Clipboard file, whose outputs then join
// the main catalogue. Four levels at most.

#include <unistd.h>

#include <cstdio>
#include <string>

#include "core/Encoding.h"
#include "core/Host.h"
#include "core/Log.h"
#include "core/MessageIds.h"
#include "core/StringTable.h"
#include "core/catalogue/CaseFold.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/FInfo.h"
#include "core/catalogue/FileTypes.h"
#include "core/catalogue/Naming.h"
#include "core/catalogue/SortInfo.h"
#include "core/extract/Extractor.h"
#include "core/io/FileNames.h"
#include "core/io/TempFiles.h"
#include "core/scan/Scanner.h"

namespace {

// The depth of the fourth level: a file found there is not decoded again.
constexpr int kDeepestLevel = 3;

// Base64 and BinHex together: no output has this encoding, but the test
// names it, so it stays.
constexpr int kBase64AndBinHex = ENC_BASE64 | ENC_BINHEX;

// Copies the whole of from to the end of to, after two line feeds.
void AppendFile(CBufFile& from, CBufFile& to) {
    to.SeekToEnd64();
    to.Write("\n\n", 2);
    char block[CBufFile::kBlockSize];
    for (;;) {
        const unsigned n = from.Read(block, sizeof block);
        if (n == 0) break;
        to.Write(block, n);
    }
}

}  // namespace

void CExtractor::DropOutput() {
    if (m_pOutput) {
        m_nOutputBinary = m_pOutput->BinaryBytes();
        m_nOutputText = m_pOutput->TextBytes();
        m_llOutputLength = m_pOutput->OwnLength();
    }
    m_pOutput.reset();
}

// The output is worth a scan: its encoding decodes to anything, its decoded
// bytes are mostly text and its type is no text document.
bool CExtractor::LooksLikeEncodedText() const {
    if (m_nEncoding == ENC_TEXT || m_nEncoding == ENC_QP || m_nEncoding == kBase64AndBinHex)
        return false;
    if (m_nOutputBinary >= m_nOutputText / 6) return false;
    // Documents that are mostly text without being messages are never scanned.
    const int type = m_pPart ? m_pPart->m_nDataType : int{TYPE_UNKNOWN};
    return type != TYPE_WRI && type != TYPE_PS && type != TYPE_PDF && type != TYPE_RTF;
}

int CExtractor::DecodeRecursively(const ExtractRequest& request, int result) {
    if (!LooksLikeEncodedText()) return result;
    // An output found inside may replace the file.
    m_llOutputLength = -1;
    m_host.SetStatusText(LoadString(MSG_SCANNING_RECURSIVELY));

    const std::string decoded = m_strOutputPath;
    MyCObArray found(&m_host, m_catalogue.Settings());
    found.AddInputFile(decoded);
    CScanOptions defaults;
    defaults.bMimeText = m_options.bMimeText;
    CScanOptions& options = m_pScanOptions ? *m_pScanOptions : defaults;
    ScanInputFile(decoded, found, &m_host, options);
    if (found.GetSize() == 0) {
        m_host.RefreshOutputList();
        return result;
    }
    found.FinalPass();

    // No boxes while extracting from the command line: the log says it.
    const bool quiet = m_host.IsBatch() || m_options.bCommandLineExtraction;
    if (request.nDepth >= kDeepestLevel) {
        if (quiet) {
            LogMessage(&m_host, MSG_TOO_DEEPLY_NESTED);
            AppendLog(&m_host, "\r\n");
        } else {
            m_host.ShowMessage(LoadString(MSG_TOO_DEEPLY_NESTED));
        }
    } else if (quiet || m_host.AskYesNo(LoadString(MSG_DECODE_RECURSIVELY))) {
        const CSortInfo* only = found.GetSize() == 1 ? found.GetAt(0) : nullptr;
        if (only && only->NameCount() > 0 && EqualNoCase(only->NameAt(0), m_strOutputName))
            result = DecodeSameFileAgain(request, found);
        else if (m_bDefersCatalogueChanges)
            m_bCatalogueChangeDeferred = true;
        else
            result = AddToClipboardFile(found);
    }
    m_host.RefreshOutputList();
    return result;
}

// The decoded file holds one output of its own name: that output takes its
// place. The decoded file moves to a temporary name first, so the inner
// output can be written under the name.
int CExtractor::DecodeSameFileAgain(const ExtractRequest& request, MyCObArray& found) {
    const std::string decoded = m_strOutputPath;
    CFileException error;
    const std::string_view folder = FolderOf(decoded);
    const std::string temp =
        MakeTempFile(folder.empty() ? std::string(".") : std::string(folder), &error);
    if (temp.empty()) {
        ReportFileError(&m_host, error, {});
        return EXTRACT_WRITTEN;
    }
    // A failed move leaves the inner extraction an empty file to read;
    // nothing else is lost.
    std::rename(decoded.c_str(), temp.c_str());
    found.RenameInputFile(decoded, temp);

    ExtractRequest inner;
    inner.nRow = 0;
    inner.strDestination = request.strDestination;
    inner.pOverwriteDecision = request.pOverwriteDecision;
    inner.bSkipIncomplete = false;
    inner.pNode = found.GetAt(0);
    inner.nDepth = request.nDepth + 1;
    const int result = ExtractOutputFile(inner);
    ::unlink(temp.c_str());
    return result;
}

// The decoded file holds other outputs: its text joins the Clipboard file,
// which is scanned into the main catalogue, and the decoded file goes.
int CExtractor::AddToClipboardFile(MyCObArray& found) {
    if (!m_host.IsBatch() && !m_options.bCommandLineExtraction) {
        if (found.GetSize() >= 2) {
            m_host.ShowMessage(LoadString(MSG_SEVERAL_TO_CLIPBOARD));
        } else {
            const CSortInfo* node = found.GetAt(0);
            const std::string what =
                node->NameCount() >= 2
                    ? CleanName(node->NameAt(0), m_options.bForce8, false, m_catalogue.Settings())
                    : node->Subject();
            m_host.ShowMessage(FormatString(MSG_ADDED_TO_CLIPBOARD, what));
        }
    }
    if (!AppendToClipboardFile()) return EXTRACT_WRITTEN;

    const std::string clipboard = m_host.ClipboardFile();
    m_catalogue.AddInputFile(clipboard);
    CScanOptions defaults;
    defaults.bMimeText = m_options.bMimeText;
    CScanOptions& options = m_pScanOptions ? *m_pScanOptions : defaults;
    ScanInputFile(clipboard, m_catalogue, &m_host, options);
    m_catalogue.FinalPass();
    CFileStatus64 status;
    if (CBufFile::GetFileStatus64(clipboard, status)) m_host.ShowClipboardInput(status.m_size);
    return EXTRACT_SKIPPED;  // the output file itself is gone
}

// Appends the decoded file to the Clipboard file (made on first use) and
// deletes it. On a file error the decoded file stays where it is.
bool CExtractor::AppendToClipboardFile() {
    const std::string decoded = m_strOutputPath;
    CFileException error;
    if (m_host.ClipboardFile().empty()) {
        const std::string folder =
            m_options.strWorkingDir.empty() ? DefaultWorkingFolder() : m_options.strWorkingDir;
        const std::string made = MakeTempFile(folder, &error);
        if (made.empty()) {
            ReportFileError(&m_host, error, {});
            return false;
        }
        m_host.SetClipboardFile(made);
    }
    CBufFile from;
    CBufFile to;
    try {
        if (!from.Open(decoded, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary,
                       &error) ||
            !to.Open(m_host.ClipboardFile(),
                     CFile::modeReadWrite | CFile::modeCreate | CFile::modeNoTruncate |
                         CFile::shareDenyNone | CFile::typeBinary,
                     &error)) {
            ReportFileError(&m_host, error, {});
            return false;
        }
        AppendFile(from, to);
        to.Close();
        from.Close();
    } catch (const CFileException& e) {
        ReportFileError(&m_host, e, {});
        return false;
    }
    ::unlink(decoded.c_str());
    return true;
}
