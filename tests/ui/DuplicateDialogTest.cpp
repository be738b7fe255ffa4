// The choice of a duplicate part: the candidates in order (the part, then
// its chain), each one's details when it is selected, OK returning the one
// selected and Abort returning nothing.

#include "ui/DuplicateDialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/catalogue/FInfo.h"
#include "ui/support/ModalAnswer.h"

namespace {

// One duplicate record: the fields up to endLine fill a CFInfo, and the rest are what the dialog
// should show for it.
struct CCandidate {
    std::string subject;
    std::string fullSubject;
    std::string fileName;
    std::string inputFile;
    int dataType;
    int starts;
    int ends;
    int startLine;
    int endLine;
    // What the dialog shows.
    QString entry;
    // Equals fullSubject when it is set and subject otherwise, as the second candidate with an
    // empty fullSubject shows; the combo entry prefixes the 1-based position and a dash.
    QString shownSubject;
    // typeShown follows dataType (2 is shown, 0 is not), startShown follows starts and endShown
    // follows ends.
    bool typeShown;
    bool startShown;
    bool endShown;
    // The line count is endLine minus startLine: 520 - 120 = 400, 410 - 7 = 403 and 3398 - 3001 =
    // 397.
    QString lines;
};

// Part 3 of 7, found three times.
const std::vector<CCandidate> kCandidates = {
    {"pics.zip", "pics.zip (3/7) [holiday <b>2024</b>]", "pics.zip", "/news/a.txt", 2, 0, 0, 120,
     520, "1 - pics.zip (3/7) [holiday <b>2024</b>]", "pics.zip (3/7) [holiday <b>2024</b>]", true,
     false, false, "400"},
    {"pics.zip (3/7)", "", "pics.zip", "/news/b \xC3\xA9t\xC3\xA9.txt", 0, 1, 0, 7, 410,
     "2 - pics.zip (3/7)", "pics.zip (3/7)", false, true, false, "403"},
    {"pics.zip", "pics.zip (3/7) repost", "pics-1.zip", "/news/c.txt", 2, 1, 1, 3001, 3398,
     "3 - pics.zip (3/7) repost", "pics.zip (3/7) repost", true, true, true, "397"},
};

// The candidates as records: the first owns the chain of the others.
std::unique_ptr<CFInfo> MakeRecords() {
    // Each record is made with new and all are part 3 of 7, which is why every candidate shows the
    // same part label.
    std::vector<CFInfo*> records;
    for (const CCandidate& c : kCandidates) {
        auto* r = new CFInfo;
        r->m_strSubject = c.subject;
        r->m_strFullSubject = c.fullSubject;
        r->m_strFileName = c.fileName;
        r->SetInputFile(c.inputFile);
        r->m_nDataType = c.dataType;
        r->m_nStarts = c.starts;
        r->m_nEnds = c.ends;
        r->m_nStartLine = c.startLine;
        r->m_nEndLine = c.endLine;
        r->m_nPart = 3;
        r->m_nTotal = 7;
        records.push_back(r);
    }
    // Links each record to the next through m_pNextDup, so the chain order is the table order.
    for (size_t i = 0; i + 1 < records.size(); ++i) records[i]->m_pNextDup = records[i + 1];
    return std::unique_ptr<CFInfo>(records.front());
}

// Steps n links along m_pNextDup and stops early at a null link, so n equal to the chain's length
// gives nullptr.
CFInfo* Nth(CFInfo* active, size_t n) {
    while (n-- > 0 && active) active = active->m_pNextDup;
    return active;
}

template <class T>
T* Child(QWidget* dialog, const char* name) {
    // A missing child is reported as a failure naming it, and nullptr is returned.
    T* child = dialog->findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// The details the dialog shows now are those of candidate c.
void ExpectShows(QWidget* dialog, const CCandidate& c) {
    EXPECT_EQ(Child<QLineEdit>(dialog, "subjectEdit")->text(), c.shownSubject);
    EXPECT_EQ(Child<QLineEdit>(dialog, "destinationEdit")->text(),
              QString::fromStdString(c.fileName));
    // The source path holds non-ASCII bytes, so it is read as UTF-8 for the comparison.
    EXPECT_EQ(Child<QLineEdit>(dialog, "sourceEdit")->text(), QString::fromUtf8(c.inputFile));
    // The indicators are compared through their checked property, whatever widget class they are.
    EXPECT_EQ(Child<QWidget>(dialog, "typeIndicator")->property("checked").toBool(), c.typeShown);
    EXPECT_EQ(Child<QWidget>(dialog, "startIndicator")->property("checked").toBool(), c.startShown);
    EXPECT_EQ(Child<QWidget>(dialog, "endIndicator")->property("checked").toBool(), c.endShown);
    EXPECT_EQ(Child<QLabel>(dialog, "startLineLabel")->text(), QString::number(c.startLine));
    EXPECT_EQ(Child<QLabel>(dialog, "lineCountLabel")->text(), c.lines);
    EXPECT_EQ(Child<QLabel>(dialog, "partLabel")->text(), "3 of 7");
}

// The combo lists one entry per candidate in chain order, Candidates() holds the very pointers of
// the chain, and the first candidate is selected and shown on opening.
TEST(DuplicateDialogTest, ListsTheCandidatesInOrder) {
    std::unique_ptr<CFInfo> active = MakeRecords();
    CDuplicateDialog dialog(nullptr, active.get());
    EXPECT_EQ(dialog.objectName(), "duplicateDialog");
    EXPECT_EQ(dialog.windowTitle(), "Select part to decode");
    EXPECT_TRUE(dialog.isModal());
    auto* combo = Child<QComboBox>(&dialog, "candidateCombo");
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), static_cast<int>(kCandidates.size()));
    ASSERT_EQ(dialog.Candidates().size(), kCandidates.size());
    for (size_t i = 0; i < kCandidates.size(); ++i) {
        EXPECT_EQ(combo->itemText(static_cast<int>(i)), kCandidates[i].entry);
        EXPECT_EQ(dialog.Candidates()[i], Nth(active.get(), i));
    }
    EXPECT_EQ(combo->currentIndex(), 0);
    ExpectShows(&dialog, kCandidates[0]);
    EXPECT_EQ(Child<QPushButton>(&dialog, "okButton")->text(), "OK");
    EXPECT_EQ(Child<QPushButton>(&dialog, "abortButton")->text(), "Abort");
    // Nothing is chosen before OK.
    EXPECT_EQ(dialog.Chosen(), nullptr);
}

