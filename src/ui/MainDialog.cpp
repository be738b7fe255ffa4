/*
 * Runs the main window: the input and output lists side by side with a movable divider, the
 * commands and menus, and the scanner, catalogue and extractor, which reach the window through
 * m_host. SetBusy counts nested busy spans, covers the lists with a shield while the count is
 * above zero, and updates command states on each change; many commands return at once while busy.
 * Changes to the output list go through RefreshOutputList, which saves the selection into the
 * rows, resets the model around Refresh, and then restores selection, current row and scroll
 * position. Extraction records each row's node and name first, hands the targets to a pool, and
 * runs the rest one by one.
 */
#include "ui/MainDialog.h"

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QUrl>
#include <algorithm>
#include <memory>

#include "app/EngineOptions.h"
#include "app/ExtractChoice.h"
#include "app/OutputProperties.h"
#include "app/Settings.h"
#include "core/MessageIds.h"
#include "core/StringTable.h"
#include "core/catalogue/FInfo.h"
#include "core/catalogue/SortInfo.h"
#include "core/io/TempFiles.h"
#include "core/scan/HeaderLine.h"
#include "ui/ClipboardFormats.h"
#include "ui/ExtractDialog.h"
#include "ui/HelpPages.h"
#include "ui/InputListView.h"
#include "ui/LogDialog.h"
#include "ui/OutputDragGesture.h"
#include "ui/OutputListView.h"
#include "ui/ProgramIcon.h"
#include "ui/Prompt.h"
#include "ui/ScreenFit.h"

namespace {

// The gap in pixels around and between the labels, lists and buttons.
constexpr int kMargin = 6;
// The size the window opens with; two thirds of it is its least size.
constexpr QSize kTemplateSize(760, 480);
// The divider is grabbed within this many pixels of it.
constexpr int kDividerGrab = 4;
// A press near the divider becomes a drag only once the pointer moves more than this many pixels
// in x or y.
constexpr int kDragStart = 8;

// The filters of the Open dialog, chosen by "FileMask" (1 to 8).
const char* const kOpenFilters[] = {
    "Encoded Files (*.uu *.uue *.xx *.xxe *.b64 *.hqx *.ntx *.UU *.UUE *.XX *.XXE *.B64 *.HQX "
    "*.NTX)",
    "UUencoded (*.uu *.uue *.UU *.UUE)",
    "XXencoded (*.xx *.xxe *.XX *.XXE)",
    "Base64 and MIME (*.b64 *.mim *.mm *.eml *.B64 *.MIM *.MM *.EML)",
    "BinHex (*.hqx *.HQX)",
    "Mail and News (*.eml *.msg *.mbox *.mbx *.txt *.EML *.MSG *.MBOX *.MBX *.TXT)",
    "All Files (*)",
    "yEncoded (*.ntx *.NTX)",
};

// A transparent cover over the lists while busy: every mouse action on it
// shows the wait cursor and reaches nothing below.
class CBusyShield : public QWidget {
  public:
    explicit CBusyShield(QWidget* parent) : QWidget(parent) {
        setObjectName("busyShield");
        setCursor(Qt::WaitCursor);
    }

  protected:
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
    void wheelEvent(QWheelEvent* event) override { event->accept(); }
};

}  // namespace

// Catalogue, input, extractor and monitor are built from members named before them in this list,
// so the members must be declared in that same order.
CMainDialog::CMainDialog(CSettings& settings, const CSettingsFile& file)
    : m_settings(settings),
      m_settingsFile(file),
      m_host(*this),
      m_catalogue(&m_host, CatalogueSettingsFrom(settings)),
      m_input(m_catalogue, m_host, m_inputs),
      m_extractOptions(ExtractOptionsFrom(settings)),
      m_extractor(m_catalogue, m_host, m_extractOptions),
      m_monitor(m_input),
      m_bStreamOn(settings.m_bStreamStart) {
    setObjectName("mainWindow");
    setWindowTitle("QDX32 Windows");
    setWindowIcon(ProgramIcon());
    setAcceptDrops(true);
    m_input.m_scanOptions = ScanOptionsFrom(settings);
    m_input.m_bSortFiles = settings.m_bSortFiles;
    m_input.m_bAutoMonitor = settings.m_bAutoMonitor;
    // The scanner calls back into the window: once to relist outputs without a full rebuild, and
    // once for an extraction pass while streaming.
    m_input.m_onRefreshOutputList = [this] { RefreshOutputList(false); };
    m_input.m_onStreamExtractPass = [this] { StreamExtractPass(); };
    // The monitor's busy spans go through the same counter as the window's own commands.
    m_monitor.m_onBusy = [this](bool busy) { SetBusy(busy); };
    m_extractor.SetScanOptions(&m_input.m_scanOptions);
    // Extraction starts in the first saved folder; StoreSettings writes the last folder used back
    // into that slot.
    m_strDestination = settings.m_strDir[0];

    m_pPanel = new QWidget(this);
    m_pPanel->setObjectName("listsPanel");
    setCentralWidget(m_pPanel);
    m_pInputLabel = new QLabel("&Input files:", m_pPanel);
    m_pInputLabel->setObjectName("inputLabel");
    m_pOutputLabel = new QLabel("O&utput files:", m_pPanel);
    m_pOutputLabel->setObjectName("outputLabel");

    m_pInputModel = new CInputListModel(m_inputs, this);
    m_pInputView = new QListView(m_pPanel);
    m_pInputView->setObjectName("inputList");
    m_pInputView->setModel(m_pInputModel);
    m_pInputView->setItemDelegate(new CInputRowDelegate(m_pInputView));
    m_pInputView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // All rows have one height, so the height of row 0 stands for every row in the scrolling and
    // menu arithmetic below.
    m_pInputView->setUniformItemSizes(true);
    m_pInputView->setContextMenuPolicy(Qt::CustomContextMenu);
    m_pInputLabel->setBuddy(m_pInputView);
    connect(m_pInputView, &QListView::doubleClicked, this, &CMainDialog::OnInputDoubleClicked);

    m_pOutputModel = new COutputListModel(m_outputs, m_catalogue, this);
    m_pOutputView = new QListView(m_pPanel);
    m_pOutputView->setObjectName("outputList");
    m_pOutputView->setModel(m_pOutputModel);
    m_pOutputView->setItemDelegate(new COutputRowDelegate(m_pOutputView));
    m_pOutputView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pOutputView->setUniformItemSizes(true);
    m_pOutputView->setContextMenuPolicy(Qt::CustomContextMenu);
    m_pOutputLabel->setBuddy(m_pOutputView);
    // A right click on an unselected row makes it the only selection; on a selected row the
    // selection stays. The row becomes current either way, and a click on empty space does
    // nothing.
    connect(m_pOutputView, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex index = m_pOutputView->indexAt(at);
        if (!index.isValid()) return;
        if (!m_pOutputView->selectionModel()->isSelected(index))
            m_pOutputView->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
        m_pOutputView->setCurrentIndex(index);
        // While busy the selection still changes, but no menu opens.
        if (!IsBusy()) ShowProperties(index.row(), m_pOutputView->viewport()->mapToGlobal(at));
    });
    // A drag from the output list hands DragOutputs the row that was pressed.
    new COutputDragGesture(m_pOutputView, [this](int pressedRow) { DragOutputs(pressedRow); });

    m_pClearButton = new QPushButton("&Clear", m_pPanel);
    m_pClearButton->setObjectName("clearButton");
    m_pClearButton->setToolTip(QString::fromUtf8(LoadString(MSG_CLEAR_ALL_TIP)));
    m_pExtractButton = new QPushButton("E&xtract...", m_pPanel);
    m_pExtractButton->setObjectName("extractButton");
    m_pExtractButton->setToolTip(QString::fromUtf8(LoadString(MSG_EXTRACT_TIP)));
    connect(m_pClearButton, &QPushButton::clicked, this, &CMainDialog::OnClear);
    connect(m_pExtractButton, &QPushButton::clicked, this, [this] {
        // Shift held on the button is passed on as the shift flag; the button never asks for raw
        // data.
        ExtractCommand(false, QApplication::keyboardModifiers() & Qt::ShiftModifier);
    });

    // The enabling rules follow every change of the lists at once, so a key
    // pressed right after a click reaches its command.
    for (QListView* view : {m_pInputView, m_pOutputView}) {
        connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &CMainDialog::UpdateCommandStates);
        connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
                &CMainDialog::UpdateCommandStates);
        connect(view->model(), &QAbstractItemModel::modelReset, this,
                &CMainDialog::UpdateCommandStates);
        connect(view->model(), &QAbstractItemModel::rowsInserted, this,
                &CMainDialog::UpdateCommandStates);
    }

    // The filter lays out the lists on every resize and handles the divider; mouse tracking lets
    // moves without a pressed button change the cursor near the divider.
    m_pPanel->installEventFilter(this);
    m_pPanel->setMouseTracking(true);

    m_pLog = new CLogDialog(this, m_settings, m_settingsFile);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &CMainDialog::OnClipboardChanged);
    // Whether Paste has something to use is read once now and then again on each clipboard change.
    m_bClipboardUsable = IsPasteUsable(QGuiApplication::clipboard()->mimeData());

    CreateCommands();
    CreateMenus();
    // The bars follow the saved settings. The least size is two thirds of 760 by 480, which is 506
    // by 320 after integer division.
    SetToolBarShown(settings.m_bToolBar);
    SetStatusBarShown(settings.m_bStatusBar);
    resize(kTemplateSize);
    setMinimumSize(kTemplateSize.width() * 2 / 3, kTemplateSize.height() * 2 / 3);
    UpdateCommandStates();
}

