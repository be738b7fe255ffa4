// Opening outputs with their programs, as a person does it: a double click
// (or Shift+Enter) on an output row, with a desktop of the test's own: every
// desktop folder variable points into the test's temporary folder, where a
// desktop entry makes a small script the program for plain text. The script
// copies the file it gets to a record file, and may wait until the test
// lets it end.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "core/StringTable.h"
#include "support/TempDir.h"
#include "ui/ExtractDialog.h"
#include "ui/LaunchWatch.h"
#include "ui/MainDialog.h"
#include "ui/support/ModalAnswer.h"

namespace {

namespace fs = std::filesystem;

const QString kThreeOutputs = QDX_FIXTURES_DIR "/clipboard/three-outputs.txt";
const QString kExeAndNested = QDX_FIXTURES_DIR "/launch/exe-and-nested.txt";
const std::string kRandomFile = QDX_FIXTURES_DIR "/clipboard/originals/random-data-file.bin";
const char kNotes[] = "Notes of the test.\nA second line.\n";
const char kSystemMime[] = "/usr/share/mime";
// The viewer of the tests: it records its arguments and then the file it
// was given (its last argument) beside dir, and waits while a FIFO "hold"
// is there, until a writer opens it (a minute at most, so that no viewer
// is ever left behind).
const char kViewer[] = R"(for file; do :; done
printf '%s\n' "$*" >> "$dir/arguments"
cp "$file" "$dir/record.part"
mv "$dir/record.part" "$dir/record"
if [ -p "$dir/hold" ]; then
    timeout 60 cat "$dir/hold" > /dev/null
fi
)";
// How long a program, a box or the deletion may take to come.
constexpr int kWaitMs = 15000;

// Runs the events until done says so; false when it did not within kWaitMs.
bool WaitFor(const std::function<bool()>& done) {
    return QTest::qWaitFor(done, kWaitMs);
}

// The system's MIME database, seen from a folder of this test program's
// own: the MIME lookups need it, and the desktop folders of the tests may
// hold nothing else of the system. It lives as long as the program, as the
// MIME database's cache of it does.
const TempDir& MimeRoot() {
    static const TempDir root;
    static const bool linked = [] {
        std::error_code error;
        fs::create_directory_symlink(kSystemMime, root.Path() / "mime", error);
        return !error;
    }();
    (void)linked;
    return root;
}

// Sets the variables while it lives; the old values come back after.
class ScopedEnvironment {
  public:
    void Set(const char* name, const std::optional<std::string>& value) {
        if (!m_saved.count(name)) {
            const char* old = std::getenv(name);
            m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        Apply(name, value);
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : m_saved) Apply(name.c_str(), value);
    }

  private:
    static void Apply(const char* name, const std::optional<std::string>& value) {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    std::map<std::string, std::optional<std::string>> m_saved;
};

class OpenOutputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists(kSystemMime)) GTEST_SKIP() << "no MIME database at " << kSystemMime;
        for (const char* folder :
             {"work", "out", "config", "etc", "data/applications", "share/applications", "bin"})
            fs::create_directories(dir.Path() / folder);
        environment.Set("XDG_CONFIG_HOME", Path("config"));
        environment.Set("XDG_CONFIG_DIRS", Path("etc"));
        environment.Set("XDG_DATA_HOME", Path("data"));
        environment.Set("XDG_DATA_DIRS", Path("share") + ":" + MimeRoot().Path().string());
        environment.Set("XDG_CURRENT_DESKTOP", std::nullopt);

        m_strViewer =
            dir.Write("bin/viewer", "#!/bin/sh\ndir='" + dir.Path().string() + "'\n" + kViewer);
        fs::permissions(m_strViewer, fs::perms::owner_all);
        Entry("viewer.desktop", "\"" + m_strViewer + "\" --view %f", "text/plain;");
        // This program's own entry: what it opens is scanned, never started.
        Entry("qdxwin.desktop", "\"" + m_strViewer + "\" %F", "text/x-uuencode;");
        dir.Write("config/mimeapps.list",
                  "[Default Applications]\n"
                  "text/plain=viewer.desktop\n"
                  "text/x-uuencode=qdxwin.desktop\n");

        settings.m_strWorkingDir = Path("work");
        settings.m_bOverwrite = true;
        settings.m_bIgnoreIncomplete = false;
        window = std::make_unique<CMainDialog>(settings,
                                               CSettingsFile((dir.Path() / "QDXWin.ini").string()));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override {
        // A viewer still waiting is let go before its folder goes.
        if (window) {
            EXPECT_TRUE(WaitFor([&] { return (ReleaseViewers(), !window->IsWatchingLaunch()); }));
        }
        window.reset();
        CancelPendingAnswers();
    }

    std::string Path(const std::string& below) const { return (dir.Path() / below).string(); }
    void Entry(const std::string& id, const std::string& exec, const std::string& types) const {
        dir.Write("data/applications/" + id, "[Desktop Entry]\nType=Application\nName=" + id +
                                                 "\nExec=" + exec + "\nMimeType=" + types + "\n");
    }
    // From now on the viewer waits until ReleaseViewers.
    void HoldViewers() const { ASSERT_EQ(::mkfifo(Path("hold").c_str(), 0600), 0); }
    // Lets every viewer go that waits now; false when none did.
    bool ReleaseViewers() const {
        const int fd = ::open(Path("hold").c_str(), O_WRONLY | O_NONBLOCK);
        if (fd < 0) return false;
        ::close(fd);
        return true;
    }
    int RowNamed(const std::string& name) const {
        for (int i = 0; i < window->Outputs().GetSize(); ++i)
            if (window->Outputs().GetAt(i).Name() == name) return i;
        return -1;
    }
    void Open(const QString& input) {
        window->OpenPaths({input});
        ASSERT_GT(window->Outputs().GetSize(), 0);
    }
    // A double click on the row, as the mouse makes it.
    void DoubleClick(const std::string& name) {
        const int row = RowNamed(name);
        ASSERT_GE(row, 0) << name;
        QListView* view = window->OutputView();
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        // What a widget gets from a mouse: a click, then a press, the double
        // click and the release.
        const QPoint at = rect.center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
    }
    void ShiftEnter(const std::string& name) {
        const int row = RowNamed(name);
        ASSERT_GE(row, 0) << name;
        QListView* view = window->OutputView();
        view->setCurrentIndex(view->model()->index(row, 0));
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Return, Qt::ShiftModifier);
    }
    // Answers the next box with button, keeping its text in *text; then
    // runs after the answer (to arm the answer of the box that follows).
    static void AnswerPrompt(QMessageBox::StandardButton button, QString* text,
                             std::function<void()> then = {}) {
        AnswerNextModal(
            [button, text, then](QWidget* w) {
                auto box = qobject_cast<QMessageBox*>(w);
                ASSERT_NE(box, nullptr);
                *text = box->text();
                ASSERT_NE(box->button(button), nullptr);
                box->button(button)->click();
                if (then) then();
            },
            "prompt");
    }
    std::string Arguments() const { return ReadWholeFile(Path("arguments")); }

    TempDir dir;
    ScopedEnvironment environment;
    std::string m_strViewer;
    CSettings settings;
    std::unique_ptr<CMainDialog> window;
};

