/*
 * Builds the About dialog: a row with the program icon, a bold version line and two help links,
 * then the description and the licence text between sunken separators, and an OK button, in a
 * fixed-size layout. Help on the box opens from a double click on the icon, caught by eventFilter,
 * and from F1, caught by keyPressEvent; both open the same help context.
 */
#include "ui/AboutDialog.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/HelpTopics.h"
#include "app/ProgramVersion.h"
#include "ui/HelpPages.h"
#include "ui/HyperLink.h"

namespace {

// Shown word-wrapped between the two separators.
constexpr const char* kDescription =
    "This program extracts binary encoded data from a variety of formats (commonly used in "
    "EMail, Internet News), including MIME, Base64, UU/XXencode, Binhex, Bnews & yEncoding.";

constexpr const char* kLicence =
    "This program is distributed with its source code. You may use, copy and change it;\n"
    "the terms are those of the source distribution it came with.\n"
    "\n"
    "It is provided \"as is\", without warranty of any kind, express or implied.\n"
    "In no event shall the authors be liable for any damage, loss of data\n"
    "or other liability arising from its use.";

// A sunken horizontal rule, named so it can be found among the dialog's children.
QFrame* Separator(QWidget* parent, const char* name) {
    auto line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// The address of a help section, as a link shows and opens it.
QString HelpTarget(const char* anchor) {
    const QUrl url = HelpUrl({"about.html", anchor});
    // When HelpUrl gives no valid URL, the link falls back to a bare relative address, so
    // "support" gives "about.html#support".
    return url.isValid() ? url.toString() : QString("about.html#%1").arg(anchor);
}

}  // namespace

CAboutDialog::CAboutDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("aboutDialog");
    setWindowTitle("About QDX32Win");

    m_pIcon = new QLabel(this);
    m_pIcon->setObjectName("programIcon");
    // The program's icon when it has one, else the style's information sign.
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull()) icon = style()->standardIcon(QStyle::SP_MessageBoxInformation);
    // The icon is drawn at 48 by 48 pixels whatever sizes it offers.
    m_pIcon->setPixmap(icon.pixmap(48, 48));
    m_pIcon->setToolTip("Double-click for help on this box");
    // A QLabel has no double-click signal, so its events pass through this dialog's eventFilter.
    m_pIcon->installEventFilter(this);

    auto version = new QLabel(QString::fromStdString(AboutVersionLine(ProgramVersion())), this);
    version->setObjectName("versionLabel");
    QFont bold = version->font();
    bold.setBold(true);
    version->setFont(bold);

    auto support = new CHyperLink("Help, questions and problems", HelpTarget("support"), this);
    support->setObjectName("supportLink");
    auto update = new CHyperLink("Getting a newer version", HelpTarget("updates"), this);
    update->setObjectName("updateLink");

    auto description = new QLabel(kDescription, this);
    description->setObjectName("descriptionLabel");
    description->setWordWrap(true);
    QFont normal = description->font();
    // Forces normal weight, whatever weight the label takes from its parent.
    normal.setWeight(QFont::Normal);
    description->setFont(normal);

    auto licence = new QLabel(kLicence, this);
    licence->setObjectName("licenceText");
    licence->setAlignment(Qt::AlignCenter);

    auto ok = new QPushButton("&OK", this);
    ok->setObjectName("okButton");
    // As the default button, OK also answers Enter.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto facts = new QVBoxLayout;
    for (QWidget* fact : std::initializer_list<QWidget*>{version, support, update})
        facts->addWidget(fact, 0, Qt::AlignLeft);
    auto top = new QHBoxLayout;
    top->addWidget(m_pIcon, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(facts);
    top->addStretch(1);

    auto layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Separator(this, "upperLine"));
    layout->addWidget(description);
    layout->addWidget(Separator(this, "lowerLine"));
    layout->addWidget(licence);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    // The dialog takes the size its layout asks for and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The description wraps at the width of the licence block.
    description->setMinimumWidth(licence->sizeHint().width());
}

bool CAboutDialog::eventFilter(QObject* watched, QEvent* event) {
    // Returning true keeps the double click from the label; every other event, and events of other
    // objects, go on to QDialog.
    if (watched == m_pIcon && event->type() == QEvent::MouseButtonDblClick) {
        QApplication::beep();
        ShowHelpContext(this, HELP_CONTEXT_ABOUT);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CAboutDialog::keyPressEvent(QKeyEvent* event) {
    // Other keys go to QDialog, so Esc and Enter still close the box.
    if (event->key() == Qt::Key_F1) {
        ShowHelpContext(this, HELP_CONTEXT_ABOUT);
        return;
    }
    QDialog::keyPressEvent(event);
}
