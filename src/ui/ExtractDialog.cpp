/*
 * Builds the Extract dialog in two layers. A shared base holds the folder box, the option boxes
 * and the row choice; a derived dialog adds a folder tree and a button that syncs the tree to the
 * typed folder. The base constructor fills everything from the initial choice and the recent
 * folders, and a subclass then adds its folder view through SetFolderView. On confirm, accept
 * checks the typed folder, offering to create it, remembers it and copies every control into
 * m_choice. done saves the window's placement on every close, and MakeExtractDialog picks the old
 * dialog or the tree one by a setting.
 */
#include "ui/ExtractDialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSizeGrip>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/RecentFolders.h"
#include "app/WindowPlacement.h"
#include "core/MessageIds.h"
#include "core/StringTable.h"
#include "core/io/FileNames.h"
#include "core/io/TempFiles.h"
#include "ui/FolderTree.h"
#include "ui/OldExtractDialog.h"
#include "ui/Prompt.h"
#include "ui/ScreenFit.h"

namespace {

// The longest folder the folder box takes, in characters.
constexpr int kFolderTextLimit = 772;

// A string-table text as a message box shows it: "\r\n" breaks the line.
QString MessageText(int id, const std::string& folder = {}) {
    QString text = QString::fromStdString(FormatString(id, folder));
    // Message boxes break lines at "\n", so each "\r\n" from the string table becomes one break.
    text.replace("\r\n", "\n");
    return text;
}

}  // namespace

