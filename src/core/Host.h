#pragma once
// What the engine needs from the running program: the log, the status bar,
// progress, the message pump, the abort flag and the batch and busy flags.
// The window implements it with Qt; HeadlessHost serves batch runs and tests.

#include <chrono>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

class CFInfo;

class IHost {
  public:
    virtual ~IHost() = default;

    // Appends text (with colour marks) to the log.
    virtual void AppendLog(std::string_view text) = 0;
    virtual bool HasLog() const { return true; }
    virtual void SetStatusText(std::string_view text) = 0;
    // Percentage 0..100 shown in the progress pane; a negative value hides it.
    virtual void SetProgress(int percent) = 0;
    // Processes pending window messages; false when a quit was requested.
    virtual bool PumpMessages() = 0;
    // Adds an output name to the live output list when not listed yet.
    virtual void AddLiveOutput(std::string_view name) { (void)name; }
    // Warning beep (out of memory, refused commands, decoding errors).
    virtual void Beep() {}
    // Shows a file error with OK and Cancel; true for OK. Without a window
    // there is nobody to ask, and going on is the answer.
    virtual bool AskFileErrorOkCancel(std::string_view text) {
        (void)text;
        return true;
    }
    // Shows a warning with OK and Cancel (duplicate input, nothing found);
    // true for OK. Without a window nobody is asked and OK is the answer.
    virtual bool AskOkCancel(std::string_view text) {
        (void)text;
        return true;
    }
    // Whole seconds of a steady clock (the spacing of decoding-error beeps).
    virtual int64_t NowSeconds() const {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    // Flashes the error indicator of the status bar.
    virtual void ErrorBlink() {}

    // A message box with OK; without a window the text goes to the log.
    virtual void ShowMessage(std::string_view text) {
        AppendLog(text);
        AppendLog("\r\n");
    }
    // The same as a warning; without a window the text goes to the log.
    virtual void ShowWarning(std::string_view text) { ShowMessage(text); }

    // Answers of the overwrite and merge prompts.
    enum Answer {
        ANSWER_YES,
        ANSWER_YES_ALL,
        ANSWER_NO,
        ANSWER_NO_ALL,
        ANSWER_MERGE,
        ANSWER_MERGE_ALL,
        ANSWER_REPLACE,
        ANSWER_REPLACE_ALL,
        ANSWER_SKIP,
        ANSWER_SKIP_ALL,
        ANSWER_CANCEL,
    };
    // Asks whether an existing output file may be replaced (or merged into).
    // Without a window nobody can be asked: the file is left alone.
    virtual int AskOverwrite(const std::string& path, bool offerMerge) {
        (void)path;
        return offerMerge ? ANSWER_SKIP : ANSWER_NO;
    }
    // Asks where to write an output whose path needs a choice; false for
    // Cancel. Without a window the proposed path stands.
    virtual bool AskSavePath(std::string& path) {
        (void)path;
        return true;
    }

    // Asks a question with Yes and No; true for Yes. Without a window
    // nobody can be asked, and the answer is the one batch runs give: Yes.
    virtual bool AskYesNo(std::string_view question) {
        (void)question;
        return true;
    }
    // A part of a multi-part file has copies chained behind it: which one
    // is decoded for its place in the output? Returns active or one of its
    // chain, or nullptr for Cancel. Without a window nobody chooses and the
    // active part is read.
    virtual CFInfo* ChooseDuplicate(CFInfo* active) { return active; }
    // The catalogue changed outside a scan: the output list is built anew.
    virtual void RefreshOutputList() {}
    // The Clipboard file grew: the input list shows its row "Clipboard"
    // (added when missing) with the new size.
    virtual void ShowClipboardInput(int64_t size) { (void)size; }

    // The Clipboard file, which collects pasted text and decoded text that
    // holds encoded files; empty while there is none.
    const std::string& ClipboardFile() const { return m_strClipboardFile; }
    void SetClipboardFile(std::string path) { m_strClipboardFile = std::move(path); }

    bool IsAborted() const { return m_bAbort; }
    void SetAbort(bool abort) { m_bAbort = abort; }
    bool IsBatch() const { return m_bBatch; }
    void SetBatch(bool batch) { m_bBatch = batch; }
    bool IsBusy() const { return m_bBusy; }
    void SetBusy(bool busy) { m_bBusy = busy; }
    // When the decoding-error beep last sounded, in NowSeconds; one value
    // for the whole run.
    int64_t LastDecodeErrorBeep() const { return m_llLastDecodeErrorBeep; }
    void SetLastDecodeErrorBeep(int64_t seconds) { m_llLastDecodeErrorBeep = seconds; }
    // File errors reported so far (ReportFileError counts them): a batch
    // run that met one did not do all it was asked, even where the report
    // only went to the log.
    int FileErrorCount() const { return m_nFileErrors; }
    // text: what the file layer said (the path and the system's text).
    void CountFileError(std::string text = {}) {
        ++m_nFileErrors;
        m_strLastFileError = std::move(text);
    }
    // The text of the last file error counted.
    const std::string& LastFileError() const { return m_strLastFileError; }

  private:
    std::string m_strClipboardFile;
    std::string m_strLastFileError;
    // Never beeped yet: the first decoding error beeps.
    int64_t m_llLastDecodeErrorBeep = std::numeric_limits<int64_t>::min();
    int m_nFileErrors = 0;
    bool m_bAbort = false;
    bool m_bBatch = false;
    bool m_bBusy = false;
};