CMainDialog::~CMainDialog() {
    // The Clipboard file and the files decoded for the clipboard live as
    // long as the program.
    if (!m_host.ClipboardFile().empty()) ::unlink(m_host.ClipboardFile().c_str());
    m_dropInfo.DeleteAll();
    // The views and models read the rows, which go with this object's
    // members: they go first.
    delete m_pPanel;
    delete m_pInputModel;
    delete m_pOutputModel;
    // The output rows are cleared only after the views and models that read them are gone.
    m_outputs.Clear();
}

// ------------------------------------------------------------------ commands

void CMainDialog::CreateCommands() {
    const QStyle* style = QApplication::style();
    QAction* open = AddCommand(ID_FILE_OPEN, "&Open...", QKeySequence::Open,
                               "Open encoded files, mail or news", "Open");
    open->setIcon(style->standardIcon(QStyle::SP_DialogOpenButton));
    connect(open, &QAction::triggered, this, &CMainDialog::OnOpen);

    QAction* extract = AddCommand(ID_EXTRACT, "&Extract...", QKeySequence("Alt+X"),
                                  "Extract the selected output files", "Extract");
    extract->setIcon(style->standardIcon(QStyle::SP_DialogSaveButton));
    connect(extract, &QAction::triggered, this, [this] {
        // Extract triggered with both Ctrl and Shift held saves raw data; Shift held sets the
        // shift flag, which can skip the dialog in ExtractWithDialog.
        ExtractCommand(
            (QApplication::keyboardModifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) ==
                (Qt::ControlModifier | Qt::ShiftModifier),
            QApplication::keyboardModifiers() & Qt::ShiftModifier);
    });
    QAction* raw = AddCommand(ID_SAVE_RAW, "Save &Raw...", QKeySequence("Ctrl+Shift+X"),
                              "Save undecoded filtered data for later decoding", "Save Raw");
    connect(raw, &QAction::triggered, this, [this] { ExtractCommand(true, false); });

    QAction* exit = AddCommand(ID_APP_EXIT, "E&xit", QKeySequence("Alt+F4"), "Quit the program");
    connect(exit, &QAction::triggered, this, &QWidget::close);

    QAction* copy = AddCommand(ID_EDIT_COPY, "&Copy", QKeySequence("Ctrl+C"),
                               "Copy the selected output files to the clipboard");
    connect(copy, &QAction::triggered, this, &CMainDialog::CopyOutputs);
    QAction* paste = AddCommand(ID_EDIT_PASTE, "&Paste", QKeySequence("Ctrl+V"),
                                "Open the files or scan the text on the clipboard");
    paste->setShortcuts({QKeySequence("Ctrl+V"), QKeySequence("Shift+Insert")});
    connect(paste, &QAction::triggered, this, [this] {
        if (!IsBusy()) Paste();
    });
    QAction* del = AddCommand(ID_DELETE_INPUT, "&Delete", QKeySequence::Delete,
                              "Remove the selected input files and their parts");
    connect(del, &QAction::triggered, this, &CMainDialog::OnDeleteInputs);
    QAction* clear = AddCommand(ID_EDIT_CLEAR, "&Clear", {}, "Clear all files");
    connect(clear, &QAction::triggered, this, &CMainDialog::OnClear);
    QAction* remove = AddCommand(ID_REMOVE_OUTPUT, "R&emove", QKeySequence("Ctrl+Del"),
                                 "Remove the selected output files from the list");
    connect(remove, &QAction::triggered, this, &CMainDialog::OnRemoveOutputs);
    QAction* all = AddCommand(ID_SELECT_ALL, "&Select All", QKeySequence::SelectAll,
                              "Select every usable output file");
    connect(all, &QAction::triggered, this, &CMainDialog::OnSelectAll);
    QAction* properties = AddCommand(ID_PROPERTIES, "Pr&operties...", QKeySequence("Alt+Return"),
                                     "Show what is known of the current output file");
    connect(properties, &QAction::triggered, this, &CMainDialog::OnProperties);

    QAction* log = AddCommand(ID_LOG_WINDOW, "&Log Window", QKeySequence("F11"),
                              "Show or hide the log window", "Log");
    log->setCheckable(true);
    log->setIcon(style->standardIcon(QStyle::SP_FileDialogDetailedView));
    connect(log, &QAction::triggered, this, &CMainDialog::OnToggleLog);
    QAction* sort = AddCommand(ID_SORT_FILES, "S&ort Files", {}, "List the output files by name");
    sort->setCheckable(true);
    sort->setChecked(m_settings.m_bSortFiles);
    connect(sort, &QAction::triggered, this, &CMainDialog::OnSortFiles);
    QAction* rescan = AddCommand(ID_RESCAN, "&Re-evaluate", QKeySequence("F5"),
                                 QString::fromUtf8(LoadString(MSG_SCAN_INPUTS_TIP)));
    connect(rescan, &QAction::triggered, this, &CMainDialog::OnRescan);
    // OnAbort acts whether or not the window is busy.
    QAction* abort = AddCommand(ID_ABORT, "Abort", QKeySequence("Esc"), "Stop the running work");
    connect(abort, &QAction::triggered, this, &CMainDialog::OnAbort);
    QAction* help = AddCommand(ID_HELP_CONTENTS, "&Contents...", QKeySequence::HelpContents,
                               "Show the help", "Help");
    help->setIcon(style->standardIcon(QStyle::SP_DialogHelpButton));
    connect(help, &QAction::triggered, this, &CMainDialog::OnHelp);

    QAction* stream = AddCommand(ID_EXTRACT_STREAM, "Extract &Stream...", {},
                                 "Write output files into a folder as soon as they are listed");
    stream->setCheckable(true);
    stream->setChecked(m_bStreamOn);
    connect(stream, &QAction::triggered, this, &CMainDialog::OnExtractStream);

    CreateDialogCommands();
    CreateLaunchCommand();

    AddToolButton(ID_FILE_OPEN);
    AddToolButton(ID_EXTRACT);
    AddToolButton(ID_LOG_WINDOW);
    AddToolButton(ID_HELP_CONTENTS);
}