CExtractDialogBase::CExtractDialogBase(QWidget* parent, CSettings& settings,
                                       const CSettingsFile& file, bool raw, int rowMode,
                                       const CExtractChoice& initial)
    : QDialog(parent), m_settings(settings), m_file(file), m_choice(initial) {
    setObjectName("extractDialog");
    setWindowTitle(raw ? "*** RAW Extract ***" : "Extract");
    setSizeGripEnabled(true);
    if (auto grip = findChild<QSizeGrip*>()) grip->setObjectName("sizeGrip");

    auto label = new QLabel("&Extract to:", this);
    label->setObjectName("destinationLabel");
    m_pDestination = new QComboBox(this);
    m_pDestination->setObjectName("destinationCombo");
    m_pDestination->setEditable(true);
    // NoInsert keeps typed folders out of the list; the only item added later is a folder
    // CheckFolder has just created.
    m_pDestination->setInsertPolicy(QComboBox::NoInsert);
    m_pDestination->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The box asks for room for about 30 characters, however long the recent folders are. The
    // drop-down list is widened on its own by FitDropDownWidth.
    m_pDestination->setMinimumContentsLength(30);
    m_pDestination->lineEdit()->setObjectName("destinationEdit");
    m_pDestination->lineEdit()->setMaxLength(kFolderTextLimit);
    label->setBuddy(m_pDestination);
    // The recent folders, newest first; "Dir10" is not offered.
    for (std::size_t i = 0; i < kExtractRecentCount; ++i)
        if (!settings.m_strDir[i].empty())
            m_pDestination->addItem(QString::fromStdString(settings.m_strDir[i]));
    // activated fires even when the same item is picked again, so an edited text can be reset to a
    // listed folder.
    connect(m_pDestination, &QComboBox::activated, this,
            [this](int index) { SetFolderText(m_pDestination->itemText(index)); });

    auto extract = new QPushButton("E&xtract", this);
    extract->setObjectName("extractButton");
    extract->setDefault(true);
    connect(extract, &QPushButton::clicked, this, &CExtractDialogBase::accept);
    auto cancel = new QPushButton("Cance&l", this);
    cancel->setObjectName("cancelButton");
    connect(cancel, &QPushButton::clicked, this, &CExtractDialogBase::reject);
    auto buttons = new QVBoxLayout;
    buttons->addWidget(extract);
    buttons->addWidget(cancel);
    buttons->addStretch(1);

    auto addCheck = [this](const char* text, const char* name, bool checked) {
        auto box = new QCheckBox(text, this);
        box->setObjectName(name);
        box->setChecked(checked);
        return box;
    };
    m_pSkipIncomplete =
        addCheck("S&kip Incomplete Files", "skipIncompleteCheck", initial.bSkipIncomplete);
    m_pOverwrite = addCheck("&Overwrite Existing Files", "overwriteCheck", initial.bOverwrite);
    m_pAppendAll = addCheck("A&ppend All to One File", "appendAllCheck", initial.bAppendAll);
    m_pChooseDuplicate =
        addCheck("You &Choose Duplicate Part", "chooseDuplicateCheck", initial.bYouChooseDuplicate);
    auto checks = new QVBoxLayout;
    for (QCheckBox* box : {m_pSkipIncomplete, m_pOverwrite, m_pAppendAll, m_pChooseDuplicate})
        checks->addWidget(box);

    m_pSelected = new QRadioButton("&Selected Files", this);
    m_pSelected->setObjectName("selectedRadio");
    m_pAll = new QRadioButton("&All Files", this);
    m_pAll->setObjectName("allRadio");
    m_pMatching = new QRadioButton("&Files:", this);
    m_pMatching->setObjectName("maskRadio");
    m_pMask = new QLineEdit(QString::fromStdString(initial.strMask), this);
    m_pMask->setObjectName("maskEdit");
    // The filter lets focus entering the mask select the "Files:" choice; see eventFilter.
    m_pMask->installEventFilter(this);
    m_pRows = new QButtonGroup(this);
    m_pRows->setObjectName("rowsGroup");
    // The button IDs are the row modes, so button(rows) below finds the radio to check and
    // checkedId in accept gives the mode directly.
    m_pRows->addButton(m_pSelected, EXTRACT_SELECTED_ROWS);
    m_pRows->addButton(m_pAll, EXTRACT_ALL_ROWS);
    m_pRows->addButton(m_pMatching, EXTRACT_MATCHING_ROWS);
    connect(m_pMatching, &QRadioButton::clicked, this, [this]() {
        m_pMask->setFocus(Qt::OtherFocusReason);
        m_pMask->selectAll();
    });
    // A stored value is clamped to 0..2 before it picks a radio button.
    int rows = std::clamp(initial.nRows, 0, 2);
    // When only selected rows are allowed, All, Files and the mask are disabled and Selected is
    // forced. When none are selected, Selected is disabled and a stored Selected choice falls back
    // to All.
    if (rowMode == EXTRACT_ONLY_SELECTED) {
        rows = EXTRACT_SELECTED_ROWS;
        for (QWidget* widget : std::initializer_list<QWidget*>{m_pAll, m_pMatching, m_pMask})
            widget->setEnabled(false);
    } else if (rowMode == EXTRACT_NONE_SELECTED) {
        m_pSelected->setEnabled(false);
        if (rows == EXTRACT_SELECTED_ROWS) rows = EXTRACT_ALL_ROWS;
    }
    m_pRows->button(rows)->setChecked(true);
    auto matching = new QHBoxLayout;
    matching->addWidget(m_pMatching);
    matching->addWidget(m_pMask, 1);
    auto radios = new QVBoxLayout;
    radios->addWidget(m_pSelected);
    radios->addWidget(m_pAll);
    radios->addLayout(matching);
    radios->addStretch(1);

    auto options = new QHBoxLayout;
    options->addLayout(checks);
    options->addSpacing(16);
    options->addLayout(radios, 1);

    // Row 0 holds the label and folder box, row 1 the buttons in column 2 and later the folder
    // view in columns 0 and 1, row 2 the options across all three columns. Row 1 stretches, so the
    // view takes any extra height.
    m_pGrid = new QGridLayout(this);
    m_pGrid->addWidget(label, 0, 0);
    m_pGrid->addWidget(m_pDestination, 0, 1);
    m_pGrid->addLayout(buttons, 1, 2);
    m_pGrid->addLayout(options, 2, 0, 1, 3);
    m_pGrid->setColumnStretch(1, 1);
    m_pGrid->setRowStretch(1, 1);

    // The opening folder is kept in m_strOpeningFolder so a subclass constructor can show it in
    // its view.
    m_strOpeningFolder = OpeningExtractFolder(initial.strDestination, CurrentFolder());
    SetFolderText(QString::fromStdString(m_strOpeningFolder));
    FitDropDownWidth();
    m_pDestination->setFocus();
}

