/*
 * Builds the modal dialog that lists a part and its chained duplicates in a combo box and shows
 * the details of the one selected. The constructor collects the candidates by following m_pNextDup
 * from active and numbers their subjects in the combo. It lays out read-only fields and check
 * indicators and ties the combo's index change to ShowCandidate, which refills every field.
 * ChooseDuplicateInDialog runs the dialog and, after OK, returns the candidate at the combo's
 * index through Chosen.
 */
#include "ui/DuplicateDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <string>

#include "core/catalogue/FInfo.h"
#include "core/catalogue/FileTypes.h"
#include "ui/CheckIndicator.h"

namespace {

QString SubjectOf(const CFInfo& part) {
    // The full subject is used when present; the short one stands in when it is empty.
    return QString::fromUtf8(part.m_strFullSubject.empty() ? part.m_strSubject
                                                           : part.m_strFullSubject);
}

QLineEdit* ReadOnlyEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    return edit;
}

QLabel* Caption(QWidget* parent, const QString& text, const char* name, QWidget* buddy = nullptr) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    if (buddy) label->setBuddy(buddy);
    return label;
}

}  // namespace

CDuplicateDialog::CDuplicateDialog(QWidget* parent, CFInfo* active) : QDialog(parent) {
    setObjectName("duplicateDialog");
    setWindowTitle("Select part to decode");
    setModal(true);
    // Only pointers are kept, so the CFInfo objects must outlive the dialog. The walk stops at the
    // first null m_pNextDup, and a null active gives no candidates.
    for (CFInfo* copy = active; copy; copy = copy->m_pNextDup) m_aCandidates.push_back(copy);

    m_pCombo = new QComboBox(this);
    m_pCombo->setObjectName("candidateCombo");
    for (size_t i = 0; i < m_aCandidates.size(); ++i)
        m_pCombo->addItem(QString("%1 - %2").arg(i + 1).arg(SubjectOf(*m_aCandidates[i])));

    m_pSubject = ReadOnlyEdit(this, "subjectEdit");
    m_pDestination = ReadOnlyEdit(this, "destinationEdit");
    m_pSource = ReadOnlyEdit(this, "sourceEdit");
    m_pType = new CCheckIndicator(this);
    m_pType->setObjectName("typeIndicator");
    m_pStart = new CCheckIndicator(this);
    m_pStart->setObjectName("startIndicator");
    m_pEnd = new CCheckIndicator(this);
    m_pEnd->setObjectName("endIndicator");
    m_pStartLine = new QLabel(this);
    m_pStartLine->setObjectName("startLineLabel");
    m_pLineCount = new QLabel(this);
    m_pLineCount->setObjectName("lineCountLabel");
    m_pPart = new QLabel(this);
    m_pPart->setObjectName("partLabel");

    m_pOk = new QPushButton("OK", this);
    m_pOk->setObjectName("okButton");
    m_pOk->setDefault(true);
    m_pAbort = new QPushButton("Abort", this);
    m_pAbort->setObjectName("abortButton");
    // With auto-default off, focusing Abort does not make it take Enter, which stays with OK.
    m_pAbort->setAutoDefault(false);

    auto* fields = new QGridLayout;
    fields->setObjectName("fieldsLayout");
    fields->addWidget(Caption(this, "Subject:", "subjectCaption", m_pSubject), 0, 0);
    fields->addWidget(m_pSubject, 0, 1);
    fields->addWidget(Caption(this, "Destination Filename:", "destinationCaption", m_pDestination),
                      1, 0);
    fields->addWidget(m_pDestination, 1, 1);
    fields->addWidget(Caption(this, "Source Filename:", "sourceCaption", m_pSource), 2, 0);
    fields->addWidget(m_pSource, 2, 1);
    fields->setColumnStretch(1, 1);

    auto* found = new QGridLayout;
    found->setObjectName("foundLayout");
    found->addWidget(Caption(this, "Recognized type?", "typeCaption"), 0, 0);
    found->addWidget(m_pType, 0, 1);
    found->addWidget(Caption(this, "Found Start?", "startCaption"), 1, 0);
    found->addWidget(m_pStart, 1, 1);
    found->addWidget(Caption(this, "Found End?", "endCaption"), 2, 0);
    found->addWidget(m_pEnd, 2, 1);
    found->addWidget(Caption(this, "Part Starting Line#:", "startLineCaption"), 0, 3);
    found->addWidget(m_pStartLine, 0, 4);
    found->addWidget(Caption(this, "Number of lines:", "lineCountCaption"), 1, 3);
    found->addWidget(m_pLineCount, 1, 4);
    found->addWidget(Caption(this, "Part #:", "partCaption"), 2, 3);
    found->addWidget(m_pPart, 2, 4);
    // Column 2 stays empty, a gap of at least 24 pixels between the two label-value pairs. Column
    // 5 takes the spare width, so the pairs stay at the left.
    found->setColumnMinimumWidth(2, 24);
    found->setColumnStretch(5, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setObjectName("buttonRow");
    buttons->addStretch(1);
    buttons->addWidget(m_pOk);
    buttons->addWidget(m_pAbort);

    auto* layout = new QVBoxLayout(this);
    layout->setObjectName("duplicateLayout");
    layout->addWidget(Caption(this, "Part Candidates:", "candidateCaption", m_pCombo));
    layout->addWidget(m_pCombo);
    layout->addLayout(fields);
    layout->addLayout(found);
    layout->addLayout(buttons);

    connect(m_pCombo, &QComboBox::currentIndexChanged, this, &CDuplicateDialog::ShowCandidate);
    connect(m_pOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_pAbort, &QPushButton::clicked, this, &QDialog::reject);

    // The width is the layout's hint but at least 520 pixels, so long paths have room.
    resize(std::max(sizeHint().width(), 520), sizeHint().height());
    // The signal fires only on later changes, so the first candidate is shown by this direct call.
    // With no candidates the index is -1 and nothing is filled.
    ShowCandidate(m_pCombo->currentIndex());
}

CFInfo* CDuplicateDialog::Chosen() const {
    const int index = m_pCombo->currentIndex();
    // Checking result() makes a rejected or still-open dialog give nullptr, even though the combo
    // has a selection.
    if (result() != QDialog::Accepted || index < 0) return nullptr;
    return m_aCandidates[static_cast<size_t>(index)];
}

void CDuplicateDialog::ShowCandidate(int index) {
    // Guards against the -1 the combo sends when it is empty or cleared.
    if (index < 0 || static_cast<size_t>(index) >= m_aCandidates.size()) return;
    const CFInfo& part = *m_aCandidates[static_cast<size_t>(index)];
    m_pSubject->setText(SubjectOf(part));
    m_pDestination->setText(QString::fromUtf8(part.m_strFileName));
    m_pSource->setText(QString::fromUtf8(part.InputFile()));
    m_pType->SetChecked(part.m_nDataType != TYPE_UNKNOWN);
    m_pStart->SetChecked(part.m_nStarts > 0);
    m_pEnd->SetChecked(part.m_nEnds > 0);
    m_pStartLine->setText(QString::number(part.m_nStartLine));
    m_pLineCount->setText(QString::number(part.m_nEndLine - part.m_nStartLine));
    // For example "2 of 5", from the part number and the total.
    m_pPart->setText(QString("%1 of %2").arg(part.m_nPart).arg(part.m_nTotal));
    // Long paths and subjects show their start.
    for (QLineEdit* edit : {m_pSubject, m_pDestination, m_pSource}) edit->setCursorPosition(0);
}

CFInfo* ChooseDuplicateInDialog(QWidget* parent, CFInfo* active) {
    // A null part opens no dialog.
    if (!active) return nullptr;
    CDuplicateDialog dialog(parent, active);
    // exec blocks until the dialog closes. Abort, Escape or closing the window all count as not
    // accepted.
    if (dialog.exec() != QDialog::Accepted) return nullptr;
    return dialog.Chosen();
}
