#include "app/ClipboardInput.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "app/InputFile.h"
#include "app/InputList.h"
#include "app/LineEndRestore.h"
#include "app/WholeFile.h"
#include "core/Host.h"
#include "core/Log.h"
#include "core/MessageIds.h"
#include "core/StringTable.h"
#include "core/catalogue/Catalogue.h"
#include "core/io/BufFile.h"
#include "core/io/FileNames.h"
#include "core/io/TempFiles.h"
#include "core/scan/Scanner.h"

namespace {

// The text as a zero-terminated block would end it.
std::string_view UpToZeroByte(std::string_view text) {
    const size_t zero = text.find('\0');
    return zero == std::string_view::npos ? text : text.substr(0, zero);
}

// Makes the Clipboard file when there is none yet; false after reporting
// why it could not be made.
bool MakeClipboardFile(const std::string& workingFolder, IHost& host) {
    if (!host.ClipboardFile().empty()) return true;
    CFileException error;
    const std::string made =
        MakeTempFile(workingFolder.empty() ? DefaultWorkingFolder() : workingFolder, &error);
    if (made.empty()) {
        ReportFileError(&host, error);
        return false;
    }
    host.SetClipboardFile(made);
    return true;
}

enum class AppendResult { Appended, OpenFailed, WriteFailed };

AppendResult AppendToFile(const std::string& path, std::string_view block, IHost& host) {
    CBufFile file;
    CFileException error;
    try {
        if (!file.Open(path, CFile::modeReadWrite | CFile::shareDenyNone | CFile::typeBinary,
                       &error)) {
            ReportFileError(&host, error);
            return AppendResult::OpenFailed;
        }
        file.SeekToEnd64();
        for (size_t done = 0; done < block.size();) {
            const size_t count =
                std::min(block.size() - done, static_cast<size_t>(CBufFile::kBlockSize));
            file.Write(block.data() + done, static_cast<unsigned>(count));
            done += count;
        }
        file.Close();
    } catch (const CFileException& e) {
        ReportFileError(&host, e);
        return AppendResult::WriteFailed;
    }
    return AppendResult::Appended;
}

void WarnNothingFound(IHost& host) {
    if (host.IsAborted()) return;
    host.Beep();
    if (!host.IsBatch()) host.ShowWarning(FormatString(MSG_NOTHING_FOUND, kClipboardRowText));
}

void ShowClipboardRow(const std::string& path, CInputContext& context) {
    CInputList& inputs = context.m_inputs;
    int row = inputs.Find(kClipboardRowText);
    if (row < 0) row = inputs.Add(std::string(kClipboardRowText), context.m_bSortFiles);
    const int64_t size = GetFileSize64(path);
    if (size >= 0) inputs.GetAt(row).m_llScanned = size;
    if (context.m_onRefreshOutputList)
        context.m_onRefreshOutputList();
    else
        context.m_catalogue.FinalPass();
}

// Appends block to the Clipboard file and scans what it may have completed;
// the common part of a paste and of a decoded file added to the input.
bool AppendAndScan(std::string_view block, bool nothingAdded, const std::string& workingFolder,
                   CInputContext& context) {
    IHost& host = context.m_host;
    const bool hadFile = !host.ClipboardFile().empty();
    if (!MakeClipboardFile(workingFolder, host)) return false;
    const std::string path = host.ClipboardFile();
    switch (AppendToFile(path, block, host)) {
        case AppendResult::Appended:
            break;
        case AppendResult::OpenFailed:
            if (!hadFile) ::unlink(path.c_str());
            host.SetClipboardFile({});
            return false;
        case AppendResult::WriteFailed:
            return false;
    }

    // A file the catalogue does not list yet is scanned from its start.
    MyCObArray& catalogue = context.m_catalogue;
    const bool isNew = catalogue.AddInputFile(path) >= 0;
    if (isNew) catalogue.RemoveInputFile(path);
    const int found = nothingAdded ? 0 : RescanFromLastPart(path, context, 0);

    if (found == 0) {
        // Text added to a file that holds something already stays there.
        if (!isNew) return true;
        WarnNothingFound(host);
        ::unlink(path.c_str());
        host.SetClipboardFile({});
        return true;
    }
    if (isNew) catalogue.AddInputFile(path);
    ShowClipboardRow(path, context);
    return true;
}

}  // namespace

bool AppendClipboardText(std::string_view pasted, const std::string& workingFolder,
                         CInputContext& context) {
    const std::string_view text = UpToZeroByte(pasted);
    const bool restore = HasLostLineEnds(text);
    if (restore) LogMessage(&context.m_host, MSG_RESTORING_LINE_ENDS);
    const std::string block = restore ? RestoreLineEnds(text) : std::string(text) + "\r\n";
    return AppendAndScan(block, text.empty(), workingFolder, context);
}

bool AppendFileToClipboardInput(const std::string& path, const std::string& workingFolder,
                                CInputContext& context) {
    const std::optional<std::string> bytes = ReadWholeFile(path, context.m_host);
    if (!bytes) return false;
    // Two line feeds keep its first line apart from what the file ended with.
    return AppendAndScan("\n\n" + *bytes, bytes->empty(), workingFolder, context);
}
