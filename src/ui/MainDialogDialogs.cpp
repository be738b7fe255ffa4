// The main window's dialogs: Rename (one output, or several through
// wildcard patterns), Rename from Subject, the catalogue dump, both
// preferences dialogs, the About box, and the help menu.

#include <QAction>
#include <QApplication>
#include <QListView>
#include <QMenu>

#include "app/EngineOptions.h"
#include "app/HelpTopics.h"
#include "app/OutputRename.h"
#include "app/Settings.h"
#include "app/SubjectRenameSettings.h"
#include "core/MessageIds.h"
#include "core/StringTable.h"
#include "core/catalogue/FInfo.h"
#include "core/catalogue/SortInfo.h"
#include "core/catalogue/WildcardRename.h"
#include "core/scan/SubjectName.h"
#include "ui/AboutDialog.h"
#include "ui/AdvancedPreferencesDialog.h"
#include "ui/HelpPages.h"
#include "ui/ListDumpDialog.h"
#include "ui/MainDialog.h"
#include "ui/OutputListView.h"
#include "ui/PreferencesDialog.h"
#include "ui/Prompt.h"
#include "ui/RenameDialog.h"
#include "ui/SubjectRenameDialog.h"

namespace {}  // namespace

// Registers each command under its id with a label, shortcut and status tip; AddOptionsMenu and
// AddHelpMenuItems later fetch these actions by the same ids through Command().
void CMainDialog::CreateDialogCommands() {
    QAction* rename =
        AddCommand(ID_RENAME, "&Rename...", QKeySequence("F2"), "Rename the selected output files");
    connect(rename, &QAction::triggered, this, &CMainDialog::OnRename);
    QAction* fromSubject =
        AddCommand(ID_RENAME_FROM_SUBJECT, "Rename &from Subject", QKeySequence("F8"),
                   "Name the selected output files after "
                   "their subjects");
    connect(fromSubject, &QAction::triggered, this, &CMainDialog::OnRenameFromSubject);
    QAction* dump = AddCommand(ID_LIST_DUMP, "Catalogue Dump", QKeySequence("Shift+F12"),
                               "Show the whole catalogue as text");
    connect(dump, &QAction::triggered, this, &CMainDialog::OnListDump);

    QAction* preferences = AddCommand(ID_PREFERENCES, "&Preferences...", {},
                                      "What to look for, how parts join, the working folder");
    connect(preferences, &QAction::triggered, this, &CMainDialog::OnPreferences);
    QAction* advanced = AddCommand(ID_ADVANCED_PREFERENCES, "A&dvanced Preferences...", {},
                                   "File names, file types, monitoring and stream extraction");
    connect(advanced, &QAction::triggered, this, &CMainDialog::OnAdvancedPreferences);

    QAction* search = AddCommand(ID_HELP_SEARCH, "&Search...", {}, "Look up a term in the help");
    // The help commands connect to lambdas rather than members, since each help page is shown with
    // the window as its parent.
    connect(search, &QAction::triggered, this, [this] { ShowHelpSearch(this); });
    QAction* using_ = AddCommand(ID_HELP_USING, "&Using Help...", {}, "How the help is organised");
    connect(using_, &QAction::triggered, this, [this] { ShowHelpUsing(this); });
    // Shift+F1 opens the main window's help topic; AddHelpMenuItems does not put this action on
    // the Help menu.
    QAction* context = AddCommand(ID_CONTEXT_HELP, "Help on this Window", QKeySequence("Shift+F1"),
                                  "Show the help on the main window");
    connect(context, &QAction::triggered, this,
            [this] { ShowHelpContext(this, HELP_CONTEXT_MAIN_WINDOW); });
    QAction* about = AddCommand(ID_APP_ABOUT, "&About...", {}, "Version, licence and support");
    connect(about, &QAction::triggered, this, &CMainDialog::OnAbout);
}

void CMainDialog::AddOptionsMenu() {
    QMenu* options = AddMenu("&Options", "optionsMenu");
    options->addAction(Command(ID_PREFERENCES));
    options->addAction(Command(ID_ADVANCED_PREFERENCES));
}

void CMainDialog::AddHelpMenuItems(QMenu* help) {
    help->addAction(Command(ID_HELP_SEARCH));
    help->addAction(Command(ID_HELP_USING));
    help->addSeparator();
    help->addAction(Command(ID_APP_ABOUT));
}

// ------------------------------------------------------------------ rename

void CMainDialog::OnRename() {
    // Renaming is refused in busy mode, while long work may still be listing the outputs anew.
    if (IsBusy()) return;
    const std::vector<int> selected = SelectedOutputRows();
    if (selected.empty()) return;
    // A single selected row takes the plain name dialog; two or more take the wildcard dialog,
    // seeded with a pattern common to all their names.
    if (selected.size() == 1) {
        RenameOneOutput(selected.front());
        return;
    }
    std::vector<std::string> names;
    for (int row : selected) names.emplace_back(m_outputs.GetAt(row).Name());
    CRenameDialog dialog(this, QString::fromStdString(CommonNamePattern(names)),
                         CRenameDialog::WILDCARD, m_catalogue.Settings());
    if (dialog.exec() != QDialog::Accepted) return;
    const std::string from = dialog.From().toStdString();
    const std::string to = dialog.To().toStdString();
    // An unchanged pattern would rename nothing, so the dialog's result is dropped.
    if (from == to) return;
    // The two patterns must hold the same sequence of wildcards, so each wildcard in From has one
    // in To; otherwise the user is warned and no row changes.
    if (WildcardSequence(from) != WildcardSequence(to)) {
        TellUser(this, QString::fromUtf8(LoadString(MSG_WILDCARDS_DIFFER)), QMessageBox::Warning);
        return;
    }
    // WildcardRenames yields the rows whose names match From, with their new names. Only the rows
    // that RenameOutputRow reports as renamed are redrawn, so a rename it refuses leaves that row
    // as it was.
    for (const CRowRename& rename :
         WildcardRenames(m_outputs, selected, from, to, m_catalogue.Settings()))
        if (RenameOutputRow(m_outputs, rename.nRow, rename.strNewName))
            m_pOutputModel->RowChanged(rename.nRow);
    // Focus goes back to the output list after the dialog, so keyboard commands act on the same
    // selection.
    m_pOutputView->setFocus();
}