void CMainDialog::CreateMenus() {
    m_pFileMenu = AddMenu("&File", "fileMenu");
    m_pFileMenu->addAction(Command(ID_FILE_OPEN));
    m_pRecentMenu = m_pFileMenu->addMenu("Recent &Files");
    m_pRecentMenu->setObjectName("recentMenu");
    m_pFileMenu->addSeparator();
    m_pFileMenu->addAction(Command(ID_APP_EXIT));
    // The Recent Files menu is filled from settings now, and AddRecentFile refills it on each
    // change.
    UpdateRecentMenu();

    QMenu* edit = AddMenu("&Edit", "editMenu");
    edit->addAction(Command(ID_EDIT_COPY));
    edit->addAction(Command(ID_EDIT_PASTE));
    edit->addSeparator();
    edit->addAction(Command(ID_DELETE_INPUT));
    edit->addAction(Command(ID_EDIT_CLEAR));
    edit->addSeparator();
    edit->addAction(Command(ID_RENAME));
    edit->addAction(Command(ID_RENAME_FROM_SUBJECT));
    edit->addAction(Command(ID_REMOVE_OUTPUT));
    edit->addAction(Command(ID_SELECT_ALL));
    edit->addAction(Command(ID_PROPERTIES));

    QMenu* extract = AddMenu("E&xtract", "extractMenu");
    extract->addAction(Command(ID_EXTRACT));
    extract->addAction(Command(ID_SAVE_RAW));
    extract->addAction(Command(ID_EXTRACT_STREAM));
    extract->addSeparator();
    extract->addAction(Command(ID_OPEN_OUTPUT));

    QMenu* view = AddMenu("&View", "viewMenu");
    view->addAction(Command(ID_VIEW_TOOLBAR));
    view->addAction(Command(ID_VIEW_STATUS_BAR));
    view->addAction(Command(ID_LOG_WINDOW));
    view->addSeparator();
    view->addAction(Command(ID_SORT_FILES));
    view->addAction(Command(ID_RESCAN));
    view->addAction(Command(ID_ALWAYS_ON_TOP));

    AddOptionsMenu();

    QMenu* help = AddMenu("&Help", "helpMenu");
    help->addAction(Command(ID_HELP_CONTENTS));
    AddHelpMenuItems(help);
}

// Gathers everything the enabling rules read. Without a current index, current falls back to row
// 0, and bHasCurrentOutput tells the two cases apart.
CCommandState CMainDialog::CommandState() const {
    CCommandState state;
    state.bBusy = IsBusy();
    state.nInputRows = m_inputs.GetSize();
    state.nOutputRows = m_outputs.GetSize();
    const std::vector<int> selected = SelectedOutputRows();
    state.nSelectedOutputs = static_cast<int>(selected.size());
    const QModelIndex current = m_pOutputView->currentIndex();
    state.bHasCurrentOutput = current.isValid();
    state.current = NodeStateOfRow(current.isValid() ? current.row() : 0);
    if (!selected.empty()) state.firstSelected = NodeStateOfRow(selected.front());
    state.bClipboardUsable = m_bClipboardUsable;
    return state;
}

void CMainDialog::ApplyCommandState(const CCommandState& state) {
    // Only the two panel buttons are set here, each under its own button ID.
    m_pExtractButton->setEnabled(IsCommandEnabled(ID_EXTRACT_BUTTON, state));
    m_pClearButton->setEnabled(IsCommandEnabled(ID_CLEAR_BUTTON, state));
}

