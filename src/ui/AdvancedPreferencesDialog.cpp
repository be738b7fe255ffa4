/*
 * Builds the Advanced Preferences dialog from two tables: kBoxes and kExtensionsBox become check
 * boxes through the base class's AddFlagBox, and kDetectionRows becomes a checkable list of file
 * types with their allowed extensions. The extensions box is kept in m_pExtensions because it
 * enables and disables the list. Store writes the flag boxes back through the base's StoreFlags
 * and then each type's tick into m_bDetectTypes. FitColumns runs on every show and resize, so the
 * first column follows the list's width.
 */
#include "ui/AdvancedPreferencesDialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/HelpTopics.h"
#include "core/catalogue/FileTypes.h"
#include "ui/ControlHelp.h"

namespace {

using S = CSettings;

// Each entry gives the box's object name, its label ("&" marks the mnemonic, "&&" shows an
// ampersand), the settings member it stands for, and its help text.
const CFlagBox kBoxes[] = {
    {"oldDragDropCheck", "Use old style &Drag && Drop (non OLE)", &S::m_bOldDragDrop,
     "Output files dragged out of the window are handed over as finished files instead of "
     "being decoded when the drop target asks for them."},
    {"stripPercentCheck", "Expand escaped &URI filename characters (i.e. %20) ",
     &S::m_bStripPercent,
     "Names such as \"my%20file.zip\" become \"my file.zip\": a \"%\" with two hexadecimal "
     "digits stands for the character of that code."},
    {"monitorCheck", "Enable &Monitor Mode by default", &S::m_bAutoMonitor,
     "Every new input file is watched for growth, as a double click on it does."},
    {"crlfCheck", "Extract QP Text with P&C End of Line (CR/LF)", &S::m_bEOLConversion,
     "Decoded quoted-printable text ends its lines with CR LF. Off, text keeps the line ends "
     "the sender wrote."},
    {"streamCloseCheck", "&Close stream decode files between updates", &S::m_bStreamClose,
     "Files written by stream extraction are closed after each update, so other programs can "
     "read them in between."},
    {"streamStartCheck", "&Resume stream decode mode on startup", &S::m_bStreamStart,
     "Stream extraction is switched on again when the program starts, into the same folder."},
};

// Kept apart from kBoxes because its box is the one the type list depends on.
const CFlagBox kExtensionsBox = {
    "extensionsCheck", "Add &File Extensions for Recognized Files", &S::m_bAutoExtensionDetect,
    "Output files whose type is recognised from their data get the extension of that type. The "
    "list below says which types take part."};

enum Column : int { COLUMN_TYPE = 0, COLUMN_EXTENSIONS = 1 };

}  // namespace

CAdvancedPreferencesDialog::CAdvancedPreferencesDialog(QWidget* parent, const CSettings& settings)
    : CPreferencesBase(parent, HELP_CONTEXT_ADVANCED_PREFERENCES) {
    setObjectName("advancedPreferencesDialog");
    setWindowTitle("Advanced Preferences");

    auto boxes = new QVBoxLayout;
    for (const CFlagBox& box : kBoxes) boxes->addWidget(AddFlagBox(box, settings));
    m_pExtensions = AddFlagBox(kExtensionsBox, settings);
    boxes->addWidget(m_pExtensions);

    m_pTypes = new QTreeWidget(this);
    m_pTypes->setObjectName("detectTypesList");
    m_pTypes->setColumnCount(2);
    m_pTypes->setHeaderLabels({"Check to Enable Detection", "Primary/Allowed Extensions"});
    m_pTypes->setRootIsDecorated(false);
    m_pTypes->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTypes->setMinimumHeight(220);
    SetControlHelp(m_pTypes,
                   "A ticked type is recognised from the data, and its files get its extension "
                   "unless they carry one of the allowed ones (# stands for a digit).");
    // One row per detection row; the type number goes into the UserRole data, so Store finds the
    // right m_bDetectTypes entry from the item itself, not from its position.
    for (const CDetectionRow& row : kDetectionRows) {
        auto item = new QTreeWidgetItem(m_pTypes);
        item->setText(COLUMN_TYPE, QString::fromStdString(DetectionRowLabel(row)));
        item->setText(COLUMN_EXTENSIONS, QString::fromStdString(DetectionRowExtensions(row)));
        item->setData(COLUMN_TYPE, Qt::UserRole, row.nType);
        // A row shows a tick box only with this flag and a check state set.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(COLUMN_TYPE, settings.m_bDetectTypes[static_cast<size_t>(row.nType)]
                                             ? Qt::Checked
                                             : Qt::Unchecked);
    }
    auto listLabel = new QLabel("File &types to detect && allowed extensions", this);
    listLabel->setObjectName("detectTypesLabel");
    // The "&t" mnemonic of the label moves focus to the list.
    listLabel->setBuddy(m_pTypes);
    // The list follows the box at once; its ticks stay as they are.
    m_pTypes->setEnabled(m_pExtensions->isChecked());
    // The list is enabled and disabled together with the box from here on.
    connect(m_pExtensions, &QCheckBox::toggled, m_pTypes, &QWidget::setEnabled);

    auto ok = new QPushButton("OK", this);
    ok->setObjectName("okButton");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CAdvancedPreferencesDialog::accept);
    auto cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("cancelButton");
    // Without this, Cancel would become the default while it has focus; Enter stays on OK.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &CAdvancedPreferencesDialog::reject);
    auto buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addSpacing(6);
    layout->addWidget(listLabel);
    layout->addWidget(m_pTypes, 1);
    layout->addLayout(buttons);
    // Opens larger than the layout needs, by 80 pixels across and 120 down, so the list shows more
    // rows; the user can still resize.
    resize(sizeHint().width() + 80, sizeHint().height() + 120);
}

void CAdvancedPreferencesDialog::Store(CSettings& settings) const {
    StoreFlags(settings);
    // Every row is read, including those of a disabled list.
    for (int i = 0; i < m_pTypes->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_pTypes->topLevelItem(i);
        const int type = item->data(COLUMN_TYPE, Qt::UserRole).toInt();
        settings.m_bDetectTypes[static_cast<size_t>(type)] =
            item->checkState(COLUMN_TYPE) == Qt::Checked;
    }
}

// The first column takes half the list less two scroll-bar widths.
void CAdvancedPreferencesDialog::FitColumns() {
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // For example, a list 500 pixels wide with 16-pixel scroll bars gives 250 - 32 = 218 pixels.
    m_pTypes->setColumnWidth(COLUMN_TYPE, m_pTypes->width() / 2 - 2 * scrollBar);
}

void CAdvancedPreferencesDialog::resizeEvent(QResizeEvent* event) {
    CPreferencesBase::resizeEvent(event);
    FitColumns();
}

void CAdvancedPreferencesDialog::showEvent(QShowEvent* event) {
    CPreferencesBase::showEvent(event);
    // The list may have its final width only once the dialog is shown, so the columns are fitted
    // here as well as on resize.
    FitColumns();
}
