#pragma once
// A text that opens its target when clicked: a web address, a "mailto:"
// address or a local file. It is drawn underlined in the link colour, in the
// visited colour once it was opened, and in the hover colour while the
// mouse is over it; the hand cursor shows, and the tooltip names the target.
// When the target cannot be opened the control beeps and says why.

#include <QColor>
#include <QLabel>
#include <QString>

class CHyperLink : public QLabel {
    Q_OBJECT

  public:
    // An empty target takes the text; an empty text takes the target.
    CHyperLink(const QString& text, const QString& target, QWidget* parent = nullptr);

    QString Target() const { return m_strTarget; }
    void SetTarget(const QString& target);
    void SetColours(const QColor& normal, const QColor& visited, const QColor& hover);
    bool IsVisited() const { return m_bVisited; }
    bool IsHovered() const { return m_bHover; }
    // The colour the text is drawn in now.
    QColor TextColour() const;

    // Opens the target as a click does; false when it could not be opened
    // (the user has been told).
    bool Open();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    void Restyle();

    QString m_strTarget;
    QColor m_normal;
    QColor m_visited;
    QColor m_hover;
    bool m_bVisited = false;
    bool m_bHover = false;
};

// The reason shown after "Unable to open hyperlink:" for an opening that
// failed with the code (2: file not found, 31: no application for it, ...).
QString HyperLinkFailureText(int code);