CRowNodeState CMainDialog::NodeStateOfRow(int row) const {
    CRowNodeState state;
    // A row out of range, a row without a node, or a node no longer in the catalogue yields a
    // default-constructed state.
    if (row < 0 || row >= m_outputs.GetSize()) return state;
    const CSortInfo* node = m_outputs.GetAt(row).m_pNode;
    // Rows hold node pointers, so each node is checked against the catalogue before it is read.
    if (!node || !m_catalogue.ContainsNode(node)) return state;
    state.bInCatalogue = true;
    state.nStatus = node->m_nStatus;
    state.nFound = node->m_nFound;
    state.nExpected = node->m_nExpected;
    return state;
}

std::vector<int> CMainDialog::SelectedOutputRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : m_pOutputView->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // Sorted, so front() is the topmost row and callers can walk backwards when removing.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// ------------------------------------------------------------------ busy mode

void CMainDialog::SetBusy(bool busy) {
    if (busy) {
        // Only the first of nested busy calls sets up, and only the matching last release tears
        // down; a release at zero is ignored.
        if (m_nBusy++ == 0) {
            m_host.SetBusy(true);
            setAcceptDrops(false);
            // The shield is a child of the panel covering its whole rectangle; eventFilter keeps
            // it at the panel's size on resize.
            m_pShield = new CBusyShield(m_pPanel);
            m_pShield->setGeometry(m_pPanel->rect());
            m_pShield->show();
        }
        // Raised on every busy call, so it stays above the panel's other children.
        m_pShield->raise();
    } else if (m_nBusy > 0 && --m_nBusy == 0) {
        m_host.SetBusy(false);
        setAcceptDrops(true);
        delete m_pShield;
        m_pShield = nullptr;
    }
    // Command states follow every change of the counter, nested ones included.
    UpdateCommandStates();
}

void CMainDialog::closeEvent(QCloseEvent* event) {
    // While busy the window refuses to close, and nothing is stored.
    if (IsBusy()) {
        event->ignore();
        return;
    }
    StoreSettings();
    m_pLog->hide();
    event->accept();
}

// ------------------------------------------------------------------ the log and the host

void CMainDialog::AppendLog(std::string_view text) {
    m_pLog->AppendLog(text);
}

void CMainDialog::AddLiveOutput(const std::string& name) {
    if (!name.empty()) m_pOutputModel->AddLiveRow(name);
}

void CMainDialog::ShowClipboardInput(int64_t size) {
    // The clipboard input is a single row named Clipboard: it is found again on each paste, and
    // only its scanned size changes.
    int row = m_inputs.Find("Clipboard");
    // The reset brackets the possible Add, so the view is never shown a row it was not told of.
    m_pInputModel->BeginReset();
    if (row < 0) row = m_inputs.Add("Clipboard", m_settings.m_bSortFiles);
    m_inputs.GetAt(row).m_llScanned = size;
    m_pInputModel->EndReset();
}

void CMainDialog::ResetInputs() {
    m_pInputModel->BeginReset();
    m_pInputModel->EndReset();
}

// Rows added or removed need a reset of the input list; changed sizes or
// monitor marks only a redraw, which keeps the user's selection.
void CMainDialog::SyncInputs() {
    // ShownRows is the count at the last reset, so this compares what the view knows with the list
    // as it is now.
    if (m_inputs.GetSize() != m_pInputModel->ShownRows())
        ResetInputs();
    else
        m_pInputModel->AllRowsChanged();
}

// ------------------------------------------------------------------ the output list

void CMainDialog::SyncSelectionToRows() {
    // A model reset drops the view's selection, so the selection is copied into the rows'
    // m_bSelected flags first; ApplySelectionFromRows reads them back after Refresh.
    for (int i = 0; i < m_outputs.GetSize(); ++i) m_outputs.GetAt(i).m_bSelected = false;
    for (int row : SelectedOutputRows())
        if (row < m_outputs.GetSize()) m_outputs.GetAt(row).m_bSelected = true;
}

