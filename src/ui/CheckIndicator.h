#pragma once
// A small yes-or-no sign: a check mark when checked, a cross when not,
// drawn in the palette's text colour. Its state is the property "checked".

#include <QWidget>

class CCheckIndicator : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool checked READ IsChecked WRITE SetChecked)

  public:
    explicit CCheckIndicator(QWidget* parent = nullptr);

    bool IsChecked() const { return m_bChecked; }
    void SetChecked(bool checked);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool m_bChecked = false;
};
