/*
 * Shows each output's name and subject beside the name the subject rules would give it, and lets
 * the rules be changed. Every rule box and edit is connected to Recompute, which reads the
 * controls into a CSubjectNameRules, refills the result column row by row and refits the column
 * widths. Rename stores the rules and accepts, after which the caller takes Results; done saves
 * the window's rectangle on any close, and the first showEvent restores it.
 */
#include "ui/SubjectRenameDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/HelpTopics.h"
#include "app/Settings.h"
#include "app/SubjectRenameSettings.h"
#include "ui/HelpPages.h"
#include "ui/SavedPlacement.h"

namespace {

// Column indexes of the result list, matching the header labels set in the constructor.
enum Column : int { COLUMN_NAME = 0, COLUMN_SUBJECT = 1, COLUMN_RESULT = 2 };

// A label whose mnemonic moves focus to buddy.
QLabel* BuddyLabel(const char* text, const char* name, QWidget* buddy, QWidget* parent) {
    auto label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setBuddy(buddy);
    return label;
}

}  // namespace

CSubjectRenameDialog::CSubjectRenameDialog(QWidget* parent, std::vector<CSubjectRenameItem> items,
                                           CSettings& settings, const CSettingsFile& file,
                                           const CCatalogueSettings& naming)
    : QDialog(parent),
      m_aItems(std::move(items)),
      m_settings(settings),
      m_file(file),
      m_naming(naming) {
    setObjectName("subjectRenameDialog");
    setWindowTitle("Rename from Subject");
    setSizeGripEnabled(true);

    // Initial rule states come from the settings; each control built here triggers Recompute when
    // changed later.
    const CSubjectNameRules rules = SubjectNameRulesFrom(settings);
    m_pAngle = AddRuleBox("Remove text in \"&< >\"", "angleCheck", rules.bAngleBrackets);
    m_pSquare = AddRuleBox("Remove text in \"&[ ]\"", "squareCheck", rules.bSquareBrackets);
    m_pCurly = AddRuleBox("Remove text in \"&{ }\"", "curlyCheck", rules.bCurlyBrackets);
    m_pRound = AddRuleBox("Remove text in \"&( )\"", "roundCheck", rules.bRoundBrackets);
    m_pSpaces = AddRuleBox("Remove multiple spaces", "spacesCheck", rules.bMultipleSpaces);
    m_pFileName = AddRuleBox("Remove &Filename(s)", "removeNameCheck", rules.bRemoveFileName);
    m_pDigits = AddRuleBox("Remove &Trailing Digits", "digitsCheck", rules.bTrailingDigits);
    m_pAppend = AddRuleBox("&Append Filename", "appendNameCheck", rules.bAppendFileName);
    m_pRange = AddRuleEdit(rules.strRange, "rangeEdit");
    m_pChars = AddRuleEdit(rules.strRemoveChars, "charsEdit");
    m_pPattern = AddRuleEdit(rules.strRemovePattern, "patternEdit");
    auto hint = new QLabel("( special chars: #,<>,? )", this);
    hint->setObjectName("patternHint");

    m_pList = new QTreeWidget(this);
    m_pList->setObjectName("resultList");
    m_pList->setColumnCount(3);
    m_pList->setHeaderLabels({"Original filename", "Subject", "Renamed filename"});
    m_pList->setRootIsDecorated(false);
    // No selection: the rows only display.
    m_pList->setSelectionMode(QAbstractItemView::NoSelection);
    m_pList->header()->setStretchLastSection(false);
    m_pList->setMinimumHeight(140);
    // Rows are created in item order, so row i belongs to m_aItems[i]; Recompute and Results rely
    // on that.
    for (const CSubjectRenameItem& item : m_aItems) {
        auto row = new QTreeWidgetItem(m_pList);
        row->setText(COLUMN_NAME, QString::fromStdString(item.strName));
        row->setText(COLUMN_SUBJECT, QString::fromStdString(item.strSubject));
    }
    // The doubled && shows one literal ampersand instead of a mnemonic.
    auto listLabel = BuddyLabel("List of Files, Subjects && Results", "listLabel", m_pList, this);

    auto rename = new QPushButton("Rename", this);
    rename->setObjectName("renameButton");
    // Rename is the default button, so Enter in an edit renames.
    rename->setDefault(true);
    connect(rename, &QPushButton::clicked, this, &CSubjectRenameDialog::accept);
    auto cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("cancelButton");
    connect(cancel, &QPushButton::clicked, this, &CSubjectRenameDialog::reject);

    auto boxes = new QGridLayout;
    QCheckBox* const brackets[] = {m_pAngle, m_pSquare, m_pCurly, m_pRound};
    QCheckBox* const others[] = {m_pSpaces, m_pFileName, m_pDigits, m_pAppend};
    // Four rows: the bracket rules on the left, the other rules on the right.
    for (int row = 0; row < 4; ++row) {
        boxes->addWidget(brackets[row], row, 0);
        boxes->addWidget(others[row], row, 1);
    }
    auto edits = new QGridLayout;
    edits->addWidget(BuddyLabel("&Use Range (1-10,20-):", "rangeLabel", m_pRange, this), 0, 0);
    edits->addWidget(m_pRange, 0, 1);
    edits->addWidget(BuddyLabel("&Other Characters To Remove:", "charsLabel", m_pChars, this), 1,
                     0);
    edits->addWidget(m_pChars, 1, 1);
    edits->addWidget(BuddyLabel("Remove &Pattern:", "patternLabel", m_pPattern, this), 2, 0);
    edits->addWidget(m_pPattern, 2, 1);
    edits->addWidget(hint, 3, 1);
    // The empty fifth row takes spare height, keeping the edits at the top.
    edits->setRowStretch(4, 1);
    auto options = new QHBoxLayout;
    options->addLayout(boxes);
    options->addSpacing(16);
    // The edit column takes spare width; the check boxes keep theirs.
    options->addLayout(edits, 1);

    auto buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(rename);
    buttons->addWidget(cancel);
    buttons->addStretch(1);

    auto layout = new QVBoxLayout(this);
    layout->addLayout(options);
    layout->addWidget(listLabel);
    layout->addWidget(m_pList, 1);
    layout->addLayout(buttons);

    // Fills the result column for the rules as loaded.
    Recompute();
}