class DuplicateSelectTest : public ::testing::TestWithParam<size_t> {};

// The parameter is the candidate index. If the combo or OK button is missing, the dialog is closed
// instead so the modal loop ends and the test fails rather than hangs.
TEST_P(DuplicateSelectTest, SelectedCandidateIsShownAndOkReturnsIt) {
    const size_t index = GetParam();
    std::unique_ptr<CFInfo> active = MakeRecords();
    bool answered = false;
    AnswerNextModal(
        [&](QWidget* dialog) {
            auto* combo = dialog->findChild<QComboBox*>("candidateCombo");
            if (combo) combo->setCurrentIndex(static_cast<int>(index));
            ExpectShows(dialog, kCandidates[index]);
            // answered proves the callback ran, that is, the dialog opened as a modal under
            // ChooseDuplicateInDialog.
            answered = true;
            if (auto* ok = dialog->findChild<QPushButton*>("okButton"))
                ok->click();
            else
                dialog->close();
        },
        "duplicateDialog");
    CFInfo* chosen = ChooseDuplicateInDialog(nullptr, active.get());
    EXPECT_TRUE(answered);
    EXPECT_EQ(chosen, Nth(active.get(), index));
    // The chain is as it was.
    EXPECT_EQ(Nth(active.get(), kCandidates.size()), nullptr);
    // Null after three steps but not after two: choosing leaves exactly three linked records.
    EXPECT_NE(Nth(active.get(), kCandidates.size() - 1), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Candidates, DuplicateSelectTest, ::testing::Values(0u, 1u, 2u));

// Names one way to abandon the dialog; PrintTo makes gtest print that name instead of the raw
// bytes of the struct.
struct CAbortCase {
    const char* name;
    void (*answer)(QWidget*);
};

void PrintTo(const CAbortCase& c, std::ostream* os) {
    *os << c.name;
}

class DuplicateAbortTest : public ::testing::TestWithParam<CAbortCase> {};

TEST_P(DuplicateAbortTest, ReturnsNothing) {
    std::unique_ptr<CFInfo> active = MakeRecords();
    void (*answer)(QWidget*) = GetParam().answer;
    AnswerNextModal(
        [answer](QWidget* dialog) {
            // A candidate other than the first is selected, then abandoned.
            if (auto* combo = dialog->findChild<QComboBox*>("candidateCombo"))
                combo->setCurrentIndex(1);
            // The second candidate is selected first, so a nullptr result shows a selection alone
            // is not returned once the dialog is abandoned.
            answer(dialog);
        },
        "duplicateDialog");
    EXPECT_EQ(ChooseDuplicateInDialog(nullptr, active.get()), nullptr);
}

// The last argument turns each case's name into the test name suffix, giving AbortButton and
// Escape.
INSTANTIATE_TEST_SUITE_P(
    Ways, DuplicateAbortTest,
    ::testing::Values(CAbortCase{"AbortButton",
                                 [](QWidget* d) {
                                     // Falls back to closing the dialog when the button is
                                     // missing, so the modal loop still ends.
                                     if (auto* b = d->findChild<QPushButton*>("abortButton"))
                                         b->click();
                                     else
                                         d->close();
                                 }},
                      CAbortCase{"Escape", [](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