void CMainDialog::ApplySelectionFromRows() {
    QItemSelection selection;
    for (int i = 0; i < m_outputs.GetSize(); ++i)
        if (m_outputs.GetAt(i).m_bSelected) {
            const QModelIndex index = m_pOutputModel->index(i);
            selection.select(index, index);
        }
    // ClearAndSelect replaces the whole selection, so rows whose flag is false end up unselected.
    m_pOutputView->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void CMainDialog::RefreshOutputList(bool full) {
    // The refresh is a busy span of its own; inside another busy span it only raises the count.
    SetBusy(true);
    SyncSelectionToRows();
    const int top = m_pOutputView->verticalScrollBar()->value();
    const QModelIndex current = m_pOutputView->currentIndex();
    // The current row is remembered by name and looked up again after the rebuild, since its index
    // may change.
    const std::string currentName =
        current.isValid() ? std::string(m_outputs.GetAt(current.row()).Name()) : std::string();
    m_pOutputModel->BeginReset();
    const COutputRefresh done =
        m_outputs.Refresh(m_catalogue, full, m_settings.m_bSortFiles, m_bStreamOn);
    m_pOutputModel->EndReset();
    ApplySelectionFromRows();
    if (!currentName.empty())
        for (int i = 0; i < m_outputs.GetSize(); ++i)
            if (m_outputs.GetAt(i).Name() == currentName) {
                // NoUpdate moves the current index without touching the selection just restored.
                m_pOutputView->selectionModel()->setCurrentIndex(m_pOutputModel->index(i),
                                                                 QItemSelectionModel::NoUpdate);
                break;
            }
    m_pOutputView->verticalScrollBar()->setValue(top);
    // A new row below the visible part comes into view, unless that would
    // scroll the current row away.
    if (done.nAdded != done.nDeleted && !m_settings.m_bSortFiles && done.nAdded > 0) {
        const QModelIndex last = m_pOutputModel->index(m_outputs.GetSize() - 1);
        const QModelIndex now = m_pOutputView->currentIndex();
        const QRect viewport = m_pOutputView->viewport()->rect();
        const int rowHeight = std::max(1, m_pOutputView->sizeHintForRow(0));
        const QRect currentRect = now.isValid() ? m_pOutputView->visualRect(now) : QRect();
        const QRect lastRect = m_pOutputView->visualRect(last);
        const int shift = lastRect.bottom() - viewport.bottom();
        // Example: rows 20 px high, the current row's top at 30 and the last row 35 px below the
        // viewport give 30 - 35 = -5, which is at least -10, so the list scrolls. With the last
        // row 45 px below, -15 falls short and the list stays put.
        if (shift > 0 && (!now.isValid() || currentRect.top() - shift >= -rowHeight / 2))
            m_pOutputView->scrollTo(last, QAbstractItemView::PositionAtBottom);
    }
    // The input list is brought in step as well, by a redraw or a reset as SyncInputs decides.
    SyncInputs();
    SetBusy(false);
}

// ------------------------------------------------------------------ opening files

void CMainDialog::OnOpen() {
    if (IsBusy()) return;
    QFileDialog dialog(this, "Open");
    dialog.setObjectName("openDialog");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    QStringList filters;
    for (const char* filter : kOpenFilters) filters << filter;
    dialog.setNameFilters(filters);
    int mask = m_settings.m_nFileMask;
    // A saved mask outside 1 to 8 falls back to the first filter.
    if (mask < 1 || mask > 8) mask = 1;
    dialog.selectNameFilter(filters[mask - 1]);
    if (!m_settings.m_strOpenDir.empty()) {
        const QFileInfo openDir(QString::fromUtf8(m_settings.m_strOpenDir));
        // A saved path that is not a folder opens in its parent folder.
        dialog.setDirectory(openDir.isDir() ? openDir.filePath() : openDir.path());
    }
    if (dialog.exec() != QDialog::Accepted) return;
    // indexOf gives -1 for an unknown filter, which becomes 0 here and is raised to 1 below.
    m_settings.m_nFileMask = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    if (m_settings.m_nFileMask < 1) m_settings.m_nFileMask = 1;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return;
    // The folder of the files opened is where the next Open starts.
    m_settings.m_strOpenDir = QFileInfo(files.front()).path().toStdString();
    OpenPaths(files);
}

void CMainDialog::OpenPaths(const QStringList& paths) {
    if (IsBusy()) return;
    SetBusy(true);
    // The abort flag is cleared first, so an earlier Escape does not stop this run.
    m_host.SetAbort(false);
    for (const QString& path : paths) {
        const std::string file = path.toStdString();
        // A negative result stops the rest of the list, a positive one puts the file on the recent
        // list, and zero just goes on.
        const int result = ProcessInputFile(file, false, m_input);
        // The input list is reset after each file, so rows appear as the files are read.
        ResetInputs();
        if (result < 0) break;
        if (result > 0) AddRecentFile(file);
        SetStatusTextId(MSG_READY);
        if (m_host.IsAborted()) break;
    }
    SetBusy(false);
    if (m_host.IsAborted()) SetStatusTextId(MSG_ABORTED);
}

void CMainDialog::dragEnterEvent(QDragEnterEvent* event) {
    // m_bDraggingOut keeps a drag started from the output list from being dropped back onto this
    // window.
    if (!IsBusy() && !m_bDraggingOut && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainDialog::dropEvent(QDropEvent* event) {
    if (IsBusy() || m_bDraggingOut) return;
    QStringList paths;
    // Only local files are taken; a drop with none of them still opens and closes an empty busy
    // span.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    event->acceptProposedAction();
    OpenPaths(paths);
}

void CMainDialog::AddRecentFile(const std::string& path) {
    auto& recent = m_settings.m_strRecentFile;
    auto found = std::find(recent.begin(), recent.end(), path);
    // The list must have at least one slot. An unknown path takes the last slot, so the rotation
    // brings the oldest entry to the front, where it is overwritten: A,B,C,D plus E gives E,A,B,C.
    // A known path moves up from where it stood: C in A,B,C,D gives C,A,B,D.
    if (found == recent.end()) found = recent.end() - 1;
    std::rotate(recent.begin(), found, found + 1);
    recent[0] = path;
    for (size_t i = 0; i < recent.size(); ++i) {
        const std::string key = "File" + std::to_string(i + 1);
        // Every slot is written each time, empty ones with no value, so the file's section follows
        // the list.
        if (recent[i].empty())
            m_settingsFile.WriteString("Recent File List", key, std::nullopt);
        else
            m_settingsFile.WriteString("Recent File List", key, recent[i]);
    }
    UpdateRecentMenu();
}

// A recent file that is gone only beeps: its entry stays, for the day its
// disk is back. While busy nothing happens.
void CMainDialog::OpenRecentFile(const std::string& path) {
    if (!QFileInfo::exists(QString::fromUtf8(path))) {
        QApplication::beep();
        return;
    }
    if (IsBusy()) return;
    OpenPaths({QString::fromUtf8(path)});
}

void CMainDialog::UpdateRecentMenu() {
    m_pRecentMenu->clear();
    int number = 0;
    for (const std::string& path : m_settings.m_strRecentFile) {
        if (path.empty()) continue;
        ++number;
        QString shown = QString::fromUtf8(path);
        // A single & would mark a mnemonic, so it is doubled to show as itself; the & before the
        // number makes the number's first digit the item's key.
        shown.replace("&", "&&");
        QAction* action = m_pRecentMenu->addAction(QString("&%1 %2").arg(number).arg(shown));
        action->setObjectName(QString("recentFile%1").arg(number));
        action->setProperty("commandId", ID_FILE_MRU);
        // The path is captured by value, so the action keeps its own path even after the list
        // changes.
        connect(action, &QAction::triggered, this, [this, path] { OpenRecentFile(path); });
    }
    m_pRecentMenu->setEnabled(number > 0);
}

// ------------------------------------------------------------------ list commands

void CMainDialog::OnClear() {
    if (IsBusy()) return;
    // Both models are reset around the clearing; the output rows, which point at catalogue nodes,
    // are cleared before the catalogue.
    m_pInputModel->BeginReset();
    m_pOutputModel->BeginReset();
    m_outputs.Clear();
    m_inputs.Clear();
    m_catalogue.Clear();
    m_pOutputModel->EndReset();
    m_pInputModel->EndReset();
    // The clipboard's temporary file is deleted and forgotten.
    if (!m_host.ClipboardFile().empty()) {
        ::unlink(m_host.ClipboardFile().c_str());
        m_host.SetClipboardFile({});
    }
    m_pLog->ClearLog();
    m_strCommandLine.clear();
    UpdateCommandStates();
}

void CMainDialog::OnDeleteInputs() {
    if (IsBusy()) return;
    QModelIndexList selected = m_pInputView->selectionModel()->selectedRows();
    std::vector<int> rows;
    for (const QModelIndex& index : selected) rows.push_back(index.row());
    // Highest rows first, so RemoveAt does not shift the rows still to be removed.
    std::sort(rows.rbegin(), rows.rend());
    m_pInputModel->BeginReset();
    for (int row : rows) {
        const std::string path = m_inputs.GetAt(row).m_strPath;
        // The Clipboard row's parts are filed under the temporary file's path, not under the row's
        // name.
        if (path == "Clipboard" && !m_host.ClipboardFile().empty()) {
            m_catalogue.RemoveInputFile(m_host.ClipboardFile());
            ::unlink(m_host.ClipboardFile().c_str());
            m_host.SetClipboardFile({});
        } else {
            m_catalogue.RemoveInputFile(path);
        }
        m_inputs.RemoveAt(row);
    }
    m_pInputModel->EndReset();
    // The outputs of the removed files leave the output list here.
    RefreshOutputList(false);
}

void CMainDialog::OnRemoveOutputs() {
    if (IsBusy()) return;
    std::vector<int> rows = SelectedOutputRows();
    if (rows.empty()) {
        QApplication::beep();
        return;
    }
    SetBusy(true);
    m_pOutputModel->BeginReset();
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        // A copy, because a reference would not outlive RemoveAt.
        COutputRow output = m_outputs.GetAt(*row);
        m_outputs.RemoveAt(*row);
        if (output.m_pNode) m_catalogue.RemoveOutput(output.Name(), output.m_pNode, output.m_pPart);
    }
    // The rows of the nodes that lost an output are listed again.
    m_pOutputModel->EndReset();
    // The busy span ends before RefreshOutputList, which opens its own.
    SetBusy(false);
    RefreshOutputList(false);
}

void CMainDialog::OnSelectAll() {
    QItemSelection selection;
    for (int i = 0; i < m_outputs.GetSize(); ++i) {
        const CSortInfo* node = m_outputs.GetAt(i).m_pNode;
        if (!m_catalogue.ContainsNode(node) || node->m_nStatus == STATUS_CHANGED ||
            node->m_nStatus == STATUS_NO_START)
            continue;
        const QModelIndex index = m_pOutputModel->index(i);
        selection.select(index, index);
    }
    // The scroll position is saved and restored around the selection, so Select All does not move
    // the list.
    const int top = m_pOutputView->verticalScrollBar()->value();
    m_pOutputView->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    m_pOutputView->verticalScrollBar()->setValue(top);
}

void CMainDialog::OnProperties() {
    const QModelIndex current = m_pOutputView->currentIndex();
    if (!current.isValid()) return;
    const QRect rect = m_pOutputView->visualRect(current);
    // The menu is placed as if the middle of the current row had been right-clicked.
    ShowProperties(current.row(), m_pOutputView->viewport()->mapToGlobal(rect.center()));
}

void CMainDialog::ShowProperties(int row, const QPoint& globalPos) {
    if (row < 0 || row >= m_outputs.GetSize()) return;
    const COutputRow& output = m_outputs.GetAt(row);
    if (!output.m_pNode || !m_catalogue.ContainsNode(output.m_pNode)) return;
    const std::vector<CPropertyLine> lines =
        OutputPropertyLines(output.m_pNode, output.m_pPart, output.Name());

    QMenu menu(this);
    menu.setObjectName("propertiesMenu");
    menu.addAction(Command(ID_REMOVE_OUTPUT));
    QAction* extract = menu.addAction("&Extract");
    extract->setObjectName("propertiesExtract");
    // The Extract item copies the enabled state of the Extract command and extracts the selection
    // without Shift.
    extract->setEnabled(Command(ID_EXTRACT)->isEnabled());
    connect(extract, &QAction::triggered, this, [this] { ExtractCommand(false, false); });
    menu.addSeparator();
    for (const CPropertyLine& line : lines) {
        QString text = QString::fromUtf8(line.strText);
        // Doubled so that a literal & shows.
        text.replace("&", "&&");
        QAction* item = menu.addAction(text);
        item->setObjectName(QString("property%1").arg(line.nId));
        if (!line.strCopy.empty()) {
            const QString copy = QString::fromUtf8(line.strCopy);
            // Items with a copy text put it on the clipboard; the others do nothing when chosen.
            connect(item, &QAction::triggered, this,
                    [copy] { QApplication::clipboard()->setText(copy); });
        }
    }
    // The menu opens seven rows above the pointer, towards the middle of
    // the screen.
    const int rowHeight = std::max(1, m_pOutputView->sizeHintForRow(0));
    QPoint at(globalPos.x(), globalPos.y() - 7 * rowHeight);
    const QScreen* screen = QGuiApplication::screenAt(globalPos);
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QPoint middle = screen->availableGeometry().center();
    const QRect list(m_pOutputView->mapToGlobal(QPoint(0, 0)), m_pOutputView->size());
    const int width = menu.sizeHint().width();
    // With the screen's middle left of the list, the menu opens left of the list, and right of it
    // when the middle is to the right; otherwise it opens 4 px from the pointer on the middle's
    // side. With the middle at x 960 and the pointer at 1200, the menu's right edge lands 4 px
    // left of the pointer.
    if (middle.x() < list.left())
        at.setX(list.left() - 4 - width);
    else if (middle.x() > list.right())
        at.setX(list.right() + 4);
    else
        at.setX(middle.x() < globalPos.x() ? globalPos.x() - 4 - width : globalPos.x() + 4);
    menu.exec(at);
}

void CMainDialog::OnSortFiles(bool on) {
    // The scanner's own sort flag follows, and the whole list is rebuilt in the new order.
    m_settings.m_bSortFiles = on;
    m_input.m_bSortFiles = on;
    RefreshOutputList(true);
}

void CMainDialog::OnRescan() {
    if (IsBusy()) return;
    // Every node is marked changed before the full refresh.
    for (int i = 0; i < m_catalogue.GetSize(); ++i)
        m_catalogue.GetAt(i)->m_nStatus = STATUS_CHANGED;
    RefreshOutputList(true);
}

void CMainDialog::OnAbort() {
    m_host.SetAbort(true);
    // When set, the callback passes the abort on to a pool extraction under way.
    if (m_onAbortDuringPool) m_onAbortDuringPool();
}

void CMainDialog::OnToggleLog() {
    const bool show = !m_pLog->isVisible();
    m_pLog->setVisible(show);
    // The check mark is set from the log's visibility, so it matches even when the log was shown
    // or hidden some other way.
    Command(ID_LOG_WINDOW)->setChecked(show);
    if (show) m_pLog->raise();
}

void CMainDialog::OnHelp() {
    ShowHelpContents(this);
}

void CMainDialog::OnInputDoubleClicked(const QModelIndex& index) {
    if (!index.isValid() || IsBusy()) return;
    CInputRow& row = m_inputs.GetAt(index.row());
    // Monitoring is toggled, but the row count stays the same, so SyncInputs only redraws.
    row.SetMonitored(!row.IsMonitored());
    SyncInputs();
}

// ------------------------------------------------------------------ extraction

void CMainDialog::ExtractCommand(bool raw, bool shift) {
    if (IsBusy()) return;
    if (m_outputs.IsEmpty()) {
        QApplication::beep();
        return;
    }
    const std::vector<int> selected = SelectedOutputRows();
    ExtractWithDialog(raw, shift, selected,
                      selected.empty() ? EXTRACT_NONE_SELECTED : EXTRACT_SOME_SELECTED);
}

void CMainDialog::ExtractWithDialog(bool raw, bool shift, const std::vector<int>& selected,
                                    int rowMode) {
    CExtractChoice choice;
    choice.strDestination = m_strDestination;
    // Without a selection the choice starts at all rows (nRows 1), otherwise at the selected rows
    // (nRows 0).
    choice.nRows = selected.empty() ? 1 : 0;
    choice.bSkipIncomplete = m_settings.m_bIgnoreIncomplete;
    choice.bOverwrite = m_settings.m_bOverwrite;
    // Shift skips the dialog only when a destination is set and TestFolder returns 2 for it; the
    // saved overwrite and skip settings are then used unchanged.
    if (!(shift && !m_strDestination.empty() && TestFolder(m_strDestination) == 2)) {
        const std::unique_ptr<CExtractDialogBase> dialog =
            MakeExtractDialog(this, m_settings, m_settingsFile, raw, rowMode, choice);
        if (dialog->exec() != QDialog::Accepted) return;
        choice = dialog->Choice();
        // The folder chosen in the dialog becomes the default for the next extraction.
        m_strDestination = choice.strDestination;
    }
    m_settings.m_bOverwrite = choice.bOverwrite;
    m_settings.m_bIgnoreIncomplete = choice.bSkipIncomplete;
    // Both choices go to Preferences at once, not only at exit.
    m_settingsFile.WriteInt("Preferences", "Overwrite", choice.bOverwrite ? 1 : 0);
    m_settingsFile.WriteInt("Preferences", "IgnoreIncomplete", choice.bSkipIncomplete ? 1 : 0);

    std::vector<int> rows;
    // nRows 0 means the selection, 1 every row, and any other value the rows whose name matches
    // strMask.
    if (choice.nRows == 0) {
        rows = selected;
    } else if (choice.nRows == 1) {
        for (int i = 0; i < m_outputs.GetSize(); ++i) rows.push_back(i);
    } else {
        if (choice.strMask.empty()) {
            TellUser(this, QString::fromUtf8(LoadString(MSG_INVALID_FILENAME)));
            return;
        }
        for (int i = 0; i < m_outputs.GetSize(); ++i)
            if (WildMatch(m_outputs.GetAt(i).Name(), choice.strMask, true) == 1) rows.push_back(i);
        if (rows.empty()) {
            TellUser(this, QString::fromUtf8(LoadString(MSG_NO_FILES_MATCH)));
            return;
        }
    }
    m_extractOptions.bAppendAll = choice.bAppendAll;
    m_extractOptions.bYouChooseDuplicate = choice.bYouChooseDuplicate;
    // BeginCommand and EndCommand bracket the run with the append choice; bAppendAll is set back
    // to false afterwards, so it holds for this command only.
    m_host.BeginCommand(choice.bAppendAll);
    ExtractRows(rows, choice.strDestination, raw, choice.bSkipIncomplete, choice.bOverwrite);
    m_host.EndCommand();
    m_extractOptions.bAppendAll = false;
}

void CMainDialog::ExtractRows(const std::vector<int>& rows, const std::string& destination,
                              bool raw, bool skipIncomplete, bool overwrite) {
    // The rows may be listed anew while outputs are written (a decoded file
    // that holds encoded files adds outputs): hold on to node and name.
    std::vector<COutputTarget> targets;
    for (int row : rows) {
        const COutputRow& output = m_outputs.GetAt(row);
        // Rows without a node are skipped.
        if (output.m_pNode) targets.push_back({output.m_pNode, std::string(output.Name())});
    }
    SetBusy(true);
    m_host.SetAbort(false);
    CRowsExtraction run;
    run.strDestination = destination;
    run.bRaw = raw;
    run.bSkipIncomplete = skipIncomplete;
    // With overwrite on, existing files are replaced without asking. Otherwise the decision starts
    // at asking and, being shared through run, can change partway through.
    run.nDecision = overwrite ? OVERWRITE_ALL : OVERWRITE_ASK;
    // The pool returns the index from which the serial pass goes on.
    const size_t next = ExtractTargetsOnPool(targets, run);
    ExtractTargetsSerially(targets, next, run);
    SetProgress(-1);
    SetBusy(false);
    if (m_host.IsAborted())
        SetStatusTextId(MSG_ABORTED);
    else
        SetStatusTextId(MSG_READY);
}

void CMainDialog::ExtractTargetsSerially(const std::vector<COutputTarget>& targets, size_t from,
                                         CRowsExtraction& run) {
    for (size_t i = from; i < targets.size(); ++i) {
        CSortInfo* node = targets[i].pNode;
        if (m_host.IsAborted()) break;
        // A node removed from the catalogue since the targets were taken is passed over.
        if (!m_catalogue.ContainsNode(node)) continue;
        ExtractRequest request;
        // The output is found again by name within its node; if it is no longer there, it is
        // skipped.
        if (!AddressOutputByName(*node, targets[i].strName, request)) continue;
        request.strDestination = run.strDestination;
        // The overwrite decision and merge flag point into run, so an answer given for one file
        // holds for the files after it.
        request.pOverwriteDecision = &run.nDecision;
        request.pMerge = &run.bMerge;
        request.bSkipIncomplete = run.bSkipIncomplete;
        request.pNode = node;
        request.bRaw = run.bRaw;
        const int result = m_extractor.ExtractOutputFile(request);
        // A failure is reported for each file, but not after an abort.
        if (result == EXTRACT_FAILED && !m_host.IsAborted())
            TellUser(this, QString::fromUtf8(LoadString(MSG_EXTRACT_ERROR)));
    }
}

// ------------------------------------------------------------------ layout and the divider

bool CMainDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pPanel) {
        if (event->type() == QEvent::Resize) {
            LayOutLists();
            // The shield follows the panel's size.
            if (m_pShield) m_pShield->setGeometry(m_pPanel->rect());
        } else if (HandleDividerMouse(event)) {
            // A divider event is consumed, so neither the panel nor its children act on it.
            return true;
        }
    }
    return CToolDialog::eventFilter(watched, event);
}

