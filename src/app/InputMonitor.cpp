#include "app/InputMonitor.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "app/InputFile.h"
#include "app/InputList.h"
#include "core/Host.h"
#include "core/MessageIds.h"
#include "core/StringTable.h"
#include "core/catalogue/Catalogue.h"
#include "core/io/FileNames.h"
#include "core/scan/Scanner.h"

namespace {

constexpr char kSubject[] = "Subject:";
constexpr size_t kSubjectLength = sizeof kSubject - 1;
constexpr size_t kSearchBlock = 1 << 16;

// The input row's file: the Clipboard row stands for the Clipboard file.
std::string PathOfRow(const CInputRow& row, const IHost& host) {
    return row.m_strPath == "Clipboard" ? host.ClipboardFile() : row.m_strPath;
}

}  // namespace

int64_t ScanEndWhileWritten(const std::string& path, int64_t from,
                            const std::function<bool()>& pump) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    std::vector<char> block(kSearchBlock + kSubjectLength);
    int subjects = 0;
    int64_t lastSubject = -1;
    // Bytes of the line start carried over from the previous block: a
    // "Subject:" may straddle two reads.
    size_t carried = 0;
    int64_t carriedAt = from;
    bool atLineStart = true;
    int64_t offset = from;
    for (;;) {
        const ssize_t got = ::pread(fd, block.data() + carried, kSearchBlock, offset);
        if (got < 0) {
            ::close(fd);
            return -1;
        }
        const size_t filled = carried + static_cast<size_t>(got);
        const int64_t base = carried ? carriedAt : offset;
        size_t i = 0;
        carried = 0;
        while (i < filled) {
            if (atLineStart) {
                const size_t left = filled - i;
                if (left < kSubjectLength && got > 0) {
                    // Too few bytes to tell: read on from this line start.
                    std::memmove(block.data(), block.data() + i, left);
                    carried = left;
                    carriedAt = base + static_cast<int64_t>(i);
                    break;
                }
                if (left >= kSubjectLength &&
                    std::memcmp(&block[i], kSubject, kSubjectLength) == 0) {
                    ++subjects;
                    lastSubject = base + static_cast<int64_t>(i);
                }
            }
            const void* newline = std::memchr(&block[i], '\n', filled - i);
            if (!newline) {
                atLineStart = false;
                i = filled;
                break;
            }
            i = static_cast<size_t>(static_cast<const char*>(newline) - block.data()) + 1;
            atLineStart = true;
        }
        if (got == 0) break;
        offset += got;
        if (pump && !pump()) break;
    }
    ::close(fd);
    return subjects >= 2 ? lastSubject : -1;
}

CMonitorTick CInputMonitor::Tick() {
    CMonitorTick tick;
    if (m_bTicking) return tick;
    m_bTicking = true;
    IHost& host = m_context.m_host;
    CInputList& inputs = m_context.m_inputs;
    for (int i = 0; i < inputs.GetSize(); ++i) {
        if (!inputs.GetAt(i).IsMonitored()) continue;
        const std::string path = PathOfRow(inputs.GetAt(i), host);
        const int64_t size = path.empty() ? -1 : GetFileSize64(path);
        if (size <= 0) {
            // Gone, or emptied: its outputs go with it.
            if (RemoveVanished(i, tick)) --i;
            continue;
        }
        CInputRow& row = inputs.GetAt(i);
        const bool atRest = size == row.m_llSizeSeen;
        row.m_llSizeSeen = size;
        // A file that shrank but is not empty is left alone until it grows
        // past what was scanned.
        if (size <= row.m_llScanned) continue;
        int64_t scanEnd = size;
        if (!atRest) {
            int64_t lastEnd = 0;
            m_context.m_catalogue.LastEndOf(path, false, &lastEnd, nullptr);
            scanEnd = ScanEndWhileWritten(path, lastEnd, [&host] { return host.PumpMessages(); });
            if (scanEnd <= row.m_llScanned) continue;  // not two new articles yet
        }
        if (!Rescan(i, path, scanEnd, tick)) break;
    }
    m_bTicking = false;
    return tick;
}

bool CInputMonitor::RemoveVanished(int row, CMonitorTick& tick) {
    IHost& host = m_context.m_host;
    CInputList& inputs = m_context.m_inputs;
    host.SetStatusText(LoadString(MSG_MONITORED_FILE_CHANGED));
    if (inputs.GetAt(row).m_strPath == "Clipboard") {
        const std::string clipboard = host.ClipboardFile();
        if (!clipboard.empty()) {
            m_context.m_catalogue.RemoveInputFile(clipboard);
            ::unlink(clipboard.c_str());
        }
        host.SetClipboardFile({});
    } else {
        m_context.m_catalogue.RemoveInputFile(inputs.GetAt(row).m_strPath);
    }
    inputs.RemoveAt(row);
    tick.bCatalogueChanged = tick.bRowsRemoved = true;
    return true;
}

// Scans the input from before its last part up to scanEnd. False when the
// user stopped it: the tick ends there.
bool CInputMonitor::Rescan(int row, const std::string& path, int64_t scanEnd, CMonitorTick& tick) {
    IHost& host = m_context.m_host;
    CScanRange range;
    if (m_onBusy) m_onBusy(true);
    host.SetAbort(false);
    // The last part may have been cut short by the writer: it is read again.
    const int found = RescanFromLastPart(path, m_context, scanEnd, &range);
    if (m_onBusy) m_onBusy(false);
    if (found != 0) tick.bCatalogueChanged = true;
    // The pump may have changed the list; the row is found again by path.
    CInputList& inputs = m_context.m_inputs;
    if (row >= inputs.GetSize() || PathOfRow(inputs.GetAt(row), host) != path) return true;
    CInputRow& input = inputs.GetAt(row);
    input.m_llScanned = range.llResumeOffset;
    if (!host.IsAborted()) return true;
    input.SetMonitored(false);
    tick.bAborted = true;
    return false;
}
