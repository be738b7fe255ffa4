/*
 * Shows one check box per file extension the program can be made to open, in kAssociationBoxOrder,
 * ticked from the associations read from the desktop. The group is disabled when the program's
 * desktop entry file is missing. Apply hands the old and new ticks to ApplyAssociations, shows its
 * warnings through TellUser, and rereads the current associations.
 */
#include "ui/AssociationBoxes.h"

#include <unistd.h>
#include <QCheckBox>
#include <QHBoxLayout>
#include <optional>

#include "app/AssociationTable.h"
#include "app/DesktopPaths.h"
#include "ui/ControlHelp.h"
#include "ui/Prompt.h"

namespace {

bool IsRegistered(const std::optional<CDesktopPaths>& paths) {
    // False when no paths were found or the desktop entry file does not exist.
    return paths && ::access(paths->DesktopEntry().c_str(), F_OK) == 0;
}

QString BoxName(const CAssociatedExtension& extension) {
    // Drops the extension's first character, so ".abc" gives "assocabcCheck".
    return QString("assoc%1Check").arg(QString(extension.pszExtension).mid(1));
}

}  // namespace

CAssociationBoxes::CAssociationBoxes(QWidget* parent, const AssociationPrefs& prefs,
                                     CSettingsFile file)
    : QGroupBox("Open with QDXWin", parent), m_prefs(prefs), m_file(std::move(file)) {
    setObjectName("associationGroup");
    const std::optional<CDesktopPaths> paths = LocateDesktopPaths();
    // Without paths, m_current keeps its default values.
    if (paths) m_current = ReadAssociations(*paths);
    auto layout = new QHBoxLayout(this);
    for (std::size_t index : kAssociationBoxOrder) {
        const CAssociatedExtension& extension = kAssociatedExtensions[index];
        auto box = new QCheckBox(extension.pszLabel, this);
        box->setObjectName(BoxName(extension));
        box->setChecked(m_current[index]);
        SetControlHelp(box, QString("Makes QDXWin the program that opens %1 files. Cleared, "
                                    "the program that opened them before does again.")
                                .arg(extension.pszExtension));
        layout->addWidget(box);
        // Stored by table index, not by display order, so Apply's loop lines up with m_current.
        m_aBoxes[index] = box;
    }
    layout->addStretch(1);
    if (!IsRegistered(paths)) {
        setEnabled(false);
        setToolTip("This copy of the program is not registered with the desktop.");
    }
}

void CAssociationBoxes::Apply() {
    const std::optional<CDesktopPaths> paths = LocateDesktopPaths();
    // A disabled group changes nothing.
    if (!paths || !isEnabled()) return;
    CAssociationChange change;
    change.current = m_current;
    for (std::size_t i = 0; i < kAssociationCount; ++i) change.ticked[i] = m_aBoxes[i]->isChecked();
    QWidget* over = parentWidget();
    ApplyAssociations(*paths, change, m_prefs, m_file, [over](const std::string& text) {
        TellUser(over, QString::fromStdString(text), QMessageBox::Warning, true);
    });
    // The next Apply compares with what the desktop now holds.
    m_current = ReadAssociations(*paths);
}