// Meant to be called by a subclass constructor, after the base has built the grid. With a null
// besideCombo, Tab goes from the folder box straight to the view.
void CExtractDialogBase::SetFolderView(QWidget* view, QPushButton* besideCombo) {
    m_pGrid->addWidget(view, 1, 0, 1, 2);
    if (besideCombo) m_pGrid->addWidget(besideCombo, 0, 2);
    // The tab order follows the layout: folder box, its button, the view.
    QWidget::setTabOrder(m_pDestination, besideCombo ? besideCombo : view);
    if (besideCombo) QWidget::setTabOrder(besideCombo, view);
}

std::string CExtractDialogBase::TypedFolder() const {
    // accept treats an empty result as no folder typed.
    return TrimExtractFolder(m_pDestination->currentText().toStdString());
}

void CExtractDialogBase::SetFolderText(const QString& text) {
    m_pDestination->setEditText(text);
}

void CExtractDialogBase::FitDropDownWidth() {
    // The list's minimum width is the widest item plus frame, scroll bar and two average
    // characters. Example: a 300-pixel item, a 1-pixel frame, a 16-pixel scroll bar and 7-pixel
    // characters give 300 + 2 + 16 + 14 = 332.
    const QFontMetrics metrics(m_pDestination->view()->font());
    int widest = 0;
    for (int i = 0; i < m_pDestination->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(m_pDestination->itemText(i)));
    const int frame = 2 * m_pDestination->view()->frameWidth();
    const int scrollBar = m_pDestination->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Room for the item's own margins on both sides.
    const int margins = 2 * metrics.averageCharWidth();
    m_pDestination->view()->setMinimumWidth(widest + frame + scrollBar + margins);
}

void CExtractDialogBase::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show places the window; later shows leave it where it is.
    if (m_bShown) return;
    m_bShown = true;
    // The size the layout asks for is the smallest the window gets.
    setMinimumSize(size());
    // A saved rectangle that is empty, or that FitRectToScreen does not accept, is ignored.
    // Otherwise only its size is used, never below the minimum. The window keeps its top and is
    // re-centred horizontally: a 500-wide window at x = 100 grown to 700 moves to x = 0.
    if (const auto saved = ParseCoordinates(m_settings.m_strExtractWindowCoordinates)) {
        QRect rect = ToQRect(*saved);
        if (!rect.isEmpty() && FitRectToScreen(rect, true)) {
            const QRect now = geometry();
            const int width = std::max(rect.width(), minimumWidth());
            const int height = std::max(rect.height(), minimumHeight());
            setGeometry(now.left() + (now.width() - width) / 2, now.top(), width, height);
        }
    }
    m_pDestination->setFocus();
    // The subclass's hook, called once after placement.
    FirstShown();
}

bool CExtractDialogBase::eventFilter(QObject* watched, QEvent* event) {
    // Focus entering the mask checks "Files:" unless that choice is disabled. The event still goes
    // on to the mask.
    if (watched == m_pMask && event->type() == QEvent::FocusIn && m_pMatching->isEnabled())
        m_pMatching->setChecked(true);
    return QDialog::eventFilter(watched, event);
}

void CExtractDialogBase::accept() {
    const std::string folder = TypedFolder();
    // An empty folder only beeps and puts focus back; the dialog stays open.
    if (folder.empty()) {
        QApplication::beep();
        m_pDestination->setFocus();
        return;
    }
    // The folder "*" passes without any folder check.
    if (folder != "*" && !CheckFolder(folder)) return;

    // The folder is remembered only after the checks pass, and before the controls are copied into
    // the choice.
    RememberExtractFolder(m_settings, m_file, folder);
    m_choice.strDestination = folder;
    m_choice.nRows = m_pRows->checkedId();
    m_choice.strMask = m_pMask->text().toStdString();
    m_choice.bSkipIncomplete = m_pSkipIncomplete->isChecked();
    m_choice.bOverwrite = m_pOverwrite->isChecked();
    m_choice.bAppendAll = m_pAppendAll->isChecked();
    m_choice.bYouChooseDuplicate = m_pChooseDuplicate->isChecked();
    QDialog::accept();
}