void CMainDialog::LayOutLists() {
    const int width = m_pPanel->width();
    const int height = m_pPanel->height();
    // Nothing is laid out before the panel has a width, which also keeps the divisions by width
    // below from dividing by zero.
    if (width <= 0) return;
    const int buttonWidth = m_pClearButton->sizeHint().width();
    // m_nCenter is the divider's place in percent of the width, with 0 meaning the middle;
    // corrections here are written into the settings too.
    int& center = m_settings.m_nCenter;
    int left = width / 2;
    if (center != 0) {
        // Each side must be at least one Clear button wide: with width 600 and buttonWidth 90, a
        // center of 10 gives 60, which is less than 90, so center becomes 9000 / 600 = 15.
        if (width * center / 100 < buttonWidth) center = buttonWidth * 100 / width;
        if (width - width * center / 100 < buttonWidth)
            center = (width - buttonWidth) * 100 / width;
        // 47 to 53 percent snaps to the middle.
        if (center >= 47 && center <= 53) center = 0;
        if (center != 0) left = width * center / 100;
    }
    m_nDividerX = left;
    const int labelHeight = m_pInputLabel->sizeHint().height();
    const int buttonHeight = m_pClearButton->sizeHint().height();
    // The lists start 2 px below the labels and end one margin above the buttons.
    const int listTop = kMargin + labelHeight + 2;
    const int listBottom = height - buttonHeight - 2 * kMargin;
    m_pInputLabel->setGeometry(kMargin, kMargin, left - 2 * kMargin, labelHeight);
    m_pOutputLabel->setGeometry(left + kMargin, kMargin, width - left - 2 * kMargin, labelHeight);
    m_pInputView->setGeometry(kMargin, listTop, left - 2 * kMargin, listBottom - listTop);
    m_pOutputView->setGeometry(left + kMargin, listTop, width - left - 2 * kMargin,
                               listBottom - listTop);
    const int buttonTop = height - buttonHeight - kMargin;
    const int extractWidth = m_pExtractButton->sizeHint().width();
    // Each button is centred under its own list.
    m_pClearButton->setGeometry(left / 2 - buttonWidth / 2, buttonTop, buttonWidth, buttonHeight);
    m_pExtractButton->setGeometry(left + (width - left) / 2 - extractWidth / 2, buttonTop,
                                  extractWidth, buttonHeight);
}

