// The About box and its hyperlinks: the version line, the links to the help
// on support and updates, the colours a link takes, what a link that cannot
// be opened says, and the double click on the icon.

#include "ui/AboutDialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "app/ProgramVersion.h"
#include "ui/HyperLink.h"
#include "ui/support/ModalAnswer.h"
#include "ui/support/OpenedUrls.h"
#include "ui/support/QtPrinters.h"

namespace {

// Each link must show its target as its tooltip, be underlined with a pointing hand, stay
// unvisited until it is clicked, and open its own help page when clicked, becoming visited.
TEST(AboutDialogTest, ShowsTheVersionAndLinksToTheHelpOnSupportAndUpdates) {
    COpenedUrls opened;
    CAboutDialog dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), "About QDX32Win");
    EXPECT_EQ(dialog.findChild<QLabel*>("versionLabel")->text().toStdString(),
              AboutVersionLine(ProgramVersion()));
    EXPECT_TRUE(
        dialog.findChild<QLabel*>("descriptionLabel")->text().startsWith("This program extracts"));
    const struct {
        const char* link;
        const char* page;
    } links[] = {{"supportLink", "about.html#support"}, {"updateLink", "about.html#updates"}};
    for (const auto& l : links) {
        auto link = dialog.findChild<CHyperLink*>(l.link);
        ASSERT_NE(link, nullptr) << l.link;
        EXPECT_EQ(link->toolTip(), link->Target());
        EXPECT_TRUE(link->font().underline());
        EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_FALSE(link->IsVisited());
        QTest::mouseClick(link, Qt::LeftButton);
        EXPECT_EQ(opened.LastPage(), l.page) << l.link;
        EXPECT_TRUE(link->IsVisited());
    }
}

TEST(AboutDialogTest, ADoubleClickOnTheIconOpensTheHelpOnTheBox) {
    COpenedUrls opened;
    CAboutDialog dialog(nullptr);
    // open() shows the box without blocking, so the test can go on and double-click in it once it
    // is exposed.
    dialog.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseDClick(dialog.findChild<QLabel*>("programIcon"), Qt::LeftButton);
    EXPECT_EQ(opened.LastPage(), "about.html#about");
    dialog.findChild<QPushButton*>("okButton")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// The three colours act here as unvisited, visited and hovered: blue at first, red while the
// pointer is over the link, and darkMagenta once it has been opened and left.
TEST(HyperLinkTest, ColoursFollowHoverAndVisits) {
    COpenedUrls opened;
    CHyperLink link("Example", "https://example.org/page");
    link.SetColours(Qt::blue, Qt::darkMagenta, Qt::red);
    EXPECT_EQ(link.text(), "Example");
    EXPECT_EQ(link.TextColour(), QColor(Qt::blue));
    EXPECT_EQ(link.palette().color(QPalette::WindowText), QColor(Qt::blue));
    // sendEvent delivers the enter event at once, with no real pointer movement needed.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(&link, &enter);
    EXPECT_TRUE(link.IsHovered());
    EXPECT_EQ(link.TextColour(), QColor(Qt::red));
    EXPECT_TRUE(link.Open());
    EXPECT_EQ(opened.Urls().back(), QUrl("https://example.org/page"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&link, &leave);
    // The palette's WindowText follows TextColour, so the drawn text changes with the state.
    EXPECT_EQ(link.TextColour(), QColor(Qt::darkMagenta));
    EXPECT_EQ(link.palette().color(QPalette::WindowText), QColor(Qt::darkMagenta));

    // An empty text shows the target; an empty target opens the text.
    CHyperLink bare("", "mailto:someone@example.org");
    EXPECT_EQ(bare.text(), "mailto:someone@example.org");
    CHyperLink textOnly("https://example.org/", "");
    EXPECT_EQ(textOnly.Target(), "https://example.org/");
}

// The answer is armed before Open, whose failure box comes up modal while Open runs; the shared
// pointer lets the answering lambda hand the box's text back to the test.
TEST(HyperLinkTest, ATargetThatCannotBeOpenedSaysWhy) {
    COpenedUrls opened;
    CHyperLink link("Missing", "/no/such/help/page.html");
    auto said = std::make_shared<QString>();
    AnswerNextModal(
        [said](QWidget* modal) {
            auto box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            *said = box->text();
            box->button(QMessageBox::Ok)->click();
        },
        "prompt");
    EXPECT_FALSE(link.Open());
    EXPECT_EQ(*said, "Unable to open hyperlink:\n\nThe specified file was not found.");
    // A failed open leaves the link unvisited and records no opened URL.
    EXPECT_FALSE(link.IsVisited());
    EXPECT_TRUE(opened.Urls().isEmpty());
    // HyperLinkFailureText turns a code into a message: 31 has a text of its own, and a code
    // without one, such as 77, is named in a generic line.
    EXPECT_EQ(HyperLinkFailureText(31),
              "There is no application associated\nwith the given filename extension.");
    EXPECT_EQ(HyperLinkFailureText(77), "Unknown Error (77) occurred.");
}

}  // namespace
