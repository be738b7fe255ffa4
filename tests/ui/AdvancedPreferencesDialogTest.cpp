// The Advanced Preferences dialog: its check boxes, and the list of file
// types: every row of the type table with its texts, ticked as the settings
// say, ticks stored and read back, usable only while extensions are added
// but stored either way.

#include "ui/AdvancedPreferencesDialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "app/Settings.h"
#include "core/catalogue/FileTypes.h"
#include "platform/ProfileStore.h"
#include "support/TempDir.h"
#include "ui/support/OpenedUrls.h"
#include "ui/support/QtPrinters.h"

namespace {

// One check box by object name and the CSettings flag it shows, held as a pointer to member so one
// loop can set and read any of them.
struct BoxCase {
    const char* box;
    bool CSettings::*flag;
};

// Seven boxes; extensionsCheck also enables or disables the type list, as the test of clearing it
// shows.
const BoxCase kBoxes[] = {
    {"oldDragDropCheck", &CSettings::m_bOldDragDrop},
    {"stripPercentCheck", &CSettings::m_bStripPercent},
    {"monitorCheck", &CSettings::m_bAutoMonitor},
    {"crlfCheck", &CSettings::m_bEOLConversion},
    {"streamCloseCheck", &CSettings::m_bStreamClose},
    {"streamStartCheck", &CSettings::m_bStreamStart},
    {"extensionsCheck", &CSettings::m_bAutoExtensionDetect},
};

// Returns null if the dialog has no child with this name.
QTreeWidget* TypeList(QDialog& dialog) {
    return dialog.findChild<QTreeWidget*>("detectTypesList");
}

TEST(AdvancedPreferencesDialogTest, EveryBoxShowsItsSettingAndOkGivesTheTickBack) {
    // Both starting states run, so every box is seen to flip each way: each flag is set to start,
    // each box is clicked once, and Store must give back !start.
    for (const bool start : {false, true}) {
        SCOPED_TRACE(start ? "all on" : "all off");
        CSettings settings;
        for (const BoxCase& c : kBoxes) settings.*c.flag = start;
        CAdvancedPreferencesDialog dialog(nullptr, settings);
        for (const BoxCase& c : kBoxes) {
            auto box = dialog.findChild<QCheckBox*>(c.box);
            ASSERT_NE(box, nullptr) << c.box;
            EXPECT_EQ(box->isChecked(), start) << c.box;
            // Every box must carry What's This help text.
            EXPECT_FALSE(box->whatsThis().isEmpty()) << c.box;
            box->click();
        }
        dialog.findChild<QPushButton*>("okButton")->click();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        // Store writes into a copy, so the flags compared are only those the dialog gives back.
        CSettings stored = settings;
        dialog.Store(stored);
        for (const BoxCase& c : kBoxes) EXPECT_EQ(stored.*c.flag, !start) << c.box;
    }
}

TEST(AdvancedPreferencesDialogTest, TheTypeListHasEveryRowOfTheTableWithItsTexts) {
    CSettings settings;
    CAdvancedPreferencesDialog dialog(nullptr, settings);
    QTreeWidget* list = TypeList(dialog);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->headerItem()->text(0), "Check to Enable Detection");
    EXPECT_EQ(list->headerItem()->text(1), "Primary/Allowed Extensions");
    // One row for each entry of kDetectionRows, in the same order, each keeping its type number in
    // UserRole and ticked under default settings.
    ASSERT_EQ(list->topLevelItemCount(), static_cast<int>(kDetectionRows.size()));
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        EXPECT_EQ(item->data(0, Qt::UserRole).toInt(),
                  kDetectionRows[static_cast<size_t>(i)].nType);
        EXPECT_EQ(item->checkState(0), Qt::Checked);
    }
    // A few rows as the list shows them.
    const auto row = [list](int type) -> const QTreeWidgetItem* {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->data(0, Qt::UserRole).toInt() == type)
                return list->topLevelItem(i);
        return nullptr;
    };
    ASSERT_NE(row(TYPE_JPG), nullptr);
    EXPECT_EQ(row(TYPE_JPG)->text(0), ".jpg image file");
    EXPECT_EQ(row(TYPE_JPG)->text(1), "JPG");
    ASSERT_NE(row(TYPE_RAR), nullptr);
    EXPECT_EQ(row(TYPE_RAR)->text(0), ".rar archive file");
    EXPECT_EQ(row(TYPE_RAR)->text(1), "RAR / R##, S##");
}

