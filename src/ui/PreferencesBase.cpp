/*
 * Binds check boxes to bool members of CSettings through member pointers. AddFlagBox ticks a box
 * from the settings and records the pair, and StoreFlags later writes every recorded box back, in
 * the order the boxes were added.
 */
#include "ui/PreferencesBase.h"

#include <QCheckBox>
#include <QKeyEvent>

#include "app/Settings.h"
#include "ui/ControlHelp.h"
#include "ui/HelpPages.h"

CPreferencesBase::CPreferencesBase(QWidget* parent, int helpContext)
    : QDialog(parent), m_nHelpContext(helpContext) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, true);
}

QCheckBox* CPreferencesBase::AddFlagBox(const CFlagBox& box, const CSettings& settings) {
    auto check = new QCheckBox(box.pszLabel, this);
    check->setObjectName(box.pszObjectName);
    // The member pointer selects which flag of the passed settings gives the tick.
    check->setChecked(settings.*box.pFlag);
    SetControlHelp(check, box.pszHelp);
    m_aBoxes.emplace_back(check, box.pFlag);
    return check;
}

void CPreferencesBase::StoreFlags(CSettings& settings) const {
    for (const auto& [check, flag] : m_aBoxes) settings.*flag = check->isChecked();
}

void CPreferencesBase::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        ShowHelpContext(this, m_nHelpContext);
        return;
    }
    // Any other key, Escape and Enter included, keeps QDialog's handling.
    QDialog::keyPressEvent(event);
}