bool CMainDialog::HandleDividerMouse(QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress &&
        type != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    // The grab zone reaches kDividerGrab + kMargin pixels to either side, 10 px with the values
    // here, and covers only the height of the lists.
    const bool nearDivider = std::abs(at.x() - m_nDividerX) <= kDividerGrab + kMargin &&
                             at.y() >= m_pInputView->y() &&
                             at.y() <= m_pInputView->y() + m_pInputView->height();
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton && nearDivider) {
        m_bDividerArmed = true;
        m_dividerPress = at;
        // A press only arms; dragging begins after more than kDragStart pixels of movement.
        return true;
    }
    // A release ends both arming and dragging and is consumed, so a click on the divider reaches
    // nothing.
    if (type == QEvent::MouseButtonRelease && m_bDividerArmed) {
        m_bDividerArmed = false;
        m_bDividerDragging = false;
        return true;
    }
    if (type != QEvent::MouseMove) return false;
    if (m_bDividerArmed && !m_bDividerDragging &&
        (std::abs(at.x() - m_dividerPress.x()) > kDragStart ||
         std::abs(at.y() - m_dividerPress.y()) > kDragStart))
        m_bDividerDragging = true;
    if (m_bDividerDragging) {
        const int width = m_pPanel->width();
        const int buttonWidth = m_pClearButton->sizeHint().width();
        // Positions closer than a Clear button to either edge are ignored.
        if (at.x() > buttonWidth && at.x() < width - buttonWidth) {
            // At width 800, x 300 gives 37 percent, while x 400 gives 50, which snaps to 0, the
            // middle.
            int center = at.x() * 100 / width;
            if (center >= 47 && center <= 53) center = 0;
            // The layout runs again only when the percentage changes, not on every pixel.
            if (center != m_settings.m_nCenter) {
                m_settings.m_nCenter = center;
                LayOutLists();
            }
        }
        return true;
    }
    // Outside a drag the cursor shows whether a press here would grab the divider; the move is not
    // consumed.
    m_pPanel->setCursor(nearDivider ? Qt::SplitHCursor : Qt::ArrowCursor);
    return false;
}