TEST_F(OpenOutputTest, DoubleClickStartsTheDesktopsProgramAndTheFileGoesWhenItEnds) {
    Open(kThreeOutputs);
    const std::string decoded = Path("work/notes.txt");
    DoubleClick("notes.txt");
    // The viewer got the decoded file, exactly, as one argument.
    ASSERT_TRUE(WaitFor([&] { return fs::exists(Path("record")); }));
    EXPECT_EQ(ReadWholeFile(Path("record")), kNotes);
    EXPECT_EQ(Arguments(), "--view " + decoded + "\n");
    EXPECT_EQ(window->StatusText(), "Ready");
    ASSERT_NE(window->LaunchWatch(), nullptr);
    EXPECT_EQ(window->LaunchWatch()->Program(), m_strViewer);

    // The viewer ends at once; the watch sees it and the file goes a moment
    // later.
    ASSERT_TRUE(WaitFor([&] { return !window->IsWatchingLaunch(); }));
    EXPECT_EQ(window->DropInfo().GetState(decoded), DROP_DELETE_LATER);
    ASSERT_TRUE(WaitFor([&] { return !fs::exists(decoded); }));
    EXPECT_EQ(window->DropInfo().Find(decoded), -1);
}

TEST_F(OpenOutputTest, ProgramFilesAreHandedOnOnlyAfterTheWarning) {
    Open(kExeAndNested);
    const QString warning = QString::fromUtf8(LoadString(124)).replace("\r\n", "\n");
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(answer == QMessageBox::Yes ? "Yes" : "No");
        QString asked;
        QString told;
        // With Yes: no program takes it here, which is said.
        AnswerPrompt(answer, &asked, [answer, &told] {
            if (answer == QMessageBox::Yes) AnswerPrompt(QMessageBox::Ok, &told);
        });
        DoubleClick("setup.exe");
        ASSERT_TRUE(WaitFor([&] { return !asked.isEmpty(); }));
        EXPECT_EQ(asked, warning);
        if (answer == QMessageBox::Yes) {
            ASSERT_TRUE(WaitFor([&] { return !told.isEmpty(); }));
            EXPECT_EQ(told, QString::fromUtf8(LoadString(125)));
        }
        EXPECT_FALSE(window->IsWatchingLaunch());
        EXPECT_TRUE(fs::is_empty(Path("work")));
        EXPECT_FALSE(fs::exists(Path("record")));
    }
}

