#pragma once
// The frame of the main window: a toolbar, a status bar with its progress
// pane, the commands with their prompts, tooltips and enabling rules, and
// the "Always on Top" switch. The main window derives from it and gives the
// state the rules read.

#include <QKeySequence>
#include <QMainWindow>
#include <QString>
#include <map>

#include "app/CommandTable.h"

class CProgressStatusBar;
class QAction;
class QMenu;
class QToolBar;

class CToolDialog : public QMainWindow {
    Q_OBJECT
  public:
    explicit CToolDialog(QWidget* parent = nullptr);

    // A text up to its first line break.
    void SetStatusText(const QString& text);
    // The prompt of a string-table entry: its text before the last "\n".
    void SetStatusTextId(int id);
    QString StatusText() const;
    void SetProgress(int percent);
    void SetErrorBlink(int steps, int intervalMs);

    void SetAlwaysOnTop(bool on);
    bool IsAlwaysOnTop() const { return m_bTopmost; }
    void SetToolBarShown(bool shown);
    void SetStatusBarShown(bool shown);
    bool IsToolBarShown() const;
    bool IsStatusBarShown() const;

    QAction* Command(int id) const;
    CProgressStatusBar* ProgressBar() const { return m_pStatusBar; }
    QToolBar* ToolBar() const { return m_pToolBar; }
    // Asks every command's rule and enables or disables its actions. The
    // derived window calls it whenever what the rules read changes; menus
    // call it when they open.
    void UpdateCommandStates();

  protected:
    // The state the enabling rules read.
    virtual CCommandState CommandState() const = 0;
    // After the rules were asked: controls outside the menus and toolbar
    // follow the same rules here.
    virtual void ApplyCommandState(const CCommandState& state) { (void)state; }
    // Makes the action of a command: its text (with "&" and a tab before the
    // key text, as menus show it), shortcut, prompt for the status bar and
    // tooltip. The action's objectName is "command<id>".
    QAction* AddCommand(int id, const QString& text, const QKeySequence& key = {},
                        const QString& prompt = {}, const QString& tip = {});
    // A menu whose items are enabled by their rules when it opens.
    QMenu* AddMenu(const QString& title, const char* objectName);
    void AddToolButton(int id);

  private:
    void ToggleToolBar();
    void ToggleStatusBar();

    CProgressStatusBar* m_pStatusBar;
    QToolBar* m_pToolBar;
    std::map<int, QAction*> m_commands;
    bool m_bTopmost = false;
};
