#include "app/BatchRun.h"

#include <sys/stat.h>
#include <unistd.h>

#include "app/BatchCommands.h"
#include "app/CommandLine.h"
#include "app/EngineOptions.h"
#include "app/FileSpec.h"
#include "app/Settings.h"
#include "core/HeadlessHost.h"
#include "core/Log.h"
#include "core/StringTable.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/FInfo.h"
#include "core/catalogue/SortInfo.h"
#include "core/extract/Extractor.h"
#include "core/scan/InputFile.h"
#include "core/scan/InputList.h"

namespace {

std::string CurrentFolder() {
    char buf[4096];
    return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string(".");
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

const char* StatusText(int status) {
    switch (status) {
        case 1:
            return "incomplete";
        case 2:
            return "complete";
        case 3:
            return "extra parts";
        case 4:
            return "start missing";
        default:
            return "not evaluated";
    }
}

}  // namespace

int RunBatch(const CCommandLine& commandLine, const CSettings& settings, std::ostream& log,
             std::ostream& errors, bool ansiColours) {
    CHeadlessHost host(&log, ansiColours);
    host.SetBatch(true);
    MyCObArray catalogue(&host, CatalogueSettingsFrom(settings));
    CInputList inputs;
    CInputContext input(catalogue, host, inputs);
    input.m_scanOptions = ScanOptionsFrom(settings);
    input.m_bSortFiles = settings.m_bSortFiles;
    CExtractOptions extractOptions = ExtractOptionsFrom(settings);
    extractOptions.bCommandLineExtraction = commandLine.m_bExtract;
    CExtractor extractor(catalogue, host, extractOptions);

    std::string destination = CurrentFolder();
    for (const CCommandStepItem& step : commandLine.m_steps) {
        switch (step.m_eStep) {
            case ECommandStep::OutDir:
                destination = step.m_strValue;
                break;
            case ECommandStep::ReadClipboard:
                errors << "qdx32win: no clipboard without a window; --readclipboard ignored\n";
                break;
            case ECommandStep::FileSpec:
                if (HasWildcard(step.m_strValue)) {
                    for (const std::string& path : ExpandFileSpec(step.m_strValue))
                        if (ProcessInputFile(path, false, input) < 0) break;
                } else if (Exists(step.m_strValue)) {
                    ProcessInputFile(step.m_strValue, false, input);
                } else {
                    errors << "qdx32win: " << step.m_strValue << ": no such file\n";
                }
                break;
        }
    }
    catalogue.FinalPass();

    if (!commandLine.m_bExtract) {
        for (int n = 0; n < catalogue.GetSize(); ++n) {
            const CSortInfo* node = catalogue.GetAt(n);
            for (int k = 0; k < node->NameCount(); ++k)
                log << node->NameAt(k) << "\t" << StatusText(node->m_nStatus) << "\t"
                    << node->m_nFound << "/" << node->m_nExpected << "\n";
        }
        return 0;
    }
    const CExtractAllResult result =
        ExtractAll(catalogue, extractor, host, destination, settings.m_bOverwrite);
    return result.nFailed > 0 ? 1 : 0;
}
