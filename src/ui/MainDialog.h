#pragma once
// The main window: the input files on the left, the output files of the
// catalogue on the right, and every command. It owns the catalogue, the
// lists, the log window and the settings in memory; long work runs here with
// the message pump inside, under busy mode.

#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/DdeRequest.h"
#include "app/DropInfo.h"
#include "app/InputFile.h"
#include "app/InputList.h"
#include "app/InputMonitor.h"
#include "app/OutputRows.h"
#include "app/SettingsFile.h"
#include "core/catalogue/Catalogue.h"
#include "core/extract/Extractor.h"
#include "ui/QtHost.h"
#include "ui/ToolDialog.h"

struct CCopyContent;
class CInputListModel;
class CLaunchWatch;
class CLogDialog;
struct COpenCommand;
class COutputListModel;
class CSettings;
class QDrag;
class QLabel;
class QListView;
class QMenu;
class QPushButton;
class QTimer;

// One output to decode: its node and the name it is listed under. Held
// instead of a row number, since the rows may be listed anew while outputs
// are written (a decoded file that holds encoded files adds outputs).
struct COutputTarget {
    CSortInfo* pNode = nullptr;
    std::string strName;
};

class CMainDialog : public CToolDialog, public IRequestTarget {
    Q_OBJECT
  public:
    // settings: the values loaded at start, saved by the caller at exit;
    // file: where the keys owned by windows are written directly.
    CMainDialog(CSettings& settings, const CSettingsFile& file);
    ~CMainDialog() override;

    // ---- what the engine's host reaches
    void AppendLog(std::string_view text);
    void AddLiveOutput(const std::string& name);
    void ShowClipboardInput(int64_t size);
    // Brings the output list in line with the catalogue (Partial: only the
    // nodes that changed).
    void RefreshOutputList(bool full);

    // ---- commands, also for the command line and tests
    // Processes input files and folders as Open and drops do.
    void OpenPaths(const QStringList& paths);
    // A recent-file menu entry chosen.
    void OpenRecentFile(const std::string& path);
    // The Extract command; raw for Save Raw. shift skips the dialog when the
    // current destination is usable.
    void ExtractCommand(bool raw, bool shift);
    // The folder the next extraction proposes ("Dir1").
    const std::string& Destination() const { return m_strDestination; }
    void SetDestination(std::string folder) { m_strDestination = std::move(folder); }
    // Busy mode: long commands are disabled, drops refused, the lists
    // covered by a shield that shows the wait cursor. Calls nest.
    void SetBusy(bool busy);
    bool IsBusy() const override { return m_nBusy > 0; }

    // ---- the clipboard (MainDialogClipboard.cpp)
    // Paste: files on the clipboard are opened, text joins the Clipboard
    // input. Runs also in busy mode (the command line's clipboard step).
    void Paste();
    // Copy: the selected outputs decoded into the working folder and put on
    // the clipboard as files, a single one also as its content.
    void CopyOutputs();
    // The text part of Paste, in busy mode; false when the Clipboard file
    // could not be made, opened or written.
    bool AppendClipboardText(std::string_view text);
    // The temporary files decoded for the clipboard and drags.
    CDropInfo& DropInfo() { return m_dropInfo; }

    // ---- opening an output with its program (MainDialogLaunch.cpp)
    // Double click or Shift+Enter on an output row: the current output is
    // decoded into the working folder and handed to the program the desktop
    // opens it with, which is watched so that the file goes when it ends.
    void OpenOutputFile();
    // A program started by OpenOutputFile is still being watched.
    bool IsWatchingLaunch() const;
    CLaunchWatch* LaunchWatch() const { return m_pLaunchWatch; }
    // A decoded file whose program has ended (MainDialogTempFiles.cpp): it
    // goes 3 seconds later, with every file that could not be deleted yet.
    void ScheduleDelete(const std::string& path);

    // ---- Extract on a pool of threads (MainDialogPool.cpp)
    // The threads the Extract command writes outputs on: 0 (the default)
    // one per core, 1 every output on the window's thread.
    void SetExtractionThreads(int threads) { m_nExtractionThreads = threads; }
    // The outputs the last Extract took from the threads (0 when it wrote
    // every output on the window's thread), for tests and tracing.
    int PooledOutputCount() const { return m_nPooledOutputs; }
    // Runs on an extraction thread at each of its pumps (tests hold a
    // thread there).
    void SetExtractionPumpHook(std::function<void()> hook) {
        m_extractionPumpHook = std::move(hook);
    }

