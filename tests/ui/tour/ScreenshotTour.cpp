// Pictures of the real window for the README: the main window after a
// scan, the log window after an extraction with one CRC error, the Extract
// dialog, both Rename dialogs, both Preferences dialogs and the About box.
// scripts/screenshots.sh runs it under Xvfb.
//
//   screenshot_tour OUTPUT_FOLDER INPUT...
//
// The inputs are scanned into the window, every output is extracted into a
// temporary folder, and the PNGs are written into OUTPUT_FOLDER.

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <optional>

#include "app/DesktopPaths.h"
#include "app/ExtractChoice.h"
#include "app/FileTypeRegistration.h"
#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "core/catalogue/SortInfo.h"
#include "core/io/TempFiles.h"
#include "ui/AboutDialog.h"
#include "ui/AdvancedPreferencesDialog.h"
#include "ui/ExtractDialog.h"
#include "ui/LogDialog.h"
#include "ui/MainDialog.h"
#include "ui/PreferencesDialog.h"
#include "ui/RenameDialog.h"
#include "ui/SubjectRenameDialog.h"

namespace {

bool Save(QWidget* widget, const QString& path) {
    QApplication::processEvents();
    const bool saved = widget->grab().save(path, "PNG");
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    return saved;
}

// Shows a dialog over the window, saves its picture and closes it.
bool Picture(QWidget* dialog, const QString& path) {
    dialog->show();
    (void)QTest::qWaitForWindowExposed(dialog);
    const bool saved = Save(dialog, path);
    dialog->close();
    return saved;
}

// The dialogs a user opens every week, with what they usually hold.
bool DialogPictures(CMainDialog& window, CSettings& settings, const QString& output) {
    bool ok = true;
    CRenameDialog rename(&window, "pic??.jpg", CRenameDialog::WILDCARD, {});
    rename.findChild<QLineEdit*>("toEdit")->setText("Summer 2024 - ??.jpg");
    ok = Picture(&rename, output + "/rename-dialog.png") && ok;

    settings.m_bRemoveSquareBrackets = true;
    settings.m_bRemoveFilename = true;
    settings.m_bAddFilename = false;
    settings.m_bRemoveSpaces = true;
    settings.m_strRemoveChars.assign(1, '-');
    CSubjectRenameDialog fromSubject(&window,
                                     {{"pic01.jpg", "[Summer 2024] Beach at dawn - pic01.jpg "},
                                      {"pic02.jpg", "[Summer 2024] Harbour lights - pic02.jpg "},
                                      {"pic10.jpg", "[Summer 2024] Old town at noon - pic10.jpg "}},
                                     settings, CSettingsFile(), {});
    fromSubject.resize(fromSubject.sizeHint().width() + 120, fromSubject.sizeHint().height());
    ok = Picture(&fromSubject, output + "/rename-from-subject.png") && ok;

    CPreferencesDialog preferences(&window, settings);
    ok = Picture(&preferences, output + "/preferences.png") && ok;
    CAdvancedPreferencesDialog advanced(&window, settings);
    ok = Picture(&advanced, output + "/advanced-preferences.png") && ok;
    CAboutDialog about(&window);
    ok = Picture(&about, output + "/about-box.png") && ok;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: screenshot_tour OUTPUT_FOLDER INPUT...\n");
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName("QDX32Win");
    const QString output = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(output);
    QStringList inputs;
    for (int i = 2; i < argc; ++i) inputs << QString::fromLocal8Bit(argv[i]);
    QTemporaryDir work;
    // The Preferences dialog shows the file associations of a desktop of
    // the tour's own: the program registered there, .UUE taken at start.
    QTemporaryDir desktop;
    qputenv("XDG_DATA_HOME", (desktop.path() + "/data").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (desktop.path() + "/config").toLocal8Bit());
    if (const std::optional<CDesktopPaths> paths = LocateDesktopPaths())
        RegisterFileType(*paths, RunningProgramPath(), "");

    CSettings settings;
    settings.m_nCenter = 40;
    CMainDialog window(settings, CSettingsFile());
    window.resize(900, 520);
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    window.OpenPaths(inputs);
    bool ok = Save(&window, output + "/main-window.png");

    // The outputs that need no question (complete, or with parts missing)
    // into the temporary folder, without the dialog.
    window.SetDestination(work.path().toStdString());
    QItemSelection rows;
    for (int i = 0; i < window.Outputs().GetSize(); ++i) {
        const CSortInfo* node = window.Outputs().GetAt(i).m_pNode;
        if (!node || (node->m_nStatus != STATUS_COMPLETE && node->m_nStatus != STATUS_INCOMPLETE))
            continue;
        const QModelIndex index = window.OutputView()->model()->index(i, 0);
        rows.select(index, index);
    }
    window.OutputView()->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
    window.ExtractCommand(false, true);
    CLogDialog* log = window.LogDialog();
    log->resize(760, 420);
    log->show();
    (void)QTest::qWaitForWindowExposed(log);
    ok = Save(log, output + "/log-window.png") && ok;
    log->hide();

    CExtractChoice choice;
    choice.strDestination = work.path().toStdString();
    CExtractDialog extract(&window, settings, CSettingsFile(), false, 0, choice);
    extract.show();
    (void)QTest::qWaitForWindowExposed(&extract);
    ok = Save(&extract, output + "/extract-dialog.png") && ok;
    extract.close();
    settings.m_strWorkingDir = DefaultWorkingFolder();
    ok = DialogPictures(window, settings, output) && ok;
    return ok ? 0 : 1;
}
