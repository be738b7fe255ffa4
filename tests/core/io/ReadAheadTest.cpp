// Reading ahead on a thread gives the bytes, lines and positions of plain
// reads: whole files of several sizes around the read-ahead blocks, lines
// and peeks across block edges, seeks back and forth (inside and outside
// the buffer, to the end and past it), and closing while the thread reads.

#include "core/io/ReadAhead.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "core/io/BufFile.h"
#include "support/TempDir.h"

namespace {

// Both the plain reader and the read-ahead reader open files with these same flags, so any
// difference in what they return comes from reading ahead.
constexpr unsigned kReadFlags = CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary;
// The file sizes and seek targets below are set around multiples of one read-ahead block, so that
// lines and seeks fall across block edges.
constexpr size_t kAhead = CReadAhead::kBlockBytes;

// The same seed always gives the same text. Each line has 0 to 119 bytes: about one byte in seven
// is random from 0 to 255 (so it may be CR, LF or zero), and the rest are lower-case letters.
// About one line in five ends in CRLF. Bytes stop being added once the text reaches size, so the
// last line can be cut short with no ending.
std::string RandomText(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string text;
    text.reserve(size);
    while (text.size() < size) {
        const size_t length = random() % 120;
        for (size_t i = 0; i < length && text.size() < size; ++i)
            text += static_cast<char>(random() % 7 == 0 ? random() % 256 : 'a' + random() % 26);
        if (text.size() < size) text += random() % 5 == 0 ? "\r\n" : "\n";
    }
    return text;
}

void OpenInput(CBufFile& f, const std::string& path, bool ahead) {
    EXPECT_TRUE(f.Open(path, kReadFlags));
    // Read-ahead is allowed only while this scope object lives, so ReadAheadOnThread must be
    // called inside it. The check below asserts that the file reads ahead exactly when asked to.
    const CReadAheadScope allowed(true);
    if (ahead) f.ReadAheadOnThread();
    EXPECT_EQ(f.ReadsAhead(), ahead);
}

// What a reader sees of a file: every line with its length and ended flag,
// peeked first every third line, and the position after each.
std::vector<std::string> Trace(const std::string& path, bool ahead) {
    CBufFile f;
    OpenInput(f, path, ahead);
    std::vector<std::string> trace;
    CBufFile::CLineView view;
    for (int n = 0;; ++n) {
        if (n % 3 == 0 && f.PeekLineView(view, 512))
            trace.push_back("peek " + std::string(view.text, static_cast<size_t>(view.length)));
        if (!f.ReadLineView(view, 512)) break;
        trace.push_back(std::string(view.text, static_cast<size_t>(view.length)) +
                        (view.ended ? " ended " : " piece ") + std::to_string(f.GetPosition64()));
    }
    return trace;
}

TEST(ReadAheadTest, WholeFilesReadAsPlainReadsReadThem) {
    TempDir dir;
    // The sizes are: empty, one byte, one byte short of a block, exactly one block, one byte over,
    // and two lengths spanning several blocks. The last one is two blocks and five bytes more than
    // kBlocks blocks.
    const size_t sizes[] = {0,
                            1,
                            kAhead - 1,
                            kAhead,
                            kAhead + 1,
                            3 * kAhead + 17,
                            static_cast<size_t>(CReadAhead::kBlocks + 2) * kAhead + 5};
    for (const size_t size : sizes) {
        SCOPED_TRACE(size);
        // The seed is the size, so each size gets different but repeatable text, and both traces
        // read the same file.
        const std::string path = dir.Write("in.txt", RandomText(size, static_cast<unsigned>(size)));
        const std::vector<std::string> plain = Trace(path, false);
        EXPECT_EQ(Trace(path, true), plain);
        // Without this check, a reader that returned nothing in both modes would still pass the
        // equality test.
        if (size > 0) {
            EXPECT_FALSE(plain.empty());
        }
    }
}

// Lines read after each seek, with their positions.
std::vector<std::string> TraceSeeks(const std::string& path, const std::vector<int64_t>& targets,
                                    bool ahead) {
    CBufFile f;
    OpenInput(f, path, ahead);
    std::vector<std::string> trace;
    char buffer[600];
    int length = 0;
    for (const int64_t target : targets) {
        // The value Seek64 returns is recorded too, so a target past the end must report the same
        // position in both modes.
        trace.push_back("seek " + std::to_string(f.Seek64(target, CFile::begin)));
        // At most 40 lines per seek keep the trace bounded. ReadLine returns null at the end of
        // the file, which stops the loop earlier.
        for (int i = 0; i < 40 && f.ReadLine(buffer, 512, &length); ++i)
            trace.push_back(std::string(buffer, static_cast<size_t>(length)) + " " +
                            std::to_string(f.GetPosition64()));
    }
    return trace;
}

TEST(ReadAheadTest, SeeksGoOnFromTheirPosition) {
    TempDir dir;
    // Five blocks and 333 bytes, so the targets can lie in different blocks and far apart.
    const std::string text = RandomText(5 * kAhead + 333, 7);
    const std::string path = dir.Write("in.txt", text);
    const auto size = static_cast<int64_t>(text.size());
    const auto block = static_cast<int64_t>(kAhead);
    // Inside the buffer, back before it, far ahead, to the end, past it.
    const std::vector<int64_t> targets = {10,   5, 3 * block + 1, 100, size - 1, size + 9,
                                          size, 0, block - 3};
    const std::vector<std::string> plain = TraceSeeks(path, targets, false);
    EXPECT_EQ(TraceSeeks(path, targets, true), plain);
    // Seek64 returns the target it reached, here 10.
    EXPECT_EQ(plain.front(), "seek 10");
    // Six of the targets lie well before the end, and each can give up to 40 lines. The targets at
    // or past the end give few or none. This check keeps the comparison from resting on a nearly
    // empty trace.
    EXPECT_GT(plain.size(), 200u);
}

TEST(ReadAheadTest, OnlyRegularFilesOpenedForReadingAndOnlyWhereAllowed) {
    TempDir dir;
    const std::string path = dir.Write("in.txt", RandomText(3 * kAhead, 3));
    {
        CBufFile f;
        ASSERT_TRUE(f.Open(path, kReadFlags));
        // Even a regular file opened for reading must not read ahead while a scope forbids it.
        const CReadAheadScope forbidden(false);
        f.ReadAheadOnThread();
        EXPECT_FALSE(f.ReadsAhead());
    }
    {
        const CReadAheadScope allowed(true);
        CBufFile f;
        ASSERT_TRUE(f.Open(path, kReadFlags));
        f.ReadAheadOnThread();
        EXPECT_TRUE(f.ReadsAhead());
        // A file opened for writing and /dev/null are both refused, even inside a scope that
        // allows read-ahead.
        CBufFile output;
        ASSERT_TRUE(output.Open(dir.Path().string() + "/out.bin",
                                CFile::modeReadWrite | CFile::modeCreate | CFile::typeBinary));
        output.ReadAheadOnThread();
        EXPECT_FALSE(output.ReadsAhead());
        CBufFile pipe;
        ASSERT_TRUE(pipe.Open("/dev/null", kReadFlags));
        pipe.ReadAheadOnThread();
        EXPECT_FALSE(pipe.ReadsAhead()) << "not a regular file";
    }
}

TEST(ReadAheadTest, ClosingWhileTheThreadReadsAndReopening) {
    TempDir dir;
    const std::string text = RandomText(8 * kAhead, 11);
    const std::string path = dir.Write("in.txt", text);
    const CReadAheadScope allowed(true);
    // Even rounds close the file right after the first line, while the thread may still be
    // reading. Odd rounds leave the stopping to the destructor.
    for (int round = 0; round < 20; ++round) {
        CBufFile f;
        ASSERT_TRUE(f.Open(path, kReadFlags));
        f.ReadAheadOnThread();
        char buffer[600];
        // Reading a line first means the thread has started before the file is closed.
        ASSERT_NE(f.ReadLine(buffer, 512), nullptr);
        if (round % 2 == 0) f.Close();
        // The destructor stops the thread of an open file.
    }
    // The same object is opened again after a Close that stopped its thread, and it must report
    // the full length.
    CBufFile f;
    ASSERT_TRUE(f.Open(path, kReadFlags));
    f.ReadAheadOnThread();
    f.Close();
    ASSERT_TRUE(f.Open(path, kReadFlags));
    EXPECT_EQ(f.GetLength64(), static_cast<int64_t>(text.size()));
}

TEST(ReadAheadTest, AFileThatGrowsIsReadOnAfterASeek) {
    // The file grows after the thread met its end: a seek reads on.
    TempDir dir;
    // "first line\n" is 11 bytes, so the seek to 11 below lands on the first appended byte.
    const std::string path = dir.Write("in.txt", "first line\n");
    const CReadAheadScope allowed(true);
    CBufFile f;
    ASSERT_TRUE(f.Open(path, kReadFlags));
    f.ReadAheadOnThread();
    char buffer[600];
    int length = 0;
    ASSERT_NE(f.ReadLine(buffer, 512, &length), nullptr);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(length)), "first line\n");
    // A null here means the reader has reached the old end of the file before anything is
    // appended.
    EXPECT_EQ(f.ReadLine(buffer, 512, &length), nullptr);
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "second\n", 7), 7);
    ::close(fd);
    EXPECT_EQ(f.Seek64(11, CFile::begin), 11);
    ASSERT_NE(f.ReadLine(buffer, 512, &length), nullptr);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(length)), "second\n");
}

}  // namespace