    // ---- dragging outputs out of the window (MainDialogDrag.cpp)
    // Decodes the outputs into the working folder for a drop or a copy and
    // lists each file (DROP_FOR_COPY); the files of the last drag or copy go
    // first. written, when given, receives the files listed. Returns the
    // last extraction's result, -1 when aborted.
    int ExtractForDrop(const std::vector<COutputTarget>& targets, QStringList* written = nullptr);
    // Drags the selected rows (with none, the pressed row) out of the window.
    void DragOutputs(int pressedRow);
    // Runs a drag offering those actions, takes the drag over and tells how
    // it ended: QDrag::exec in the program (Qt deletes the drag once the
    // target has read the data, on X11 possibly after exec returned); tests
    // put a stand-in here that plays the drop target.
    using DragRunner = std::function<Qt::DropAction(QDrag* drag, Qt::DropActions actions)>;
    void SetDragRunner(DragRunner runner) { m_dragRunner = std::move(runner); }

    // Writes the window's own values (placement, divider, bars, folder)
    // back into the settings in memory.
    void StoreSettings();
    // Places the window from the settings ("Coordinates", "Minimized").
    void RestorePlacement();

    // ---- monitor mode and stream extraction
    // Starts the monitor's 3000 ms timer (once the command line was done).
    void StartMonitor();
    // One look at the monitored inputs, as the timer runs it; skipped while
    // busy or while a dialog is open.
    void MonitorTick();
    // Writes the newly listed outputs into the stream folder when stream
    // extraction is on.
    void StreamExtractPass();
    // "Extract Stream...": switches stream extraction on (after a folder
    // is chosen) or off.
    void OnExtractStream();
    bool IsStreamOn() const { return m_bStreamOn; }
    bool ChooseStreamFolder(std::string& folder);
    void SetStreamFolder(std::string folder);

    CQtHost& Host() { return m_host; }
    MyCObArray& Catalogue() { return m_catalogue; }
    const CInputList& Inputs() const { return m_inputs; }
    const COutputRows& Outputs() const { return m_outputs; }
    CLogDialog* LogDialog() const { return m_pLog; }
    QListView* InputView() const { return m_pInputView; }
    QListView* OutputView() const { return m_pOutputView; }
    // The divider's position as the lists are laid out now, in pixels.
    int DividerX() const { return m_nDividerX; }

  protected:
    CCommandState CommandState() const override;
    void ApplyCommandState(const CCommandState& state) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    friend class CListsPanel;

    void CreateCommands();
    void CreateMenus();
    void LayOutLists();
    bool HandleDividerMouse(QEvent* event);

    void OnOpen();
    void OnClear();
    void OnDeleteInputs();
    void OnRemoveOutputs();
    void OnSelectAll();
    void OnProperties();
    void ShowProperties(int row, const QPoint& globalPos);
    void OnSortFiles(bool on);
    void OnRescan();
    void OnAbort();
    void OnToggleLog();
    void OnHelp();

    // ---- the dialogs (MainDialogDialogs.cpp)
    void CreateDialogCommands();
    void AddOptionsMenu();
    void AddHelpMenuItems(QMenu* help);
    void OnRename();
    void RenameOneOutput(int row);
    void OnRenameFromSubject();
    void OnListDump();
    void OnPreferences();
    void OnAdvancedPreferences();
    void OnAbout();
    // The engine's copies of the settings follow the settings in memory.
    void ApplyEngineSettings();
    void OnInputDoubleClicked(const QModelIndex& index);
    void OnClipboardChanged();
    void PasteFiles(const QStringList& paths);
    std::string WorkingFolder() const;
    int ExtractForCopy(CSortInfo* node, const std::string& name, int* decision);
    std::vector<COutputTarget> TargetsOfRows(const std::vector<int>& rows) const;
    Qt::DropAction RunDrag(QDrag* drag);
    void RemoveDraggedRows(const std::vector<COutputTarget>& targets);
    void ScrollAfterDrag(int pressedRow);
    void PutCopyOnClipboard(const QStringList& files, CCopyContent content);