bool CExtractDialogBase::CheckFolder(const std::string& folder) {
    std::error_code error;
    // An error from exists counts as missing, so a path that cannot be examined also leads to the
    // question about creating it.
    if (!std::filesystem::exists(std::filesystem::path(folder), error)) {
        const auto answer = AskUser(this, MessageText(MSG_VERIFY_CREATION, folder),
                                    QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Question,
                                    QMessageBox::Ok, true);
        if (answer != QMessageBox::Ok) return false;
        // A failed creation warns and keeps the dialog open with focus on the folder box.
        if (CreateFolderPath(folder) != FOLDER_CREATED) {
            TellUser(this, MessageText(MSG_CANNOT_CREATE, folder), QMessageBox::Warning);
            m_pDestination->setFocus();
            return false;
        }
        // A stale entry of the same name gives way to the new one at the top.
        const QString created = QString::fromStdString(folder);
        const int stale =
            m_pDestination->findText(created, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // The old entry is removed first, so the created folder appears once, at the top.
        if (stale >= 0) m_pDestination->removeItem(stale);
        m_pDestination->insertItem(0, created);
        m_pDestination->setCurrentIndex(0);
        FitDropDownWidth();
    }
    // Even a folder just created goes through TestFolder, so a new folder that is read-only or
    // missing is still refused.
    switch (TestFolder(folder)) {
        case FOLDER_MISSING:
            RefuseFolder(MSG_INVALID_FOLDER);
            return false;
        case FOLDER_READ_ONLY:
            RefuseFolder(MSG_READ_ONLY_FOLDER);
            return false;
        default:
            return true;
    }
}

void CExtractDialogBase::RefuseFolder(int messageId) {
    TellUser(this, MessageText(messageId), QMessageBox::Warning, true);
    m_pDestination->setFocus();
}

void CExtractDialogBase::done(int result) {
    // Extract, Cancel and closing the window all end in done, so each of them saves the placement.
    SavePlacement();
    QDialog::done(result);
}

void CExtractDialogBase::SavePlacement() {
    // A maximized or minimized window saves its normal geometry, so the next opening gets the
    // restored size.
    const QRect rect = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    const std::string coordinates = FormatCoordinates(ToCRect(rect));
    m_settings.m_strExtractWindowCoordinates = coordinates;
    // Stored both in the settings object and in the file under "ExtractWindow"/"Coordinates", so
    // the next dialog in this run and later runs read the same value.
    m_file.WriteString("ExtractWindow", "Coordinates", coordinates);
}

CExtractDialog::CExtractDialog(QWidget* parent, CSettings& settings, const CSettingsFile& file,
                               bool raw, int rowMode, const CExtractChoice& initial)
    : CExtractDialogBase(parent, settings, file, raw, rowMode, initial) {
    auto sync = new QPushButton("==", this);
    sync->setObjectName("syncButton");
    sync->setToolTip(QString::fromStdString(std::string(LoadString(MSG_SYNC_FOLDER_TIP))));
    connect(sync, &QPushButton::clicked, this, &CExtractDialog::SyncTreeToText);

    m_pTree = new CFolderTree(this);
    m_pTree->setObjectName("folderTree");
    m_pTree->setMinimumHeight(200);
    // A folder picked in the tree, with the mouse or the keys, becomes the
    // destination.
    connect(m_pTree, &CFolderTree::FolderPicked, this, &CExtractDialog::SetFolderText);

    SetFolderView(m_pTree, sync);
    // Skipped for "*", which names no folder for the tree and which accept also lets through
    // unchecked.
    if (m_strOpeningFolder != "*")
        m_pTree->ShowFolder(QString::fromStdString(m_strOpeningFolder), false);
}

void CExtractDialog::SyncTreeToText() {
    // Beeps for an empty or "*" folder, or when ShowFolder reports it could not show the folder.
    const std::string folder = TypedFolder();
    if (folder.empty() || folder == "*" ||
        !m_pTree->ShowFolder(QString::fromStdString(folder), true))
        QApplication::beep();
}

void CExtractDialog::FirstShown() {
    // Runs once, after the first show has placed the window.
    m_pTree->FollowCurrent();
}

std::unique_ptr<CExtractDialogBase> MakeExtractDialog(QWidget* parent, CSettings& settings,
                                                      const CSettingsFile& file, bool raw,
                                                      int rowMode, const CExtractChoice& initial) {
    // Both kinds are returned as the base, so callers use only its interface, whichever dialog the
    // setting picks.
    if (settings.m_bOldExtract)
        return std::make_unique<COldExtractDialog>(parent, settings, file, raw, rowMode, initial);
    return std::make_unique<CExtractDialog>(parent, settings, file, raw, rowMode, initial);
}