TEST_F(OpenOutputTest, WithoutAProgramTheOutputIsExtractedThroughTheDialog) {
    Open(kThreeOutputs);
    bool answered = false;
    AnswerNextModal(
        [this, &answered](QWidget* modal) {
            auto dialog = qobject_cast<CExtractDialogBase*>(modal);
            ASSERT_NE(dialog, nullptr);
            // This output only, with the options of the settings.
            EXPECT_TRUE(dialog->findChild<QRadioButton*>("selectedRadio")->isChecked());
            EXPECT_FALSE(dialog->findChild<QRadioButton*>("allRadio")->isEnabled());
            EXPECT_TRUE(dialog->findChild<QCheckBox*>("overwriteCheck")->isChecked());
            EXPECT_FALSE(dialog->findChild<QCheckBox*>("skipIncompleteCheck")->isChecked());
            dialog->findChild<QComboBox*>("destinationCombo")
                ->setCurrentText(QString::fromStdString(Path("out")));
            answered = true;
            dialog->findChild<QPushButton*>("extractButton")->click();
        },
        "extractDialog");
    DoubleClick("random-data-file.bin");
    ASSERT_TRUE(WaitFor([&] { return answered; }));
    ASSERT_TRUE(WaitFor([&] { return fs::exists(Path("out/random-data-file.bin")); }));
    EXPECT_TRUE(ReadWholeFile(Path("out/random-data-file.bin")) == ReadWholeFile(kRandomFile))
        << "the bytes differ";
    EXPECT_EQ(fs::directory_iterator(Path("out"))->path().filename(), "random-data-file.bin");
    EXPECT_EQ(window->Destination(), Path("out"));
    EXPECT_EQ(window->StatusText(), "Ready");
    EXPECT_TRUE(fs::is_empty(Path("work")));
    EXPECT_FALSE(window->IsWatchingLaunch());
}

TEST_F(OpenOutputTest, EncodedTextForThisProgramJoinsTheClipboardInput) {
    Open(kExeAndNested);
    ASSERT_EQ(RowNamed("inside.txt"), -1);
    // The extraction itself offers to decode the text again: declined, the
    // file is opened as this program's, and scanned into the Clipboard input.
    QString asked;
    AnswerPrompt(QMessageBox::No, &asked);
    DoubleClick("inner.uue");
    ASSERT_TRUE(WaitFor([&] { return RowNamed("inside.txt") >= 0; }));
    EXPECT_EQ(asked, QString::fromUtf8(LoadString(141)));
    EXPECT_EQ(window->Inputs().Find("Clipboard") >= 0, true);
    const std::string clipboard = ReadWholeFile(window->Host().ClipboardFile());
    EXPECT_EQ(clipboard.rfind("\n\nbegin 644 inside.txt\n", 0), 0u) << clipboard;
    EXPECT_NE(RowNamed("inner.uue"), -1);
    EXPECT_FALSE(fs::exists(Path("work/inner.uue")));
    EXPECT_FALSE(fs::exists(Path("record")));
    EXPECT_FALSE(window->IsWatchingLaunch());
}

TEST_F(OpenOutputTest, OpeningAgainWhileTheProgramRunsAsksWhetherToWait) {
    HoldViewers();
    Open(kThreeOutputs);
    const std::string decoded = Path("work/notes.txt");
    ShiftEnter("notes.txt");
    ASSERT_TRUE(WaitFor([&] { return fs::exists(Path("record")); }));
    ASSERT_TRUE(window->IsWatchingLaunch());
    const QString question =
        QString::fromStdString(FormatString(137, m_strViewer)).replace("\r\n", "\n");

    // Yes: go on waiting; nothing else happens.
    QString asked;
    AnswerPrompt(QMessageBox::Yes, &asked);
    ShiftEnter("notes.txt");
    ASSERT_TRUE(WaitFor([&] { return !asked.isEmpty(); }));
    EXPECT_EQ(asked, question);
    EXPECT_TRUE(window->IsWatchingLaunch());
    EXPECT_TRUE(fs::exists(decoded));
    EXPECT_EQ(Arguments(), "--view " + decoded + "\n");

    // No: the first viewer is left running, its file goes, and the output
    // opens again.
    asked.clear();
    AnswerPrompt(QMessageBox::No, &asked);
    fs::remove(Path("record"));
    DoubleClick("notes.txt");
    ASSERT_TRUE(WaitFor([&] { return !asked.isEmpty(); }));
    EXPECT_EQ(asked, question);
    ASSERT_TRUE(WaitFor([&] { return fs::exists(Path("record")); }));
    EXPECT_EQ(ReadWholeFile(Path("record")), kNotes);
    EXPECT_EQ(Arguments(), "--view " + decoded + "\n--view " + decoded + "\n");
    EXPECT_TRUE(window->IsWatchingLaunch());

    ASSERT_TRUE(WaitFor([&] { return (ReleaseViewers(), !window->IsWatchingLaunch()); }));
    ASSERT_TRUE(WaitFor([&] { return !fs::exists(decoded); }));
}

TEST_F(OpenOutputTest, WithoutACurrentRowNothingHappens) {
    Open(kThreeOutputs);
    window->OutputView()->setCurrentIndex({});
    window->OpenOutputFile();
    EXPECT_TRUE(fs::is_empty(Path("work")));
    EXPECT_FALSE(window->IsWatchingLaunch());
}

}  // namespace