    void AddRecentFile(const std::string& path);
    void UpdateRecentMenu();
    void ResetInputs();
    void SyncInputs();
    void SyncSelectionToRows();
    void ApplySelectionFromRows();
    std::vector<int> SelectedOutputRows() const;
    CRowNodeState NodeStateOfRow(int row) const;
    void ExtractRows(const std::vector<int>& rows, const std::string& destination, bool raw,
                     bool skipIncomplete, bool overwrite);
    // The answers of one Extract command, shared by its outputs.
    struct CRowsExtraction {
        std::string strDestination;
        bool bRaw = false;
        bool bSkipIncomplete = false;
        int nDecision = OVERWRITE_ASK;
        bool bMerge = false;
    };
    // Extracts the targets from index from on, one after the other.
    void ExtractTargetsSerially(const std::vector<COutputTarget>& targets, size_t from,
                                CRowsExtraction& run);
    // ---- Extract on a pool of threads (MainDialogPool.cpp)
    // Extracts as many targets as may be side by side, in their order as
    // far as that goes: returns the index of the first target still to be
    // extracted one after the other (0 when the run cannot share its
    // outputs out, the count of targets when all were extracted).
    size_t ExtractTargetsOnPool(const std::vector<COutputTarget>& targets, CRowsExtraction& run);
    size_t ExtractionThreadCount() const;
    // The Extract dialog (unless shift and the destination is usable) and
    // the extraction of what it chose; selected are the rows "Selected
    // Files" means, rowMode one of ExtractRowMode.
    void ExtractWithDialog(bool raw, bool shift, const std::vector<int>& selected, int rowMode);

    // ---- opening an output (MainDialogLaunch.cpp, MainDialogTempFiles.cpp)
    void CreateLaunchCommand();
    bool EndLaunchWatchOnRequest();
    std::string DecodeForLaunch(CSortInfo* node, const std::string& name);
    void OpenInThisProgram(const std::string& file, const std::string& name);
    void StartLaunch(const COpenCommand& command, const std::string& file);
    void OnLaunchEnded(const std::string& file);
    void OnCleanupTimer();

    CSettings& m_settings;
    CSettingsFile m_settingsFile;
    CQtHost m_host;
    MyCObArray m_catalogue;
    CInputList m_inputs;
    CInputContext m_input;
    CExtractOptions m_extractOptions;
    CExtractor m_extractor;
    COutputRows m_outputs;
    std::string m_strDestination;
    CDropInfo m_dropInfo;
    // Paste finds something on the clipboard; kept up to date from the
    // clipboard's change signal.
    bool m_bClipboardUsable = false;

    CInputListModel* m_pInputModel = nullptr;
    COutputListModel* m_pOutputModel = nullptr;
    QWidget* m_pPanel = nullptr;
    QLabel* m_pInputLabel = nullptr;
    QLabel* m_pOutputLabel = nullptr;
    QListView* m_pInputView = nullptr;
    QListView* m_pOutputView = nullptr;
    QPushButton* m_pClearButton = nullptr;
    QPushButton* m_pExtractButton = nullptr;
    QWidget* m_pShield = nullptr;
    QMenu* m_pFileMenu = nullptr;
    QMenu* m_pRecentMenu = nullptr;
    CLogDialog* m_pLog = nullptr;

    DragRunner m_dragRunner;
    // A drag of outputs runs: the window takes no drop of its own files.
    bool m_bDraggingOut = false;

    CInputMonitor m_monitor;
    QTimer* m_pMonitorTimer = nullptr;
    // Made on first use; both are children of the window.
    CLaunchWatch* m_pLaunchWatch = nullptr;
    QTimer* m_pCleanupTimer = nullptr;
    bool m_bStreamOn = false;
    int m_nExtractionThreads = 0;
    int m_nPooledOutputs = 0;
    std::function<void()> m_extractionPumpHook;
    // While outputs are written on the pool: stops it at once on Esc.
    std::function<void()> m_onAbortDuringPool;

    int m_nBusy = 0;
    int m_nDividerX = 0;
    // Dragging the divider: armed by a press near it, dragging after the
    // mouse moved more than 8 pixels.
    bool m_bDividerArmed = false;
    bool m_bDividerDragging = false;
    QPoint m_dividerPress;

    // ---- requests of the single-instance channel (MainDialogRequests.cpp)
  public:
    // The command line as one text: a file that arrives by request is not
    // processed again when this text holds its path. Clear empties it.
    void SetCommandLineText(std::string text) { m_strCommandLine = std::move(text); }
    const std::string& CommandLineText() const override { return m_strCommandLine; }
    void ShowWindow() override;
    void OpenFile(const std::string& path) override;
    void Quit() override;
    void SetExtractFolder(const std::string& folder) override;
    void ExtractAllOutputs() override;
    void ClearAll() override;
    void PurgeFinishedOutputs() override;

  private:
    std::string m_strCommandLine;
};
