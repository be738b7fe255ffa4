#include "support/ScanExtractRun.h"

#include <unistd.h>

#include <algorithm>

#include "app/BatchCommands.h"
#include "core/HeadlessHost.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/CatalogueSettings.h"
#include "core/catalogue/SortInfo.h"
#include "core/extract/ExtractRequest.h"
#include "core/extract/Extractor.h"
#include "core/scan/ScanOptions.h"
#include "core/scan/Scanner.h"

namespace {

struct COptionSet {
    CScanOptions scan;
    CCatalogueSettings catalogue;
    CExtractOptions extract;
};

COptionSet MakeOptionSet(int optionSet, const std::string& workingFolder) {
    COptionSet o;
    o.extract.strWorkingDir = workingFolder;  // BinHex collects into a file here
    switch (optionSet) {
        case 1:
            // Strict yEnc places parts at their offsets; text is extracted.
            o.scan.bAutoIndentDetect = true;
            o.scan.bMimeText = true;
            o.extract.bStrictYenc = true;
            o.extract.bMimeText = true;
            o.extract.bEOLConversion = false;
            o.extract.bForce8 = true;
            break;
        case 2:
            // Sorted order assumed, duplicates dropped, plain matching.
            o.scan.bAssumeSorted = true;
            o.scan.bEnableXFace = false;
            o.catalogue.m_bAutoDuplicateRemoval = true;
            o.catalogue.m_bExtendedMatching = false;
            o.catalogue.m_bNoAutoRename = true;
            o.extract.bStrictYenc = true;
            o.extract.bEnableQP = false;
            break;
        case 3:
            // Everything appended to one file, duplicates chosen by nobody.
            o.scan.bAutoIndentDetect = true;
            o.catalogue.m_bAutoMultipartDupeRemoval = false;
            o.catalogue.m_bAutoExtensionDetect = false;
            o.extract.bAppendAll = true;
            o.extract.bYouChooseDuplicate = true;
            o.extract.bMimeText = true;
            break;
        default:
            break;
    }
    return o;
}

}  // namespace

CScanExtractResult RunScanAndExtract(const std::string& input, const std::string& destination,
                                     const std::string& workingFolder, int optionSet) {
    COptionSet options = MakeOptionSet(optionSet, workingFolder);
    CHeadlessHost host;
    host.SetBatch(true);
    MyCObArray catalogue(&host, options.catalogue);
    CExtractor extractor(catalogue, host, options.extract);

    CScanExtractResult result;
    catalogue.AddInputFile(input);
    result.nFiled = ScanInputFile(input, catalogue, &host, options.scan);
    host.SetAbort(false);
    // Outputs are counted before and after the extraction, and the larger
    // count kept: the extraction may file more (the Clipboard file of a
    // recursive decode), and the final pass it then runs may merge a node's
    // repeated names into one. Each name counts, and each node of parts
    // without their start, which the extraction reports as one failure.
    auto countOutputs = [&catalogue] {
        int outputs = 0;
        for (int n = 0; n < catalogue.GetSize(); ++n) {
            const CSortInfo* node = catalogue.GetAt(n);
            outputs += node->NameCount() > 0 ? node->NameCount() : (node->IsEmpty() ? 0 : 1);
        }
        return outputs;
    };
    const int outputsBefore = countOutputs();
    const CExtractAllResult extracted =
        ExtractAll(catalogue, extractor, host, destination, /*overwrite=*/true);
    result.nOutputs = std::max(outputsBefore, countOutputs());
    result.nWritten = extracted.nWritten;
    result.nFailed = extracted.nFailed;
    // The Clipboard file of recursive decoding lives as long as the
    // program, which removes it at its end; so does this run.
    if (!host.ClipboardFile().empty()) ::unlink(host.ClipboardFile().c_str());
    // File errors are logged with the system's reason; a write past the
    // size limit is "File too large".
    result.bFileError = host.LogText().find("too large") != std::string::npos;
    return result;
}
