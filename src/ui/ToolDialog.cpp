/*
 * Builds the main window's frame. The constructor makes the toolbar, the status bar and the three
 * view commands. Derived windows add further commands with AddCommand, place them with AddMenu and
 * AddToolButton, and look them up by id with Command. Each command is one QAction kept in a map by
 * id. UpdateCommandStates walks that map and enables each action from a single CCommandState
 * snapshot, and it runs whenever a menu opens. The status bar shows one line only: SetStatusTextId
 * trims a string-table entry to its prompt, and SetStatusText then cuts it at its first break.
 */
#include "ui/ToolDialog.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QToolBar>

#include "core/MessageIds.h"
#include "core/StringTable.h"
#include "ui/ProgressStatusBar.h"

CToolDialog::CToolDialog(QWidget* parent)
    : QMainWindow(parent),
      m_pStatusBar(new CProgressStatusBar(this)),
      m_pToolBar(new QToolBar("Toolbar", this)) {
    setStatusBar(m_pStatusBar);
    // QMainWindow's saveState and restoreState identify toolbars by objectName, so it must be set
    // and must not change.
    m_pToolBar->setObjectName("toolBar");
    m_pToolBar->setMovable(false);
    m_pToolBar->setIconSize(QSize(24, 24));
    m_pToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    addToolBar(Qt::TopToolBarArea, m_pToolBar);
    SetStatusTextId(MSG_READY);

    // The two view commands start checked because both bars are visible now; Always on Top starts
    // unchecked, matching m_bTopmost.
    QAction* toolBar = AddCommand(ID_VIEW_TOOLBAR, "&Toolbar", {}, "Show or hide the toolbar");
    toolBar->setCheckable(true);
    toolBar->setChecked(true);
    // ToggleToolBar ignores the checked flag the signal carries: it flips from the bar's own state
    // and then sets the check to match.
    connect(toolBar, &QAction::triggered, this, &CToolDialog::ToggleToolBar);
    QAction* statusBar =
        AddCommand(ID_VIEW_STATUS_BAR, "&Status Bar", {}, "Show or hide the status bar");
    statusBar->setCheckable(true);
    statusBar->setChecked(true);
    connect(statusBar, &QAction::triggered, this, &CToolDialog::ToggleStatusBar);
    QAction* top = AddCommand(ID_ALWAYS_ON_TOP, "&Always on Top", {},
                              "Keep the window in front of other windows");
    top->setCheckable(true);
    connect(top, &QAction::triggered, this, [this](bool on) { SetAlwaysOnTop(on); });
}

void CToolDialog::SetStatusText(const QString& text) {
    // CR and LF both count, so "Saving\r\ndone" shows "Saving".
    const qsizetype lineBreak = text.indexOf(QRegularExpression("[\r\n]"));
    m_pStatusBar->SetText(lineBreak < 0 ? text : text.left(lineBreak));
}

void CToolDialog::SetStatusTextId(int id) {
    const QString text = QString::fromUtf8(LoadString(id));
    // "A\nB\nC" gives "A\nB", which SetStatusText then cuts to "A"; a text with no "\n" is kept
    // whole.
    const qsizetype lastBreak = text.lastIndexOf('\n');
    SetStatusText(lastBreak < 0 ? text : text.left(lastBreak));
}

QString CToolDialog::StatusText() const {
    return m_pStatusBar->Text();
}

void CToolDialog::SetProgress(int percent) {
    m_pStatusBar->SetProgress(percent);
}

void CToolDialog::SetErrorBlink(int steps, int intervalMs) {
    m_pStatusBar->SetErrorBlink(steps, intervalMs);
}

void CToolDialog::SetAlwaysOnTop(bool on) {
    m_bTopmost = on;
    Command(ID_ALWAYS_ON_TOP)->setChecked(on);
    // Changing the flag re-creates the native window: keep its place and size.
    const QRect placed = geometry();
    const bool wasVisible = isVisible();
    // Qt hides a widget whose window flags change, hence the show() below when it was visible
    // before.
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    setGeometry(placed);
    if (wasVisible) show();
}

void CToolDialog::SetToolBarShown(bool shown) {
    m_pToolBar->setVisible(shown);
    Command(ID_VIEW_TOOLBAR)->setChecked(shown);
}

void CToolDialog::SetStatusBarShown(bool shown) {
    m_pStatusBar->setVisible(shown);
    Command(ID_VIEW_STATUS_BAR)->setChecked(shown);
}

// isHidden rather than isVisible: it reports the bar's own state, so it reads true even before the
// window is first shown.
bool CToolDialog::IsToolBarShown() const {
    return !m_pToolBar->isHidden();
}

bool CToolDialog::IsStatusBarShown() const {
    return !m_pStatusBar->isHidden();
}

void CToolDialog::ToggleToolBar() {
    SetToolBarShown(!IsToolBarShown());
}

void CToolDialog::ToggleStatusBar() {
    SetStatusBarShown(!IsStatusBarShown());
}

// Returns nullptr for an id never passed to AddCommand; the setters above use it only on ids the
// constructor adds.
QAction* CToolDialog::Command(int id) const {
    const auto found = m_commands.find(id);
    return found == m_commands.end() ? nullptr : found->second;
}

QAction* CToolDialog::AddCommand(int id, const QString& text, const QKeySequence& key,
                                 const QString& prompt, const QString& tip) {
    auto action = new QAction(text, this);
    action->setObjectName(QString("command%1").arg(id));
    action->setProperty("commandId", id);
    if (!key.isEmpty()) action->setShortcut(key);
    if (!prompt.isEmpty()) action->setStatusTip(prompt);
    if (!tip.isEmpty()) action->setToolTip(tip);
    // Adding the action to the window makes its shortcut work even where no menu or toolbar shows
    // it.
    addAction(action);
    // A second AddCommand with the same id replaces the map entry, so Command and
    // UpdateCommandStates see only the newer action.
    m_commands[id] = action;
    return action;
}

QMenu* CToolDialog::AddMenu(const QString& title, const char* objectName) {
    QMenu* menu = menuBar()->addMenu(title);
    menu->setObjectName(objectName);
    // The rules are asked just before each menu opens, so its items follow the state at that
    // moment.
    connect(menu, &QMenu::aboutToShow, this, &CToolDialog::UpdateCommandStates);
    return menu;
}

void CToolDialog::AddToolButton(int id) {
    // The id must already have been added with AddCommand.
    m_pToolBar->addAction(Command(id));
}

void CToolDialog::UpdateCommandStates() {
    // One snapshot serves every rule and ApplyCommandState, so all controls are judged against the
    // same state.
    const CCommandState state = CommandState();
    for (const auto& [id, action] : m_commands) action->setEnabled(IsCommandEnabled(id, state));
    ApplyCommandState(state);
}