void CMainDialog::RenameOneOutput(int row) {
    const COutputRow& output = m_outputs.GetAt(row);
    // An output without its start is listed by its subject: it has no name
    // of its own to change.
    if (!output.m_pPart) {
        QApplication::beep();
        return;
    }
    CRenameDialog dialog(this, QString::fromStdString(std::string(output.Name())),
                         CRenameDialog::SINGLE, m_catalogue.Settings());
    if (dialog.exec() != QDialog::Accepted) return;
    // The row is redrawn only when RenameOutputRow accepted the new name.
    if (RenameOutputRow(m_outputs, row, dialog.To().toStdString())) m_pOutputModel->RowChanged(row);
}

void CMainDialog::OnRenameFromSubject() {
    if (IsBusy()) return;
    const std::vector<int> selected = SelectedOutputRows();
    if (selected.empty()) return;
    // Items are built in the order of selected, so items[i] always belongs to row selected[i]; the
    // loop after the dialog depends on that.
    std::vector<CSubjectRenameItem> items;
    for (int row : selected) {
        const COutputRow& output = m_outputs.GetAt(row);
        // A row with no subject part gets an empty subject, which the loop below skips.
        const CFInfo* part = SubjectPartOfRow(output);
        items.push_back({std::string(output.Name()), part ? part->m_strFullSubject : ""});
    }
    CSubjectRenameDialog dialog(this, items, m_settings, m_settingsFile, m_catalogue.Settings());
    if (dialog.exec() != QDialog::Accepted) return;
    const CSubjectNameRules rules = dialog.Rules();
    for (size_t i = 0; i < selected.size(); ++i) {
        // Outputs without a subject keep their names.
        if (items[i].strSubject.empty()) continue;
        // The name is built from the subject, the current name and the rules chosen in the dialog.
        const std::string name =
            SubjectToName(items[i].strSubject, items[i].strName, rules, m_catalogue.Settings());
        if (RenameOutputRow(m_outputs, selected[i], name)) m_pOutputModel->RowChanged(selected[i]);
    }
}

// ------------------------------------------------------------------ other dialogs

void CMainDialog::OnListDump() {
    // The dump has no busy check, unlike the commands that change settings or names; it only shows
    // the catalogue.
    CListDumpDialog dialog(this, m_catalogue, m_settings, m_settingsFile);
    dialog.exec();
}

void CMainDialog::OnPreferences() {
    if (IsBusy()) return;
    CPreferencesDialog dialog(this, m_settings, m_settingsFile);
    // The settings in memory change only when the dialog is accepted; Store writes its values,
    // then ApplyEngineSettings hands them to the engine's copies, since the engine does not read
    // m_settings itself.
    if (dialog.exec() != QDialog::Accepted) return;
    dialog.Store(m_settings);
    ApplyEngineSettings();
}

void CMainDialog::OnAdvancedPreferences() {
    // The advanced dialog takes no settings file, unlike the plain preferences, and follows the
    // same accept, store and apply order.
    if (IsBusy()) return;
    CAdvancedPreferencesDialog dialog(this, m_settings);
    if (dialog.exec() != QDialog::Accepted) return;
    dialog.Store(m_settings);
    ApplyEngineSettings();
}

void CMainDialog::OnAbout() {
    CAboutDialog dialog(this);
    dialog.exec();
}

// The engine reads its own copies of the settings: they take the values the
// preferences changed, for every file read or written from now on.
void CMainDialog::ApplyEngineSettings() {
    // The catalogue receives a whole new settings object, built from the settings in memory.
    m_catalogue.SetSettings(CatalogueSettingsFrom(m_settings));
    m_input.m_scanOptions = ScanOptionsFrom(m_settings);
    m_input.m_bAutoMonitor = m_settings.m_bAutoMonitor;
    // Only the fields copied below come from the fresh options; every other field of
    // m_extractOptions keeps the value it already had.
    const CExtractOptions fresh = ExtractOptionsFrom(m_settings);
    m_extractOptions.bStrictYenc = fresh.bStrictYenc;
    m_extractOptions.bMimeText = fresh.bMimeText;
    m_extractOptions.bEnableQP = fresh.bEnableQP;
    m_extractOptions.bEOLConversion = fresh.bEOLConversion;
    m_extractOptions.bForce8 = fresh.bForce8;
    m_extractOptions.bStreamClose = fresh.bStreamClose;
    m_extractOptions.strWorkingDir = fresh.strWorkingDir;
}