QCheckBox* CSubjectRenameDialog::AddRuleBox(const char* text, const char* name, bool checked) {
    auto box = new QCheckBox(text, this);
    box->setObjectName(name);
    box->setChecked(checked);
    // Connected after setChecked, so only later changes recompute.
    connect(box, &QCheckBox::toggled, this, &CSubjectRenameDialog::Recompute);
    return box;
}

QLineEdit* CSubjectRenameDialog::AddRuleEdit(const std::string& text, const char* name) {
    auto edit = new QLineEdit(QString::fromStdString(text), this);
    edit->setObjectName(name);
    // Every keystroke recomputes the whole list.
    connect(edit, &QLineEdit::textChanged, this, &CSubjectRenameDialog::Recompute);
    return edit;
}

// A snapshot of the controls; accept stores this same set.
CSubjectNameRules CSubjectRenameDialog::Rules() const {
    CSubjectNameRules rules;
    rules.bAngleBrackets = m_pAngle->isChecked();
    rules.bSquareBrackets = m_pSquare->isChecked();
    rules.bCurlyBrackets = m_pCurly->isChecked();
    rules.bRoundBrackets = m_pRound->isChecked();
    rules.bMultipleSpaces = m_pSpaces->isChecked();
    rules.bRemoveFileName = m_pFileName->isChecked();
    rules.bTrailingDigits = m_pDigits->isChecked();
    rules.bAppendFileName = m_pAppend->isChecked();
    rules.strRange = m_pRange->text().toStdString();
    rules.strRemoveChars = m_pChars->text().toStdString();
    rules.strRemovePattern = m_pPattern->text().toStdString();
    return rules;
}

// One result per row, in item order; an empty string where the subject was empty.
std::vector<std::string> CSubjectRenameDialog::Results() const {
    std::vector<std::string> results;
    for (int i = 0; i < m_pList->topLevelItemCount(); ++i)
        results.push_back(m_pList->topLevelItem(i)->text(COLUMN_RESULT).toStdString());
    return results;
}

void CSubjectRenameDialog::Recompute() {
    // Recompute runs while the controls are made, before the list is there.
    if (!m_pList) return;
    const CSubjectNameRules rules = Rules();
    for (size_t i = 0; i < m_aItems.size(); ++i) {
        const CSubjectRenameItem& item = m_aItems[i];
        // An output without a subject keeps its name.
        const std::string result =
            item.strSubject.empty() ? std::string()
                                    : SubjectToName(item.strSubject, item.strName, rules, m_naming);
        m_pList->topLevelItem(static_cast<int>(i))
            ->setText(COLUMN_RESULT, QString::fromStdString(result));
    }
    FitColumns();
}

// Each column is as wide as its longest text, and at least as wide as its
// header.
void CSubjectRenameDialog::FitColumns() {
    const QFontMetrics text(m_pList->font());
    const QFontMetrics header(m_pList->header()->font());
    for (int column = 0; column < m_pList->columnCount(); ++column) {
        // Padding of 18 for the header and 12 for cells: a header 100 wide and a longest cell of
        // 120 give 132.
        int width = header.horizontalAdvance(m_pList->headerItem()->text(column)) + 18;
        for (int i = 0; i < m_pList->topLevelItemCount(); ++i)
            width = std::max(width,
                             text.horizontalAdvance(m_pList->topLevelItem(i)->text(column)) + 12);
        // Widths are set directly because the last section does not stretch.
        m_pList->setColumnWidth(column, width);
    }
}

void CSubjectRenameDialog::accept() {
    // Only Rename stores the rules; Cancel leaves the saved rules as they were.
    StoreSubjectNameRules(Rules(), m_settings, m_file);
    QDialog::accept();
}

void CSubjectRenameDialog::done(int result) {
    // Both Rename and Cancel end here, so the rectangle is kept either way, in the settings object
    // and in the file.
    const std::string coordinates = SavedRectOf(this);
    m_settings.m_strSubjectRenameCoordinates = coordinates;
    m_file.WriteString("SubjectRename", "Coordinates", coordinates);
    QDialog::done(result);
}

void CSubjectRenameDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show restores; later ones keep the current geometry.
    if (m_bShown) return;
    m_bShown = true;
    // The laid-out size becomes the least size, which RestoreSavedRect then will not go below.
    setMinimumSize(size());
    RestoreSavedRect(this, m_settings.m_strSubjectRenameCoordinates);
}

void CSubjectRenameDialog::keyPressEvent(QKeyEvent* event) {
    // F1 opens the subject rename help page and is not passed on.
    if (event->key() == Qt::Key_F1) {
        ShowHelpContext(this, HELP_CONTEXT_SUBJECT_RENAME);
        return;
    }
    QDialog::keyPressEvent(event);
}
