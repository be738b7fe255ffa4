/*
 * Tests CBufFile, a buffered file that reads lines, single bytes and blocks, writes through the
 * same buffer, and counts each byte it passes as text or binary. Most tests write a file into a
 * TempDir, open it and compare what comes back with both the logical position and the operating
 * system's own position or length. That shows when the buffer and the OS pointer differ. Line
 * reading goes through ReadAll and ReadAllOf, which call ReadLine until it returns null and keep
 * each piece together with its end flag.
 */
#include "core/io/BufFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

// Read-only, shared and binary: every read-side test opens with these flags.
constexpr unsigned kReadFlags = CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary;

// One ReadLine result: the stored bytes, and whether they finished a line rather than being cut at
// the capacity.
struct Line {
    std::string bytes;
    bool ended;
};

// The buffer is capacity + 2 bytes because a line whose terminator follows the limit is stored
// past capacity; see TerminatorAtTheLimitIsStoredWhole.
std::vector<Line> ReadAll(CBufFile& f, int capacity) {
    std::vector<Line> lines;
    std::vector<char> buf(static_cast<size_t>(capacity) + 2);
    int len = 0;
    bool ended = false;
    // ReadLine returns null at end of file; len is the number of bytes it stored.
    while (f.ReadLine(buf.data(), capacity, &len, &ended))
        lines.push_back({std::string(buf.data(), static_cast<size_t>(len)), ended});
    return lines;
}

// The file and its folder live only for this call; the returned lines are string copies, so they
// outlive both.
std::vector<Line> ReadAllOf(const std::string& content, int capacity = 512) {
    TempDir dir;
    CBufFile f;
    EXPECT_TRUE(f.Open(dir.Write("in.txt", content), kReadFlags));
    return ReadAll(f, capacity);
}

// An empty file gives no lines at all, not one empty line.
TEST(BufFileTest, EmptyFileHasNoLines) {
    EXPECT_TRUE(ReadAllOf("").empty());
}

// Failure shows in the return value and in the exception object, which receives both the cause and
// the name that was asked for.
TEST(BufFileTest, MissingFileFailsToOpenWithCause) {
    CBufFile f;
    CFileException e;
    EXPECT_FALSE(f.Open("/nonexistent/dir/file", kReadFlags, &e));
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(e.m_strFileName, "/nonexistent/dir/file");
}

// Every row of the terminator table: the bytes stored for the first line and
// how many of them there are (which is what was consumed).
TEST(BufFileTest, TerminatorTable) {
    // In the expected lines a lone CR is stored as "\n" and LF CR as "\r\n", but each stored piece
    // keeps exactly as many bytes as it consumed.
    struct Case {
        const char* name;
        std::string input;
        std::vector<std::string> lines;
    } cases[] = {
        {"LF at end", "a\n", {"a\n"}},
        {"LF then byte", "a\nb", {"a\n", "b"}},
        {"LF CR", "a\n\rb", {"a\r\n", "b"}},
        {"CR LF", "a\r\nb", {"a\r\n", "b"}},
        {"CR CR LF", "a\r\r\nb", {"a\r\r\n", "b"}},
        {"CR CR byte", "a\r\rb", {"a\n", "\n", "b"}},
        {"CR CR at end", "a\r\r", {"a\n", "\n"}},
        {"CR at end", "a\r", {"a\n"}},
        {"CR then byte", "a\rb", {"a\n", "b"}},
        {"no final newline", "abc", {"abc"}},
    };
    // Each case checks that every piece ended and that the stored lengths add up to the input
    // size. For example, "a\n\rb" stores "a\r\n" (3 bytes) and "b" (1 byte), 4 in all.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto lines = ReadAllOf(c.input);
        ASSERT_EQ(lines.size(), c.lines.size());
        size_t total = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].bytes, c.lines[i]);
            EXPECT_TRUE(lines[i].ended);
            total += lines[i].bytes.size();
        }
        EXPECT_EQ(total, c.input.size());
    }
}

// With capacity 512 a cut piece holds 511 bytes. So 1200 bytes give 511 + 511 + 178, and only the
// last piece, which carries the LF, is marked ended.
TEST(BufFileTest, LongLineComesInPiecesSharingOneEnd) {
    auto lines = ReadAllOf(std::string(1200, 'x') + "\n");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].bytes.size(), 511u);
    EXPECT_FALSE(lines[0].ended);
    EXPECT_EQ(lines[1].bytes.size(), 511u);
    EXPECT_FALSE(lines[1].ended);
    EXPECT_EQ(lines[2].bytes, std::string(178, 'x') + "\n");
    EXPECT_TRUE(lines[2].ended);
}

