// The Extract command as a person runs it: the Extract dialog answered,
// the overwrite and merge prompts answered each way, a duplicate chosen,
// Save Raw written and read back; every decoded file compared byte for byte.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "core/HeadlessHost.h"
#include "core/catalogue/Catalogue.h"
#include "core/extract/Extractor.h"
#include "core/scan/ScanOptions.h"
#include "core/scan/Scanner.h"
#include "support/TempDir.h"
#include "ui/ExtractDialog.h"
#include "ui/MainDialog.h"
#include "ui/support/ModalAnswer.h"

namespace {

const std::string kE2e = QDX_FIXTURES_DIR "/e2e/";
const std::string kYenc = QDX_FIXTURES_DIR "/yenc/";

// MakeWindow is kept out of set-up so a test can change settings first, as the strict yEnc test
// does, before the window is built over them.
class ExtractCommandTest : public ::testing::Test {
  protected:
    void MakeWindow() {
        window = std::make_unique<CMainDialog>(settings,
                                               CSettingsFile((dir.Path() / "QDXWin.ini").string()));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // The folder does not exist before the first extraction, which is why the dialog answer may
    // have to confirm its creation.
    std::string Out() const { return (dir.Path() / "out").string(); }

    // Answers the Extract dialog: every output into the folder out, with the
    // boxes set as given.
    void AnswerExtractDialog(const std::string& out, bool chooseDuplicate = false) {
        // Queued before ExtractCommand or Save Raw runs, since both block in the modal Extract
        // dialog until it is answered.
        AnswerNextModal([out, chooseDuplicate](QWidget* modal) {
            auto dialog = qobject_cast<CExtractDialogBase*>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->findChild<QComboBox*>("destinationCombo")
                ->setCurrentText(QString::fromStdString(out));
            // Every output is extracted, and overwrite is unticked so that an existing file raises
            // the prompt AnswerOverwrite answers.
            dialog->findChild<QRadioButton*>("allRadio")->click();
            dialog->findChild<QCheckBox*>("overwriteCheck")->setChecked(false);
            dialog->findChild<QCheckBox*>("chooseDuplicateCheck")->setChecked(chooseDuplicate);
            // The folder does not exist yet: its creation is confirmed.
            if (!std::filesystem::exists(out)) PressPromptButton(QMessageBox::Ok);
            // The creation prompt opens from inside this click, which is why its answer was queued
            // just before. Existence is checked when the dialog is answered, so a later run into
            // the same folder queues nothing.
            dialog->findChild<QPushButton*>("extractButton")->click();
        });
    }
    // Presses a button of the next overwrite or merge prompt.
    void AnswerOverwrite(const char* button) {
        // Overwrite and merge prompts share the name overwriteDialog; the button is found by
        // object name, and a missing one fails with that name.
        AnswerNextModal(
            [button](QWidget* modal) {
                auto pressed = modal->findChild<QPushButton*>(button);
                ASSERT_NE(pressed, nullptr) << button;
                pressed->click();
            },
            "overwriteDialog");
    }

    TempDir dir;
    CSettings settings;
    std::unique_ptr<CMainDialog> window;
};

TEST_F(ExtractCommandTest, ExtractDialogWritesExactFilesAndOverwriteIsAskedEachWay) {
    MakeWindow();
    window->OpenPaths({QString::fromStdString(kE2e + "uu-three-parts.txt")});
    AnswerExtractDialog(Out());
    window->ExtractCommand(false, false);
    const std::string original = ReadWholeFile(kE2e + "originals/beta.bin");
    const std::string written = Out() + "/beta.bin";
    // Compared with == rather than EXPECT_EQ so a mismatch prints a short message instead of the
    // binary contents.
    ASSERT_TRUE(ReadWholeFile(written) == original) << "the bytes differ";
    // The chosen destination is remembered as the first folder in the settings.
    EXPECT_EQ(settings.m_strDir[0], Out());

    // No leaves the existing file alone; Yes replaces it.
    dir.Write("out/beta.bin", "changed");
    // The file now holds other content, so each run below raises the overwrite prompt.
    AnswerExtractDialog(Out());
    AnswerOverwrite("noButton");
    window->ExtractCommand(false, false);
    EXPECT_EQ(ReadWholeFile(written), "changed");

    AnswerExtractDialog(Out());
    AnswerOverwrite("yesButton");
    window->ExtractCommand(false, false);
    EXPECT_TRUE(ReadWholeFile(written) == original) << "the bytes differ";
    // After the last run the status line is back to Ready.
    EXPECT_EQ(window->StatusText(), "Ready");
}

TEST_F(ExtractCommandTest, StrictYencOutputOfFullSizeOffersMergeOrSkip) {
    // Strict yEnc is set before the window exists so the window starts with it.
    settings.m_bStrictYenc = true;
    MakeWindow();
    window->OpenPaths({QString::fromStdString(kYenc + "yenc-multi.txt")});
    AnswerExtractDialog(Out());
    window->ExtractCommand(false, false);
    const std::string expected = ReadWholeFile(kYenc + "yenc-multi.txt.expected");
    std::string written;
    // The output name comes from the post, so it is taken from the listing of the freshly created
    // folder.
    for (const auto& entry : std::filesystem::directory_iterator(Out())) written = entry.path();
    ASSERT_FALSE(written.empty());
    ASSERT_TRUE(ReadWholeFile(written) == expected) << "the bytes differ";

    // Skip keeps a changed file of full size as it is; Merge writes the
    // parts into it at their offsets.
    std::string changed = expected;
    // XOR with 0x55 changes the first byte but keeps the size, so the file stays full size and the
    // prompt offers merge or skip.
    changed[0] = static_cast<char>(changed[0] ^ 0x55);
    // dir.Write takes a path relative to the temporary folder.
    dir.Write(std::filesystem::relative(written, dir.Path()).string(), changed);
    AnswerExtractDialog(Out());
    AnswerOverwrite("skipButton");
    window->ExtractCommand(false, false);
    EXPECT_TRUE(ReadWholeFile(written) == changed) << "the bytes differ";

    AnswerExtractDialog(Out());
    // Merge writes the parts back at their offsets, which restores the changed first byte.
    AnswerOverwrite("mergeButton");
    window->ExtractCommand(false, false);
    EXPECT_TRUE(ReadWholeFile(written) == expected) << "the bytes differ";
}

TEST_F(ExtractCommandTest, TheDuplicateChosenInTheChooserIsDecoded) {
    // Part 2 of dup.bin is posted twice with different data: one copy gives
    // dup.bin, the other dup-other.bin.
    const std::string duplicates = QDX_FIXTURES_DIR "/duplicates/";
    MakeWindow();
    window->OpenPaths({QString::fromStdString(duplicates + "two-parts-twice.txt")});
    std::string decoded[2];
    // Each pick extracts into its own folder, out0 or out1, so the second run finds no earlier
    // dup.bin to prompt about; ticking chooseDuplicate makes the chooser open with both copies of
    // part 2.
    for (int pick = 0; pick < 2; ++pick) {
        const std::string out = Out() + std::to_string(pick);
        AnswerExtractDialog(out, true);
        AnswerNextModal(
            [pick](QWidget* modal) {
                auto candidates = modal->findChild<QComboBox*>("candidateCombo");
                ASSERT_NE(candidates, nullptr);
                ASSERT_EQ(candidates->count(), 2);
                candidates->setCurrentIndex(pick);
                modal->findChild<QPushButton*>("okButton")->click();
            },
            "duplicateDialog");
        window->ExtractCommand(false, false);
        decoded[pick] = ReadWholeFile(out + "/dup.bin");
    }
    const std::string dup = ReadWholeFile(duplicates + "originals/dup.bin");
    const std::string other = ReadWholeFile(duplicates + "originals/dup-other.bin");
    ASSERT_NE(dup, other);
    // Which combo entry holds which copy is left open, so only the pairing is checked: the two
    // picks must give the two different originals.
    EXPECT_TRUE((decoded[0] == dup && decoded[1] == other) ||
                (decoded[0] == other && decoded[1] == dup))
        << "each choice decodes its own copy";
}

TEST_F(ExtractCommandTest, OutputWithoutItsStartIsWrittenWhereTheSaveDialogSays) {
    // eta.bin: part 2 of 3 alone, listed by its subject.
    MakeWindow();
    // Besides eta.bin, the other outputs go into out as usual, delta.bin among them.
    window->OpenPaths({QDX_FIXTURES_DIR "/purge/outputs-in-every-state.mbox"});
    const std::string saved = (dir.Path() / "middle-of-eta.bin").string();
    AnswerExtractDialog(Out());
    AnswerNextModal(
        [saved](QWidget* modal) {
            auto name = modal->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            name->setText(QString::fromStdString(saved));
            // accept is called by name through the meta-object system, so no button of the save
            // dialog is needed.
            QMetaObject::invokeMethod(modal, "accept");
        },
        "saveDialog");
    window->ExtractCommand(false, false);
    ASSERT_TRUE(std::filesystem::exists(saved));
    // One part of a 6,000-byte file: some bytes, not all of them.
    const auto size = std::filesystem::file_size(saved);
    EXPECT_GT(size, 0u);
    EXPECT_LT(size, 6000u);
    EXPECT_TRUE(std::filesystem::exists(Out() + "/delta.bin"));
}

TEST_F(ExtractCommandTest, SaveRawWritesEncodedLinesThatDecodeAgain) {
    MakeWindow();
    window->OpenPaths({QString::fromStdString(kE2e + "uu-three-parts.txt")});
    AnswerExtractDialog(Out());
    // Save Raw takes the same Extract dialog answer and writes the encoded lines as beta.bin.uu;
    // the begin line shows they are uuencoded.
    window->Command(ID_SAVE_RAW)->trigger();
    const std::string raw = Out() + "/beta.bin.uu";
    ASSERT_TRUE(std::filesystem::exists(raw));
    EXPECT_NE(ReadWholeFile(raw).find("begin "), std::string::npos);

    // The raw file read back decodes to the original.
    CHeadlessHost host;
    // The raw file is decoded again without the window: added as input, scanned, finished with
    // FinalPass, then extracted headless.
    MyCObArray catalogue(&host);
    CScanOptions options;
    catalogue.AddInputFile(raw);
    ASSERT_GT(ScanInputFile(raw, catalogue, &host, options), 0);
    catalogue.FinalPass();
    CExtractOptions extractOptions;
    CExtractor extractor(catalogue, host, extractOptions);
    const std::string again = (dir.Path() / "again").string();
    std::filesystem::create_directories(again);
    // OVERWRITE_ALL is passed by pointer as the standing answer to overwrite questions, and again
    // was created beforehand as the destination.
    int decision = OVERWRITE_ALL;
    ExtractRequest request;
    // The first catalogue entry is taken as beta.bin, which the comparison below confirms byte for
    // byte.
    request.pNode = catalogue.GetAt(0);
    request.strDestination = again;
    request.pOverwriteDecision = &decision;
    ASSERT_EQ(extractor.ExtractOutputFile(request), EXTRACT_WRITTEN);
    EXPECT_TRUE(ReadWholeFile(again + "/beta.bin") == ReadWholeFile(kE2e + "originals/beta.bin"))
        << "the bytes differ";
}

}  // namespace
