// The log window: colour marks become coloured text (black the palette's
// text colour), nothing in a log text is read as markup, the oldest lines
// go when the text limit is reached, Clear Log empties it, closing only
// hides it, and its rectangle is kept in the settings file.

#include "ui/LogDialog.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "core/ColourMarks.h"
#include "support/TempDir.h"

namespace {

// Mark wraps ColourMark, which builds the in-text mark for a colour given as 0xRRGGBB. For
// example, 0x800000 reads back as QColor(0x80, 0, 0).
std::string Mark(uint32_t rgb) {
    return ColourMark(rgb);
}

// A dialog without a settings file.
struct CLogFixture {
    // settings and file are declared before dialog, so they are built first and destroyed after
    // it; the dialog holds onto them. The default CSettingsFile has no path.
    CLogFixture() : dialog(nullptr, settings, file) {}
    QTextEdit* Text() const { return dialog.findChild<QTextEdit*>("logText"); }
    // Normal is the palette's text colour, which the dialog uses for text marked black and for
    // unmarked text.
    QColor Normal() const { return Text()->palette().color(QPalette::Text); }

    CSettings settings;
    CSettingsFile file;
    CLogDialog dialog;
};

// One character's expected colour: the palette's text colour when empty.
struct CColourCheck {
    // The position counts characters of PlainText(), where marks take no room.
    int position;
    std::optional<QColor> colour;
};

struct CMarkCase {
    const char* name;
    // appends are passed to AppendLog one by one in order. shown is the expected PlainText() after
    // all of them.
    std::vector<std::string> appends;
    QString shown;
    std::vector<CColourCheck> colours;
};

// gtest prints the case by its name instead of a dump of its members.
void PrintTo(const CMarkCase& c, std::ostream* os) {
    *os << c.name;
}

class LogMarksTest : public ::testing::TestWithParam<CMarkCase> {};

TEST_P(LogMarksTest, ShowsTheTextInTheColoursOfItsMarks) {
    const CMarkCase& c = GetParam();
    CLogFixture f;
    for (const std::string& text : c.appends) f.dialog.AppendLog(text);
    EXPECT_EQ(f.dialog.PlainText(), c.shown);
    for (const CColourCheck& check : c.colours) {
        // A check with no colour expects the palette's text colour, read from the fixture at run
        // time.
        const QColor expected = check.colour ? *check.colour : f.Normal();
        EXPECT_EQ(f.dialog.ColourAt(check.position), expected)
            << "position " << check.position << ": "
            << f.dialog.ColourAt(check.position).name().toStdString() << " instead of "
            << expected.name().toStdString();
    }
}

const QColor kDarkRed(0x80, 0, 0);
const QColor kDarkGreen(0, 0x80, 0);
const QColor kGreen(0, 0xFF, 0);

// RedThenNormal shows "a" normal, "b" dark red and "c" normal again, because a black mark means
// the palette colour. In ShortMarkAtTheEnd, a mark with only two digits is not taken as a mark: it
// shows as kShownMarker plus "12", still in the dark green before it. In LineEnds, CRLF and LF
// become one line feed and a lone CR is dropped, giving "threefour". In Utf8Names, positions count
// characters, so 8 is the "n" of ".bin" and 10 is the euro sign after the reset mark. Each case's
// name becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogMarksTest,
    ::testing::Values(
        CMarkCase{"RedThenNormal",
                  {"a" + Mark(0x800000) + "b" + Mark(0x000000) + "c"},
                  "abc",
                  {{0, std::nullopt}, {1, kDarkRed}, {2, std::nullopt}}},
        CMarkCase{"UpperCaseDigits",
                  {"\xFD"
                   "00FF00"
                   "g"},
                  "g",
                  {{0, kGreen}}},
        CMarkCase{"LowerCaseDigits",
                  {"\xFD"
                   "00ff00"
                   "g"},
                  "g",
                  {{0, kGreen}}},
        CMarkCase{"ShortMarkAtTheEndIsShown",
                  {"ab" + Mark(0x008000) +
                   "cd\xFD"
                   "12"},
                  "abcd" +
                      QString::fromUtf8(kShownMarker.data(),
                                        static_cast<qsizetype>(kShownMarker.size())) +
                      "12",
                  {{0, std::nullopt}, {2, kDarkGreen}, {4, kDarkGreen}, {6, kDarkGreen}}},
        CMarkCase{"MarkupIsText",
                  {"<b>x</b> &amp; <font color=red>y</font>"},
                  "<b>x</b> &amp; <font color=red>y</font>",
                  {{3, std::nullopt}}},
        CMarkCase{"LineEnds", {"one\r\ntwo\nthree\rfour\r\n"}, "one\ntwo\nthreefour\n", {}},
        CMarkCase{"Utf8Names",
                  {Mark(0x008000) +
                   "Gr\xC3\xBC\xC3\x9F"
                   "e.bin" +
                   Mark(0) + " \xE2\x82\xAC"},
                  QString::fromUtf8("Grüße.bin €"),
                  {{2, kDarkGreen}, {8, kDarkGreen}, {10, std::nullopt}}},
        // A text without a mark at its start goes on in the colour of the
        // last mark, as the engine's texts expect.
        CMarkCase{"ColourCarriesOverToTheNextText",
                  {Mark(0x800000) + "err", " more" + Mark(0) + "\r\n", "next"},
                  "err more\nnext",
                  {{0, kDarkRed}, {4, kDarkRed}, {9, std::nullopt}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The palette is changed after the dialog is built but before appending. Unmarked text then reads
// back in the new text colour, while marked text keeps its own colour.
TEST(LogDialogTest, NormalTextFollowsThePalette) {
    CLogFixture f;
    QPalette dark = f.Text()->palette();
    dark.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
    dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    f.Text()->setPalette(dark);
    f.dialog.AppendLog("plain" + Mark(0x800000) + "red");
    EXPECT_EQ(f.dialog.ColourAt(0), QColor(0xEE, 0xEE, 0xEE));
    EXPECT_EQ(f.dialog.ColourAt(5), kDarkRed);
}

// Lines of 60 characters with their line feed, numbered, every odd one red.
std::string NumberedLine(int n) {
    // Adding 10000 and dropping the first digit gives a four-digit number: n = 7 gives "0007". The
    // line is padded with dots to 59 characters and ended with CRLF, which shows as one line feed,
    // so each line is 60 shown characters while n < 10000. Marks add nothing to that width.
    std::string line = "line " + std::to_string(10000 + n).substr(1) + " ";
    line.resize(59, '.');
    line += "\r\n";
    return n % 2 ? Mark(0x800000) + line + Mark(0) : line;
}

TEST(LogDialogTest, PastTheLimitTheOldestWholeLinesGo) {
    CLogFixture f;
    // The text is filled with whole 60-character lines up to the limit. The ASSERT below requires
    // the limit to be a multiple of 60, so the full text meets it exactly.
    constexpr int kLines = static_cast<int>(CLogDialog::kLogTextLimit / 60);
    for (int n = 0; n < kLines; ++n) f.dialog.AppendLog(NumberedLine(n));
    const QString full = f.dialog.PlainText();
    ASSERT_EQ(full.size(), CLogDialog::kLogTextLimit);
    EXPECT_EQ(f.dialog.LineFeedCount(), static_cast<size_t>(kLines));

    // One more line passes the limit and starts the trim.
    f.dialog.AppendLog(NumberedLine(kLines));
    const QString trimmed = f.dialog.PlainText();
    const qsizetype removed = full.size() + 60 - trimmed.size();
    // About 1024 characters, whole lines of them.
    EXPECT_GT(removed, 1024 - 60);
    EXPECT_LT(removed, 1024 + 60);
    EXPECT_EQ(removed % 60, 0);
    // The text left is the tail of the full text plus the new line, with its CRLF trimmed off and
    // a line feed put back.
    EXPECT_EQ(trimmed,
              full.mid(removed) + QString::fromStdString(NumberedLine(kLines)).trimmed() + "\n");
    const int firstLine = static_cast<int>(removed / 60);
    EXPECT_TRUE(trimmed.startsWith(QString("line %1 ").arg(firstLine, 4, 10, QChar('0'))))
        << trimmed.left(70).toStdString();
    // The line-feed count is kept in step with the text after a trim, not only after appends.
    EXPECT_EQ(f.dialog.LineFeedCount(), static_cast<size_t>(trimmed.count('\n')));
    // The colours moved with their lines.
    for (int k = 0; k < 3; ++k) {
        const int n = firstLine + k;
        const QColor expected = n % 2 ? kDarkRed : f.Normal();
        EXPECT_EQ(f.dialog.ColourAt(k * 60), expected) << "line " << n;
    }

    // Every further line past the limit trims again; the text stays below it.
    for (int n = kLines + 1; n < kLines + 100; ++n) f.dialog.AppendLog(NumberedLine(n));
    EXPECT_LE(f.dialog.PlainText().size(), CLogDialog::kLogTextLimit);
    // The expected end uses arg() without padding. It matches "line " plus the number plus a
    // space, followed by 49 dots, while kLines + 99 has four digits.
    EXPECT_TRUE(f.dialog.PlainText().endsWith(QString("line %1 ").arg(kLines + 99) +
                                              QString(59 - 10, '.') + "\n"));
}

TEST(LogDialogTest, AppendingKeepsTheEndInView) {
    CLogFixture f;
    f.dialog.resize(400, 300);
    f.dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.dialog));
    for (int n = 0; n < 200; ++n) f.dialog.AppendLog(NumberedLine(n));
    QScrollBar* bar = f.Text()->verticalScrollBar();
    // A nonzero maximum means the 200 lines overflow the 400 by 300 window, so being at the bottom
    // shows that appending scrolls.
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST(LogDialogTest, ClearLogEmptiesIt) {
    CLogFixture f;
    // The red mark is left open at the end of this text. By the carry-over rule, later text would
    // still be red unless Clear resets the colour.
    f.dialog.AppendLog("first" + Mark(0x800000) + " line\r\nsecond\r\n");
    ASSERT_FALSE(f.dialog.PlainText().isEmpty());
    auto* clear = f.dialog.findChild<QPushButton*>("clearLogButton");
    ASSERT_NE(clear, nullptr);
    // The ampersand makes C the button's keyboard mnemonic.
    EXPECT_EQ(clear->text(), "&Clear Log");
    clear->click();
    EXPECT_TRUE(f.dialog.PlainText().isEmpty());
    EXPECT_EQ(f.dialog.LineFeedCount(), 0u);
    // A cleared log starts in the normal colour again.
    f.dialog.AppendLog("after");
    EXPECT_EQ(f.dialog.PlainText(), "after");
    EXPECT_EQ(f.dialog.ColourAt(0), f.Normal());
}

struct CHideCase {
    const char* name;
    // Each case closes the dialog in one way: Escape, the Close button, or close() on the window.
    void (*close)(CLogDialog&);
};

void PrintTo(const CHideCase& c, std::ostream* os) {
    *os << c.name;
}

class LogHideTest : public ::testing::TestWithParam<CHideCase> {};

TEST_P(LogHideTest, HidesAndKeepsTheText) {
    CLogFixture f;
    EXPECT_EQ(f.dialog.windowTitle(), "QDX32Win Log");
    EXPECT_FALSE(f.dialog.isModal());
    f.dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.dialog));
    f.dialog.AppendLog("kept\r\n");
    // QPointer turns null if the dialog is destroyed. Events are processed first so a close
    // handled through the event loop has taken effect before checking that the dialog is hidden,
    // not deleted.
    QPointer<CLogDialog> alive(&f.dialog);
    GetParam().close(f.dialog);
    QCoreApplication::processEvents();
    ASSERT_FALSE(alive.isNull());
    EXPECT_FALSE(f.dialog.isVisible());
    EXPECT_EQ(f.dialog.PlainText(), "kept\n");
    f.dialog.show();
    EXPECT_TRUE(f.dialog.isVisible());
    EXPECT_EQ(f.dialog.PlainText(), "kept\n");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LogHideTest,
    ::testing::Values(
        CHideCase{"Escape", [](CLogDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        CHideCase{"CloseButton",
                  [](CLogDialog& d) { d.findChild<QPushButton*>("closeButton")->click(); }},
        CHideCase{"WindowClose", [](CLogDialog& d) { d.close(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LogDialogTest, MinimumSizeIsTheSizeAtCreation) {
    CLogFixture f;
    EXPECT_FALSE(f.dialog.isVisible());
    EXPECT_FALSE(f.dialog.size().isEmpty());
    // The size at creation, before the dialog is ever shown, becomes its minimum size.
    EXPECT_EQ(f.dialog.minimumSize(), f.dialog.size());
}

TEST(LogDialogTest, RectangleRoundTripsThroughTheSettingsFile) {
    TempDir dir;
    const std::string path = (dir.Path() / "qdx32win.ini").string();
    const CSettingsFile file(path);
    CSettings settings;
    // Coordinates are left,top,right,bottom with exclusive edges, so "40,50,640,450" is a 600 by
    // 400 rectangle at 40,50.
    settings.m_strLogWindowCoordinates = "40,50,640,450";
    {
        CLogDialog dialog(nullptr, settings, file);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.geometry(), QRect(40, 50, 600, 400));
        // The minimum must not exceed 500 by 300, or setGeometry would be clamped and the saved
        // values would differ.
        ASSERT_LE(dialog.minimumWidth(), 500);
        ASSERT_LE(dialog.minimumHeight(), 300);
        dialog.setGeometry(QRect(60, 70, 500, 300));
    }
    // The rectangle is written when the dialog is destroyed: 60,70 with size 500 by 300 saves as
    // "60,70,560,370".
    EXPECT_EQ(settings.m_strLogWindowCoordinates, "60,70,560,370");
    EXPECT_NE(ReadWholeFile(path).find("[LogWindow]"), std::string::npos) << ReadWholeFile(path);

    CSettings reloaded;
    ASSERT_TRUE(reloaded.Load(path));
    EXPECT_EQ(reloaded.m_strLogWindowCoordinates, "60,70,560,370");
    CLogDialog again(nullptr, reloaded, file);
    // A dialog built from the reloaded settings gets the saved rectangle back before it is ever
    // shown.
    EXPECT_EQ(again.geometry(), QRect(60, 70, 500, 300));
}

TEST(LogDialogTest, SavedRectangleThatDoesNotFitOrParseIsIgnored) {
    const QRect screen = QGuiApplication::primaryScreen()->virtualGeometry();
    const std::string tooWide = "0,0," + std::to_string(screen.width() + 200) + ",300";
    // Empty text, three numbers, non-numbers, and a width 200 beyond the virtual desktop are each
    // ignored. The dialog keeps its minimum size and never takes the oversized width.
    for (const std::string& saved :
         {std::string(), std::string("40,50,640"), std::string("a,b,c,d"), tooWide}) {
        CSettings settings;
        settings.m_strLogWindowCoordinates = saved;
        CSettingsFile none;
        CLogDialog dialog(nullptr, settings, none);
        EXPECT_EQ(dialog.size(), dialog.minimumSize()) << saved;
        EXPECT_NE(dialog.geometry().width(), screen.width() + 200) << saved;
    }
}

}  // namespace