TEST(BufFileTest, TerminatorAtTheLimitIsStoredWhole) {
    // 510 bytes of text then CR CR LF: the three terminator bytes follow the
    // 510th byte in the same line, so the buffer needs capacity + 2.
    auto lines = ReadAllOf(std::string(510, 'y') + "\r\r\nz");
    // The first line is 510 + 3 = 513 bytes, one more than the capacity of 512.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].bytes.size(), 513u);
    EXPECT_TRUE(lines[0].ended);
    EXPECT_EQ(lines[1].bytes, "z");
}

TEST(BufFileTest, PeekThenReadGiveTheSameLine) {
    TempDir dir;
    CBufFile f;
    ASSERT_TRUE(f.Open(dir.Write("p.txt", "first\r\nsecond\n"), kReadFlags));
    char a[514], b[514];
    int la = 0, lb = 0;
    ASSERT_TRUE(f.PeekLine(a, 512, &la));
    ASSERT_TRUE(f.ReadLine(b, 512, &lb, nullptr));
    EXPECT_EQ(std::string(a, la), std::string(b, lb));
    // Peeking does not advance. The read after it returns the same 7 bytes ("first\r\n"), and the
    // position then stands at 7.
    EXPECT_EQ(la, 7);
    EXPECT_EQ(f.GetPosition64(), 7);
}

TEST(BufFileTest, PushBackAtBlockStartYieldsTheByteFirst) {
    TempDir dir;
    CBufFile f;
    std::string content(CBufFile::kBlockSize + 10, 'a');
    content[CBufFile::kBlockSize] = 'Z';
    ASSERT_TRUE(f.Open(dir.Write("b.txt", content), kReadFlags));
    for (int i = 0; i < CBufFile::kBlockSize; ++i) ASSERT_EQ(f.GetChar(), 'a');
    ASSERT_EQ(f.GetChar(), 'Z');  // a new block was read: read index is 1
    f.UngetChar('Z');             // index back to 0
    f.UngetChar('q');             // inserted in front of the block
    // The pushed-in byte is counted one before the block's first byte: Z is at offset kBlockSize,
    // so q is reported at kBlockSize - 1.
    EXPECT_EQ(f.GetPosition64(), CBufFile::kBlockSize - 1);
    EXPECT_EQ(f.GetChar(), 'q');
    EXPECT_EQ(f.GetChar(), 'Z');
    EXPECT_EQ(f.GetChar(), 'a');
}

TEST(BufFileTest, SeeksInsideAndOutsideTheBlock) {
    TempDir dir;
    std::string content;
    for (int i = 0; i < 200000; ++i) content += static_cast<char>('a' + i % 26);
    CBufFile f;
    ASSERT_TRUE(f.Open(dir.Write("s.txt", content), kReadFlags));
    for (int i = 0; i < 70000; ++i) f.GetChar();  // second block, read index 70000-65535
    int64_t raw = f.GetPosition64(true);
    // 66000 lies inside the loaded block, so only the read index moves. 100 lies before it, so a
    // block is read from 100 and leaves the OS pointer at 100 + kBlockSize. 150000 lies past both.
    EXPECT_EQ(f.Seek64(66000, CFile::begin), 66000);
    EXPECT_EQ(f.GetPosition64(true), raw) << "an in-block seek must not move the OS pointer";
    EXPECT_EQ(f.GetChar(), content[66000]);
    EXPECT_EQ(f.Seek64(100, CFile::begin), 100);
    EXPECT_EQ(f.GetChar(), content[100]);
    EXPECT_EQ(f.GetPosition64(true), 100 + CBufFile::kBlockSize) << "a fresh block was read";
    EXPECT_EQ(f.Seek64(150000, CFile::begin), 150000);
    EXPECT_EQ(f.GetChar(), content[150000]);
}