TEST(AdvancedPreferencesDialogTest, TicksAreStoredAndReadBackThroughTheSettingsFile) {
    TempDir dir;
    // The settings file begins with gif detection off, so GIF is the only row to start unticked.
    const std::string ini = dir.Write("QDXWin.ini", "[DetectTypes]\ngif=0\n");
    CSettings settings;
    ASSERT_TRUE(settings.Load(ini));
    // The ticks of these five are flipped, so GIF goes on and JPG, ZIP, RAR and WMV go off.
    const int types[] = {TYPE_JPG, TYPE_ZIP, TYPE_GIF, TYPE_RAR, TYPE_WMV};
    {
        CAdvancedPreferencesDialog dialog(nullptr, settings);
        QTreeWidget* list = TypeList(dialog);
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = list->topLevelItem(i);
            const int type = item->data(0, Qt::UserRole).toInt();
            EXPECT_EQ(item->checkState(0) == Qt::Checked, type != TYPE_GIF) << type;
            // The types above change their tick.
            if (std::find(std::begin(types), std::end(types), type) != std::end(types))
                item->setCheckState(
                    0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        }
        dialog.findChild<QPushButton*>("okButton")->click();
        dialog.Store(settings);
    }
    ASSERT_TRUE(settings.Save(ini));
    CProfileStore store;
    store.Load(ini);
    // The file holds 0 for an unticked type and 1 for a ticked one, and also writes types the test
    // never touched, such as png.
    EXPECT_EQ(store.GetProfileString("DetectTypes", "jpg"), "0");
    EXPECT_EQ(store.GetProfileString("DetectTypes", "gif"), "1");
    EXPECT_EQ(store.GetProfileString("DetectTypes", "png"), "1");

    CSettings again;
    ASSERT_TRUE(again.Load(ini));
    EXPECT_EQ(again.m_bDetectTypes, settings.m_bDetectTypes);
    CAdvancedPreferencesDialog reopened(nullptr, again);
    QTreeWidget* list = TypeList(reopened);
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        const int type = item->data(0, Qt::UserRole).toInt();
        const bool changed = std::find(std::begin(types), std::end(types), type) != std::end(types);
        // A row is ticked when exactly one of "not GIF" and "flipped" holds: GIF, flipped, is on;
        // JPG, flipped, is off; PNG, untouched, is on.
        EXPECT_EQ(item->checkState(0) == Qt::Checked, (type != TYPE_GIF) != changed) << type;
    }
}

// The first row is unticked and ZIP starts unticked before extensions are cleared, to show that
// disabling the list neither resets its ticks nor drops them from Store.
TEST(AdvancedPreferencesDialogTest, ClearingExtensionsDisablesTheListButKeepsAndStoresItsTicks) {
    CSettings settings;
    settings.m_bDetectTypes[TYPE_ZIP] = false;
    CAdvancedPreferencesDialog dialog(nullptr, settings);
    dialog.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTreeWidget* list = TypeList(dialog);
    auto extensions = dialog.findChild<QCheckBox*>("extensionsCheck");
    EXPECT_TRUE(list->isEnabled());
    QTreeWidgetItem* first = list->topLevelItem(0);
    const int firstType = first->data(0, Qt::UserRole).toInt();
    first->setCheckState(0, Qt::Unchecked);
    extensions->click();
    EXPECT_FALSE(list->isEnabled());
    EXPECT_EQ(first->checkState(0), Qt::Unchecked);
    dialog.findChild<QPushButton*>("okButton")->click();
    CSettings stored = settings;
    dialog.Store(stored);
    EXPECT_FALSE(stored.m_bAutoExtensionDetect);
    EXPECT_FALSE(stored.m_bDetectTypes[static_cast<size_t>(firstType)]);
    EXPECT_FALSE(stored.m_bDetectTypes[TYPE_ZIP]);
    EXPECT_TRUE(stored.m_bDetectTypes[TYPE_JPG]);

    // A dialog built with extension detection off starts with the list disabled, and ticking the
    // box enables it.
    CSettings cleared;
    cleared.m_bAutoExtensionDetect = false;
    CAdvancedPreferencesDialog closed(nullptr, cleared);
    EXPECT_FALSE(TypeList(closed)->isEnabled());
    closed.findChild<QCheckBox*>("extensionsCheck")->click();
    EXPECT_TRUE(TypeList(closed)->isEnabled());
}

TEST(AdvancedPreferencesDialogTest, F1OpensItsSection) {
    COpenedUrls opened;
    CSettings settings;
    CAdvancedPreferencesDialog dialog(nullptr, settings);
    dialog.open();
    dialog.activateWindow();
    // F1 is sent to a shown, active dialog so the key reaches it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClick(&dialog, Qt::Key_F1);
    EXPECT_EQ(opened.LastPage(), "preferences.html#advanced-preferences");
    // The dialog was opened without blocking, so it is closed here before it goes out of scope.
    dialog.reject();
}

}  // namespace
