#pragma once
// The About box: the program's icon, its version, what it does, links to
// the help on support and on updates, and the licence and disclaimer. A
// double click on the icon opens the help on the box.

#include <QDialog>

class CHyperLink;
class QLabel;

class CAboutDialog : public QDialog {
    Q_OBJECT

  public:
    explicit CAboutDialog(QWidget* parent);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QLabel* m_pIcon = nullptr;
};