TEST(BufFileTest, ByteCountersSplitTextFromBinary) {
    TempDir dir;
    CBufFile f;
    const std::string bytes("\x00\x07\x7f\x01\x06\x80\xff", 7);
    ASSERT_TRUE(f.Open(dir.Write("c.bin", bytes), kReadFlags));
    // GetChar returns a negative value at end of file; the loop only drains the file so the
    // counters see every byte.
    while (f.GetChar() >= 0) {
    }
    EXPECT_EQ(f.TextBytes(), 3u);
    EXPECT_EQ(f.BinaryBytes(), 4u);

    // The line reader's fast path counts the same way, in long runs too.
    CBufFile g;
    std::string run;
    for (int i = 0; i < 1000; ++i)
        run += static_cast<char>(i % 256 == 10 || i % 256 == 13 ? 'x' : i % 256);
    ASSERT_TRUE(g.Open(dir.Write("d.bin", run), kReadFlags));
    char buf[1026];
    while (g.ReadLine(buf, 1024)) {
    }
    uint32_t binary = 0;
    // The expected count comes from the same one-byte rule the reader applies.
    for (unsigned char c : run) binary += CBufFile::IsBinaryByte(c);
    EXPECT_EQ(g.BinaryBytes(), binary);
    EXPECT_EQ(g.TextBytes(), run.size() - binary);
}

// The line reader counts while it searches for the line end: lines of
// every length up to past four blocks of sixteen, binary bytes right before
// and after the end, and a line far longer than 255 blocks of sixteen (where
// the per-lane counters are summed), read with the exact lines coming back.
TEST(BufFileTest, LineReaderCountsBinaryBytesAroundLineEnds) {
    TempDir dir;
    std::string content;
    std::vector<std::string> lines;
    // Lengths 0 to 69 put the terminator at every offset within four 16-byte groups. Odd lengths
    // end in LF and even ones in CR LF.
    for (int length = 0; length < 70; ++length) {
        std::string line;
        for (int i = 0; i < length; ++i)
            line += static_cast<char>((i * 37 + length) % 3 == 0 ? 0x80 + i : 'A' + i % 26);
        line += length % 2 ? "\n" : "\r\n";
        lines.push_back(line);
        // A binary byte right after the line end.
        lines.push_back(std::string("\x05\xff") + "tail\n");
    }
    // 5000 bytes exceed 255 groups of sixteen (4080), so the per-lane counters must be summed
    // partway through.
    lines.push_back(std::string(5000, '\xfe') + "\n");
    for (const std::string& line : lines) content += line;
    CBufFile f;
    ASSERT_TRUE(f.Open(dir.Write("lines.bin", content), kReadFlags));
    std::vector<char> buf(8192 + 2);
    for (const std::string& line : lines) {
        int n = 0;
        // The 8192 capacity holds every line whole, so each read must return exactly one of the
        // written lines.
        ASSERT_NE(f.ReadLine(buf.data(), 8192, &n), nullptr);
        ASSERT_EQ(std::string(buf.data(), static_cast<size_t>(n)), line);
    }
    uint32_t binary = 0;
    for (unsigned char c : content) binary += CBufFile::IsBinaryByte(c);
    EXPECT_EQ(f.BinaryBytes(), binary);
    EXPECT_EQ(f.TextBytes(), content.size() - binary);
}

TEST(BufFileTest, WritesThroughTheBufferAndFillsRanges) {
    TempDir dir;
    auto path = (dir.Path() / "out.bin").string();
    CBufFile f;
    ASSERT_TRUE(f.Open(path, CFile::modeReadWrite | CFile::modeCreate | CFile::shareDenyNone));
    // 70000 bytes pass at least one buffer flush, and the length and position still agree.
    for (int i = 0; i < 70000; ++i) f.PutChar('a' + i % 3);
    EXPECT_EQ(f.GetLength64(), 70000);
    EXPECT_EQ(f.GetPosition64(), 70000);
    f.Write("xyz", 3);
    // The file ends at 70003, so filling 70010..70020 also extends it. The test below shows every
    // byte from 70003 to 70019 reading as zero, which covers both the gap and the filled range.
    EXPECT_TRUE(f.FillRange(70010, 70020, 0));
    // A start past the end is refused.
    EXPECT_FALSE(f.FillRange(5, 4, 0));
    f.Close();
    // The position is still reported after Close.
    EXPECT_EQ(f.GetPosition64(), 70020);
    std::string out = ReadWholeFile(path);
    ASSERT_EQ(out.size(), 70020u);
    EXPECT_EQ(out.substr(69999, 4), std::string("a") + "xyz");
    EXPECT_EQ(out.substr(70003, 17), std::string(17, '\0'));
    // Writing to a closed handle throws CFileException.
    EXPECT_THROW(f.PutChar('x'), CFileException);
}

