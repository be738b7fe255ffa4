/*
 * Shows the catalogue dump in a read-only, fixed-width editor without line wrapping; the text is
 * built once, in the constructor. On the first show the dialog takes its current size as the
 * minimum, restores the saved rectangle and puts the cursor at the start. done writes the
 * rectangle to settings and to the settings file before closing, whatever the result. F1 opens the
 * help page for the dump.
 */
#include "ui/ListDumpDialog.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/HelpTopics.h"
#include "app/Settings.h"
#include "core/catalogue/CatalogueDump.h"
#include "ui/HelpPages.h"
#include "ui/SavedPlacement.h"

namespace {

constexpr const char* kSection = "DumpWindow";
constexpr const char* kKey = "Coordinates";

}  // namespace

CListDumpDialog::CListDumpDialog(QWidget* parent, const MyCObArray& catalogue, CSettings& settings,
                                 const CSettingsFile& file)
    : QDialog(parent), m_settings(settings), m_file(file) {
    setObjectName("listDumpDialog");
    setWindowTitle("ListDump");
    setSizeGripEnabled(true);

    m_pText = new QPlainTextEdit(this);
    m_pText->setObjectName("dumpText");
    m_pText->setReadOnly(true);
    m_pText->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The columns of the part lines line up in a fixed-width font.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setWeight(QFont::Normal);
    m_pText->setFont(font);
    // A tab moves eight space widths of the fixed font, so tab-separated columns keep the usual
    // eight-column stops.
    m_pText->setTabStopDistance(QFontMetricsF(font).horizontalAdvance(' ') * 8);
    QString text = QString::fromStdString(CatalogueDumpText(catalogue));
    // Only CRLF pairs become line feeds; a lone carriage return is left in the text.
    text.replace("\r\n", "\n");
    m_pText->setPlainText(text);

    auto ok = new QPushButton("OK", this);
    ok->setObjectName("okButton");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto layout = new QVBoxLayout(this);
    layout->addWidget(m_pText, 1);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    resize(640, 420);
}

QString CListDumpDialog::Text() const {
    return m_pText->toPlainText();
}

void CListDumpDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Later shows, after a hide, keep the size and place the user left; only the first show sets
    // the minimum and restores.
    if (m_bShown) return;
    m_bShown = true;
    // The first size is the least.
    setMinimumSize(size());
    // The minimum is taken from the 640 by 420 starting size before the saved rectangle is
    // applied, so the minimum does not depend on what was saved.
    RestoreSavedRect(this, m_settings.m_strDumpWindowCoordinates);
    QTextCursor cursor = m_pText->textCursor();
    cursor.clearSelection();
    cursor.movePosition(QTextCursor::Start);
    m_pText->setTextCursor(cursor);
    m_pText->setFocus();
}

void CListDumpDialog::done(int result) {
    // The same string goes to the in-memory settings and to section DumpWindow, key Coordinates,
    // so both the next dialog in this run and the next start see it.
    const std::string coordinates = SavedRectOf(this);
    m_settings.m_strDumpWindowCoordinates = coordinates;
    m_file.WriteString(kSection, kKey, coordinates);
    QDialog::done(result);
}

void CListDumpDialog::keyPressEvent(QKeyEvent* event) {
    // F1 is taken here and not passed on, so QDialog's own key handling never sees it.
    if (event->key() == Qt::Key_F1) {
        ShowHelpContext(this, HELP_CONTEXT_LIST_DUMP);
        return;
    }
    QDialog::keyPressEvent(event);
}
