/*
 * Builds the Rename dialog with a From and a To box and checks the new name when OK is pressed. In
 * SINGLE mode From is read-only and accept runs the typed name through CleanName, keeping the
 * dialog open until the two agree; WILDCARD mode takes both boxes as typed. The caller reads From
 * and To after acceptance.
 */
#include "ui/RenameDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/HelpTopics.h"
#include "core/MessageIds.h"
#include "core/StringTable.h"
#include "core/catalogue/Naming.h"
#include "ui/HelpPages.h"

namespace {}  // namespace

CRenameDialog::CRenameDialog(QWidget* parent, const QString& name, Mode mode,
                             const CCatalogueSettings& settings)
    : QDialog(parent), m_eMode(mode), m_settings(settings) {
    setObjectName("renameDialog");
    // A single rename has a fixed title; wildcard mode takes its caption from the string table.
    setWindowTitle(mode == WILDCARD ? QString::fromUtf8(LoadString(MSG_WILDCARD_CAPTION))
                                    : QString("Rename"));

    m_pFrom = new QLineEdit(name, this);
    m_pFrom->setObjectName("fromEdit");
    m_pFrom->setReadOnly(mode == SINGLE);
    m_pTo = new QLineEdit(name, this);
    m_pTo->setObjectName("toEdit");
    // Long names stay readable.
    const int width = fontMetrics().averageCharWidth() * 48;
    m_pFrom->setMinimumWidth(width);
    m_pTo->setMinimumWidth(width);

    auto fromLabel = new QLabel("&From:", this);
    fromLabel->setObjectName("fromLabel");
    fromLabel->setBuddy(m_pFrom);
    auto toLabel = new QLabel("&To:", this);
    toLabel->setObjectName("toLabel");
    toLabel->setBuddy(m_pTo);

    auto buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName("renameButtons");
    buttons->button(QDialogButtonBox::Ok)->setObjectName("okButton");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("cancelButton");
    connect(buttons, &QDialogButtonBox::accepted, this, &CRenameDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CRenameDialog::reject);

    auto form = new QFormLayout;
    form->addRow(fromLabel, m_pFrom);
    form->addRow(toLabel, m_pTo);
    auto layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // The dialog keeps the size its layout asks for and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Focus and selection on To, so typing replaces the whole suggested name.
    m_pTo->setFocus();
    m_pTo->selectAll();
}

QString CRenameDialog::From() const {
    return m_pFrom->text();
}

QString CRenameDialog::To() const {
    return m_pTo->text();
}

void CRenameDialog::accept() {
    if (m_eMode == SINGLE) {
        const std::string typed = m_pTo->text().toStdString();
        // CleanName with both flags off and the catalogue naming settings; any change means the
        // typed name was not legal.
        const std::string cleaned = CleanName(typed, false, false, m_settings);
        if (cleaned != typed) {
            // The legal name goes back into the box to be looked at; when
            // nothing legal remains, the name it had.
            m_pTo->setText(cleaned.empty() ? m_pFrom->text() : QString::fromStdString(cleaned));
            QApplication::beep();
            m_pTo->setFocus();
            // Returning without the base accept leaves the dialog open.
            return;
        }
    }
    QDialog::accept();
}

void CRenameDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        // F1 opens the rename help page and is not passed on to QDialog.
        ShowHelpContext(this, HELP_CONTEXT_RENAME);
        return;
    }
    QDialog::keyPressEvent(event);
}
