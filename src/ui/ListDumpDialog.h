#pragma once
// The catalogue dump window (Shift+F12): the whole catalogue as text, every
// node with its counts and every part record with its inactive duplicates,
// for finding out why two postings did not join. Modal and sizeable; its
// rectangle is kept in section "DumpWindow".

#include <QDialog>

#include "app/SettingsFile.h"

class CSettings;
class MyCObArray;
class QPlainTextEdit;

class CListDumpDialog : public QDialog {
    Q_OBJECT

  public:
    // Reads the catalogue once, now.
    CListDumpDialog(QWidget* parent, const MyCObArray& catalogue, CSettings& settings,
                    const CSettingsFile& file);

    QString Text() const;
    // Every way of closing saves the window rectangle first.
    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    CSettings& m_settings;
    CSettingsFile m_file;
    QPlainTextEdit* m_pText = nullptr;
    bool m_bShown = false;
};