// Bytes made in place land and count as PutChar would, across block flushes;
// the room past them is not written.
TEST(BufFileTest, BytesMadeInPlaceCountLikePutChar) {
    TempDir dir;
    CBufFile one, made;
    ASSERT_TRUE(one.Open((dir.Path() / "one").string(), CFile::modeCreate | CFile::modeWrite));
    ASSERT_TRUE(made.Open((dir.Path() / "made").string(), CFile::modeCreate | CFile::modeWrite));
    std::string bytes;
    for (int line = 0; line < 3000; ++line) {
        // The room is 109 bytes, but only the 45 passed to PutMade are committed, so the 64 bytes
        // scribbled with 0xEE never reach the file.
        uint8_t* room = made.PutRoom(45 + 64);
        std::memset(room, 0xEE, 45 + 64);  // the slack is scribbled on
        unsigned binary = 0;
        for (int i = 0; i < 45; ++i) {
            const auto b = static_cast<uint8_t>((line * 45 + i) * 13);
            room[i] = b;
            binary += CBufFile::IsBinaryByte(b);
            one.PutChar(b);
            bytes += static_cast<char>(b);
        }
        // The caller supplies the binary count, and the handle adds it to its counters as PutChar
        // would. 3000 × 45 = 135000 bytes crosses block flushes.
        made.PutMade(45, binary);
    }
    EXPECT_EQ(made.BinaryBytes(), one.BinaryBytes());
    EXPECT_EQ(made.TextBytes(), one.TextBytes());
    EXPECT_EQ(made.GetLength64(), static_cast<int64_t>(bytes.size()));
    made.Close();
    EXPECT_EQ(ReadWholeFile(dir.Path() / "made"), bytes);
    // Asking for room on a closed handle throws, as PutChar does.
    EXPECT_THROW(made.PutRoom(1), CFileException);
}

// The length a handle keeps of a file it created or emptied agrees with
// the file system's after every way of writing; a file that held data
// before its open has none.
TEST(BufFileTest, OwnLengthAgreesWithTheFileSystem) {
    struct Case {
        const char* name;
        std::function<void(CBufFile&)> write;
    };
    const std::string big(100000, 'b');
    const std::vector<Case> cases = {
        {"nothing", [](CBufFile&) {}},
        {"buffered", [](CBufFile& f) { f.Write("abc", 3); }},
        {"past the buffer", [&](CBufFile& f) { f.Write(big.data(), 100000); }},
        {"back and shorter",
         [&](CBufFile& f) {
             f.Write(big.data(), 5000);
             // Writing 2 bytes at offset 10 inside 5000 written bytes leaves the length at 5000.
             f.Seek64(10, CFile::begin);
             f.Write("xy", 2);
         }},
        {"longer, then cut",
         [&](CBufFile& f) {
             f.Write(big.data(), 70000);
             f.SetLength64(123);
         }},
        {"extended and filled",
         [](CBufFile& f) {
             // The length is first set to 4000, then filling to 9000 makes it 9000.
             f.SetLength64(4000);
             EXPECT_TRUE(f.FillRange(0, 9000, 0));
         }},
    };
    // Both create modes are tried. In each case the kept length starts at 0, matches GetLength64
    // after the writes, survives Close, and equals the size the file system reports.
    for (const unsigned create : {unsigned{CFile::modeCreate}, unsigned{CFile::modeCreateNew}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            TempDir dir;
            const std::string path = (dir.Path() / "out.bin").string();
            CBufFile f;
            ASSERT_TRUE(f.Open(path, CFile::modeReadWrite | create));
            EXPECT_EQ(f.OwnLength(), 0);
            c.write(f);
            const int64_t own = f.OwnLength();
            EXPECT_EQ(own, f.GetLength64());
            f.Close();
            EXPECT_EQ(f.OwnLength(), own);
            EXPECT_EQ(own, static_cast<int64_t>(std::filesystem::file_size(path)));
        }
    }
    TempDir dir;
    const std::string path = dir.Write("old.bin", "held before");
    CBufFile kept;
    // With modeNoTruncate the old contents stay, so the handle cannot know the length itself and
    // reports -1.
    ASSERT_TRUE(kept.Open(path, CFile::modeReadWrite | CFile::modeCreate | CFile::modeNoTruncate));
    kept.Write("x", 1);
    EXPECT_EQ(kept.OwnLength(), -1);
    kept.Close();
    CBufFile fresh;
    // modeCreateNew refuses a file that already exists.
    EXPECT_FALSE(fresh.Open(path, CFile::modeReadWrite | CFile::modeCreateNew));
    // The one written byte replaced the first byte; the rest stayed as it was.
    EXPECT_EQ(ReadWholeFile(path), "xeld before");
}

