#pragma once
// The Rename dialog: "From" shows the output's name and "To" takes the new
// one, which must be a legal file name: OK puts the cleaned name back into
// "To" with a beep instead of closing when the typed one was not. In
// wildcard mode (several outputs) both boxes show a pattern, "From" can be
// edited too, and nothing is cleaned.

#include <QDialog>

#include "core/catalogue/CatalogueSettings.h"

class QLineEdit;

class CRenameDialog : public QDialog {
    Q_OBJECT

  public:
    enum Mode { SINGLE, WILDCARD };

    // name: the output's name, or the pattern of several in wildcard mode.
    CRenameDialog(QWidget* parent, const QString& name, Mode mode,
                  const CCatalogueSettings& settings);

    QString From() const;
    QString To() const;

    void accept() override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    Mode m_eMode;
    CCatalogueSettings m_settings;
    QLineEdit* m_pFrom = nullptr;
    QLineEdit* m_pTo = nullptr;
};
