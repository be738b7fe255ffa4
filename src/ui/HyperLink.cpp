/*
 * Implements the clickable link label and the texts of its failure messages. The label keeps a
 * target apart from its shown text; Open turns the target into a URL, picks a failure code from
 * the kFailures table when the file is missing or the desktop refuses the URL, and marks the link
 * visited on success. The hover and visited flags decide TextColour, and Restyle writes that
 * colour into the label's palette after each change to them.
 */
#include "ui/HyperLink.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMouseEvent>
#include <QUrl>

#include "ui/Prompt.h"

namespace {

// Why an opening failed, by the code the desktop's "open" action gives.
constexpr struct {
    int nCode;
    const char* pszText;
} kFailures[] = {
    {0, "The operating system is out\nof memory or resources."},
    {2, "The specified file was not found."},
    {3, "The specified path was not found."},
    {5, "The operating system denied\naccess to the specified file."},
    {8, "There was not enough memory to complete the operation."},
    {11, "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."},
    {26, "A sharing violation occurred. "},
    {27, "The filename association is\nincomplete or invalid."},
    {28, "The DDE transaction could not\nbe completed because the request timed out."},
    {29, "The DDE transaction failed."},
    {30,
     "The DDE transaction could not\nbe completed because other DDE transactions\nwere being "
     "processed."},
    {31, "There is no application associated\nwith the given filename extension."},
    {32, "The specified dynamic-link library was not found."},
};

// The two codes Open can report; both have entries in kFailures.
constexpr int kFileNotFound = 2;
constexpr int kNoApplication = 31;

QUrl UrlOf(const QString& target) {
    // A path starting with "/" is taken as a local file; anything else, such as "mailto:x" or a
    // web address, is parsed leniently as a URL.
    if (target.startsWith('/')) return QUrl::fromLocalFile(target);
    return QUrl(target, QUrl::TolerantMode);
}

}  // namespace

QString HyperLinkFailureText(int code) {
    for (const auto& failure : kFailures)
        if (failure.nCode == code) return failure.pszText;
    // A code not in the table, such as 99, gives "Unknown Error (99) occurred.".
    return QString("Unknown Error (%1) occurred.").arg(code);
}

// Text and target fall back on each other, so text "a" with an empty target shows "a" and opens
// "a". The three colours start from the palette's link, visited-link and highlight colours.
CHyperLink::CHyperLink(const QString& text, const QString& target, QWidget* parent)
    : QLabel(text.isEmpty() ? target : text, parent),
      m_strTarget(target.isEmpty() ? text : target),
      m_normal(palette().color(QPalette::Link)),
      m_visited(palette().color(QPalette::LinkVisited)),
      m_hover(palette().color(QPalette::Highlight)) {
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setCursor(Qt::PointingHandCursor);
    setToolTip(m_strTarget);
    // Plain text keeps the label from reading the shown text as markup.
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Applies the normal colour before the first paint.
    Restyle();
}

void CHyperLink::SetTarget(const QString& target) {
    m_strTarget = target;
    setToolTip(target);
}

void CHyperLink::SetColours(const QColor& normal, const QColor& visited, const QColor& hover) {
    m_normal = normal;
    m_visited = visited;
    m_hover = hover;
    Restyle();
}

QColor CHyperLink::TextColour() const {
    if (m_bHover) return m_hover;
    return m_bVisited ? m_visited : m_normal;
}

bool CHyperLink::Open() {
    const QUrl url = UrlOf(m_strTarget);
    int failure = -1;
    // A local file that does not exist is reported as not found before the desktop is asked; an
    // invalid URL, or one the desktop will not open, is reported as having no application.
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile()))
        failure = kFileNotFound;
    else if (!url.isValid() || !QDesktopServices::openUrl(url))
        failure = kNoApplication;
    // A failed opening leaves m_bVisited as it was, so the colour does not change.
    if (failure >= 0) {
        TellUser(this, "Unable to open hyperlink:\n\n" + HyperLinkFailureText(failure),
                 QMessageBox::Warning, true);
        return false;
    }
    m_bVisited = true;
    Restyle();
    return true;
}

void CHyperLink::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // Opens only when the left button is released inside the label, so pressing and then dragging
    // off the label does not open it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) Open();
}

void CHyperLink::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    // Hover wins over visited in TextColour, so entering repaints in the hover colour and leaving
    // brings back the visited or normal one.
    m_bHover = true;
    Restyle();
}

void CHyperLink::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    m_bHover = false;
    Restyle();
}

void CHyperLink::Restyle() {
    QPalette colours = palette();
    // WindowText is the colour a QLabel draws its text in; the palette is changed on a copy and
    // set back, because palette() returns a const reference.
    colours.setColor(QPalette::WindowText, TextColour());
    setPalette(colours);
}