// ------------------------------------------------------------------ placement and settings

void CMainDialog::RestorePlacement() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without saved coordinates the window opens at 760 by 480, centred on the primary screen when
    // there is one.
    QRect rect(QPoint(0, 0), kTemplateSize);
    if (screen) rect.moveCenter(screen->availableGeometry().center());
    if (const auto saved = ParseCoordinates(m_settings.m_strWindowCoordinates)) {
        QRect wanted = ToQRect(*saved);
        QRect virtualScreen = screen ? screen->virtualGeometry() : QRect();
        if (virtualScreen.isEmpty() && screen) virtualScreen = screen->geometry();
        // A saved width below 760 or wider than the virtual screen falls back to 760, and the same
        // holds for the height with 480.
        if (wanted.width() < kTemplateSize.width() || wanted.width() > virtualScreen.width())
            wanted.setWidth(kTemplateSize.width());
        if (wanted.height() < kTemplateSize.height() || wanted.height() > virtualScreen.height())
            wanted.setHeight(kTemplateSize.height());
        QRect fitted = wanted;
        // FitRectToScreen works on a copy; when it returns false, the saved rectangle with its
        // corrected size is used unfitted.
        rect = FitRectToScreen(fitted, false) ? fitted : wanted;
    }
    setGeometry(rect);
    // Minimizing comes after the geometry, so restoring the window brings back the saved
    // rectangle.
    if (m_settings.m_bMinimized) setWindowState(windowState() | Qt::WindowMinimized);
}

void CMainDialog::StoreSettings() {
    // Minimized or maximized, the normal rectangle is stored, so the next start opens at the
    // restored size.
    const QRect normal = isMinimized() || isMaximized() ? normalGeometry() : geometry();
    if (normal.isValid()) m_settings.m_strWindowCoordinates = FormatCoordinates(ToCRect(normal));
    m_settings.m_bMinimized = isMinimized();
    m_settings.m_bToolBar = IsToolBarShown();
    m_settings.m_bStatusBar = IsStatusBarShown();
    // The last extraction folder goes back into the first folder slot, where the constructor reads
    // it.
    m_settings.m_strDir[0] = m_strDestination;
}
