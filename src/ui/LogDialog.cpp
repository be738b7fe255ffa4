/*
 * Keeps a coloured log. AppendLog splits each text at its colour marks, drops carriage returns,
 * trims the oldest characters so that the total stays within kLogTextLimit, then inserts the
 * pieces at the end in their colours and scrolls to the last line. A shadow string holds one byte
 * per document character, with line feeds kept, so LogTrimLength can choose the cut without
 * reading the document. The colour in force carries over from one AppendLog to the next.
 */
#include "ui/LogDialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "app/Settings.h"
#include "app/WindowPlacement.h"
#include "core/ColourMarks.h"
#include "core/Log.h"
#include "ui/ScreenFit.h"

namespace {

constexpr const char* kSection = "LogWindow";
constexpr const char* kKey = "Coordinates";

// One run of shown text and the colour it is drawn in; the engine's black
// is the normal text colour of the palette.
struct CLogPiece {
    QString text;
    // When normal is true no foreground is set, so the palette's text colour shows; colour is then
    // unused.
    bool normal = true;
    QColor colour;
};

// rgb is read as 0xRRGGBB, so 0x336699 gives red 0x33, green 0x66 and blue 0x99; the top byte is
// ignored.
QColor ColourOf(uint32_t rgb) {
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

}  // namespace

CLogDialog::CLogDialog(QWidget* parent, CSettings& settings, const CSettingsFile& file)
    : QDialog(parent), m_settings(settings), m_file(file) {
    setObjectName("logDialog");
    setWindowTitle("QDX32Win Log");
    setModal(false);

    m_pText = new QTextEdit(this);
    m_pText->setObjectName("logText");
    m_pText->setReadOnly(true);
    m_pText->setAcceptRichText(true);
    // Error lines are long: they wrap rather than hide their end.
    m_pText->setLineWrapMode(QTextEdit::WidgetWidth);
    m_pText->setUndoRedoEnabled(false);

    m_pClearButton = new QPushButton("&Clear Log", this);
    m_pClearButton->setObjectName("clearLogButton");
    m_pClearButton->setAutoDefault(false);
    m_pCloseButton = new QPushButton("Close", this);
    m_pCloseButton->setObjectName("closeButton");
    m_pCloseButton->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->setObjectName("logButtonRow");
    buttons->addStretch(1);
    buttons->addWidget(m_pClearButton);
    buttons->addWidget(m_pCloseButton);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName("logLayout");
    layout->addWidget(m_pText, 1);
    layout->addLayout(buttons);

    connect(m_pClearButton, &QPushButton::clicked, this, &CLogDialog::ClearLog);
    // Closing only hides the window: the log goes on collecting lines.
    connect(m_pCloseButton, &QPushButton::clicked, this, &QDialog::reject);

    // The minimum is the size the layout asks for, taken before any saved rectangle is applied.
    adjustSize();
    setMinimumSize(size());

    if (const auto saved = ParseCoordinates(m_settings.m_strLogWindowCoordinates)) {
        QRect rect = ToQRect(*saved);
        // The saved rectangle is used only when FitRectToScreen returns true; otherwise the window
        // keeps its layout size.
        if (FitRectToScreen(rect, false)) setGeometry(rect);
    }
}

CLogDialog::~CLogDialog() {
    const std::string coordinates = FormatCoordinates(ToCRect(normalGeometry()));
    m_file.WriteString(kSection, kKey, coordinates);
    m_settings.m_strLogWindowCoordinates = coordinates;
}

void CLogDialog::AppendLog(std::string_view text) {
    std::vector<CLogPiece> pieces;
    size_t added = 0;
    // Working copies: the colour callback changes them for the pieces that follow, and they are
    // stored back once the whole text is split, even when no piece is shown.
    bool normal = m_bNormalColour;
    QColor colour = m_currentColour;
    ForEachColourPiece(
        text,
        [&](std::string_view piece) {
            // A marker that opens no mark is shown as the character it
            // stands for.
            QString shown = QString::fromUtf8(DefuseColourMarks(piece));
            shown.remove(QLatin1Char('\r'));
            // A piece that held only carriage returns adds nothing, neither to the document nor to
            // the shadow.
            if (shown.isEmpty()) return;
            // Counted in QChar units, the same unit in which the shadow gets one byte per
            // character below.
            added += static_cast<size_t>(shown.size());
            pieces.push_back({std::move(shown), normal, colour});
        },
        [&](uint32_t rgb) {
            // kColourBlack switches back to the palette's text colour instead of drawing in black.
            normal = rgb == kColourBlack;
            colour = ColourOf(rgb);
        });
    m_bNormalColour = normal;
    m_currentColour = colour;
    if (pieces.empty()) return;

    QTextDocument* document = m_pText->document();
    // LogTrimLength gives how many leading characters must go so that the added characters fit; 0
    // keeps everything.
    const size_t trim = LogTrimLength(m_strShadow, m_nLineFeeds, added, kLogTextLimit);
    if (trim > 0) {
        QTextCursor oldest(document);
        oldest.setPosition(0);
        // Document and shadow lose the same first trim characters, which keeps them in step.
        oldest.setPosition(static_cast<int>(trim), QTextCursor::KeepAnchor);
        oldest.removeSelectedText();
        // Line feeds are counted in the part about to be erased, so m_nLineFeeds stays the count
        // for the remaining text.
        m_nLineFeeds -= static_cast<size_t>(std::count(
            m_strShadow.begin(), m_strShadow.begin() + static_cast<ptrdiff_t>(trim), '\n'));
        m_strShadow.erase(0, trim);
    }

    QTextCursor end(document);
    end.movePosition(QTextCursor::End);
    for (const CLogPiece& piece : pieces) {
        QTextCharFormat format;
        if (!piece.normal) format.setForeground(piece.colour);
        end.insertText(piece.text, format);
        for (const QChar c : piece.text) {
            const bool feed = c == QLatin1Char('\n');
            // Only line ends matter to the trimming; every other character is stored as 'x'.
            m_strShadow.push_back(feed ? '\n' : 'x');
            if (feed) ++m_nLineFeeds;
        }
    }

    // Keep the newest line in view, leaving the horizontal position alone.
    QScrollBar* horizontal = m_pText->horizontalScrollBar();
    // Moving to the end can scroll sideways to the cursor's column, so the horizontal value is put
    // back afterwards.
    const int across = horizontal->value();
    m_pText->moveCursor(QTextCursor::End);
    m_pText->ensureCursorVisible();
    m_pText->verticalScrollBar()->setValue(m_pText->verticalScrollBar()->maximum());
    horizontal->setValue(across);
}

void CLogDialog::ClearLog() {
    m_pText->clear();
    m_strShadow.clear();
    m_nLineFeeds = 0;
    // m_currentColour stays as it was; with m_bNormalColour true it is unused until a mark sets it
    // again.
    m_bNormalColour = true;
}

QString CLogDialog::PlainText() const {
    return m_pText->toPlainText();
}

QColor CLogDialog::ColourAt(int position) const {
    QTextCursor cursor(m_pText->document());
    // The format of the character before the cursor.
    cursor.setPosition(position + 1);
    const QTextCharFormat format = cursor.charFormat();
    if (format.hasProperty(QTextFormat::ForegroundBrush)) return format.foreground().color();
    return m_pText->palette().color(QPalette::Text);
}