TEST(BufFileTest, AppendToCopiesWholeContent) {
    TempDir dir;
    CBufFile src, dst;
    std::string big(150000, 'k');
    ASSERT_TRUE(src.Open(dir.Write("src", big), CFile::modeReadWrite | CFile::shareDenyNone));
    ASSERT_TRUE(dst.Open(dir.Write("dst", "head"), CFile::modeReadWrite | CFile::shareDenyNone));
    // 150000 bytes take more than one block. They land after dst's existing "head" even though dst
    // was never seeked, and src is left at position 0.
    src.AppendTo(dst);
    dst.Close();
    EXPECT_EQ(ReadWholeFile(dir.Path() / "dst"), "head" + big);
    EXPECT_EQ(src.GetPosition64(), 0);
}

TEST(BufFileTest, FileStatusFallsBackToTheNameBeforeAColon) {
    TempDir dir;
    auto path = dir.Write("data.txt", "12345");
    CFileStatus64 st;
    ASSERT_TRUE(CBufFile::GetFileStatus64(path, st));
    EXPECT_EQ(st.m_size, 5);
    // An unknown name with a colon falls back to the part before it; a real file with a colon in
    // its name is found as it stands.
    ASSERT_TRUE(CBufFile::GetFileStatus64(path + ":stream", st));
    EXPECT_EQ(st.m_size, 5);
    auto colonName = dir.Write("a:b.txt", "1");
    ASSERT_TRUE(CBufFile::GetFileStatus64(colonName, st));
    EXPECT_EQ(st.m_size, 1);
    EXPECT_FALSE(CBufFile::GetFileStatus64(path + "-missing", st));
}

// For random files of CR/LF mixes, long lines and no final newline, the sum
// of lengths equals the size, and each line read again at its offset (after
// a seek) gives the same bytes, through every read size.
TEST(BufFileTest, PropertyLengthsAddUpAndLinesReReadAtTheirOffsets) {
    std::mt19937 rng(12345);
    // CR and LF appear twice each, so terminators are frequent. The count subtracts one to leave
    // out the array's closing null.
    const char alphabet[] = "ab\r\n\r\n\x80 ";
    for (int round = 0; round < 40; ++round) {
        std::string content;
        size_t size = rng() % 200000;
        for (size_t i = 0; i < size; ++i) {
            // About one character in 500 is preceded by a run of up to 1499 'L's, which makes
            // lines longer than most of the capacities.
            if (rng() % 500 == 0) content += std::string(rng() % 1500, 'L');
            content += alphabet[rng() % (sizeof(alphabet) - 1)];
        }
        TempDir dir;
        auto path = dir.Write("r.txt", content);
        // Capacity 2 forces a cut at almost every byte; 65535 holds even the long runs whole.
        for (int capacity : {2, 16, 512, 1024, 65535}) {
            SCOPED_TRACE(testing::Message() << "round " << round << " capacity " << capacity);
            CBufFile f;
            ASSERT_TRUE(f.Open(path, kReadFlags));
            std::vector<char> buf(static_cast<size_t>(capacity) + 2);
            std::vector<std::pair<int64_t, std::string>> seen;
            int64_t offset = 0;
            int len = 0;
            bool ended = false;
            while (f.ReadLine(buf.data(), capacity, &len, &ended)) {
                // After each read the position equals the offset plus the stored length, so stored
                // bytes always equal consumed bytes.
                ASSERT_EQ(f.GetPosition64(), offset + len);
                // About one line in seven is kept, to be re-read later after a seek.
                if (rng() % 7 == 0)
                    seen.emplace_back(offset, std::string(buf.data(), static_cast<size_t>(len)));
                offset += len;
            }
            // The pieces must cover the whole file, with no byte lost or doubled.
            ASSERT_EQ(offset, static_cast<int64_t>(content.size()));
            for (const auto& [at, bytes] : seen) {
                // Each kept line must come back unchanged after a seek to its offset, whether the
                // seek lands inside the buffer or outside it.
                f.Seek64(at, CFile::begin);
                ASSERT_TRUE(f.ReadLine(buf.data(), capacity, &len, &ended));
                ASSERT_EQ(std::string(buf.data(), static_cast<size_t>(len)), bytes);
            }
        }
    }
}

}  // namespace
