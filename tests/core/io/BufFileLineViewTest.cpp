// The line view reader against the copying line reader: the same bytes,
// lengths and ended flags for every line, at block edges, for every line end
// form, for lines longer than the block and for NUL bytes; peeks that stay
// put and never read a block twice.

#include "core/io/BufFile.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

constexpr unsigned kReadFlags = CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary;

struct Line {
    std::string bytes;
    bool ended;
    bool operator==(const Line&) const = default;
};

std::vector<Line> CopiedLines(const std::string& path, int capacity) {
    CBufFile f;
    EXPECT_TRUE(f.Open(path, kReadFlags));
    std::vector<Line> lines;
    std::vector<char> buf(static_cast<size_t>(capacity) + 2);
    int len = 0;
    bool ended = false;
    while (f.ReadLine(buf.data(), capacity, &len, &ended))
        lines.push_back({std::string(buf.data(), static_cast<size_t>(len)), ended});
    return lines;
}

// Every line through ReadLineView, each one peeked first when peekFirst:
// the peek must give the line the read then gives.
std::vector<Line> ViewedLines(const std::string& path, int capacity, bool peekFirst) {
    CBufFile f;
    EXPECT_TRUE(f.Open(path, kReadFlags));
    std::vector<Line> lines;
    CBufFile::CLineView view;
    for (;;) {
        std::string peeked;
        bool peekedAny = false;
        if (peekFirst) {
            peekedAny = f.PeekLineView(view, capacity);
            if (peekedAny) peeked.assign(view.text, static_cast<size_t>(view.length));
        }
        if (!f.ReadLineView(view, capacity)) {
            EXPECT_FALSE(peekedAny);
            break;
        }
        lines.push_back({std::string(view.text, static_cast<size_t>(view.length)), view.ended});
        if (peekFirst) {
            EXPECT_EQ(peeked, lines.back().bytes);
        }
    }
    return lines;
}

void ExpectSameLines(const std::string& content, int capacity) {
    TempDir dir;
    const std::string path = dir.Write("in.txt", content);
    const std::vector<Line> expected = CopiedLines(path, capacity);
    EXPECT_EQ(ViewedLines(path, capacity, false), expected);
    EXPECT_EQ(ViewedLines(path, capacity, true), expected);
}

constexpr int kBlock = CBufFile::kBlockSize;

// Text of the given length that ends exactly where the line end is to begin.
std::string Filler(size_t n) {
    std::string s;
    while (s.size() < n) s += "abcdefghijklmnopqrstuvwxyz0123456789\n";
    s.resize(n);
    if (n > 0) s.back() = 'x';
    return s;
}

TEST(BufFileLineViewTest, EveryLineEndFormAtEveryPlaceAroundTheBlockEdge) {
    const std::string ends[] = {"\n", "\r\n", "\r\r\n", "\n\r", "\r", "\r\r", "\r\rx"};
    for (const std::string& end : ends) {
        // The line end starts from a few bytes before the edge to just after
        // it, so that each of its bytes in turn is the block's last.
        for (int before = -4; before <= 3; ++before) {
            SCOPED_TRACE(testing::Message()
                         << "end " << testing::PrintToString(end) << " at block edge " << before);
            const std::string content =
                Filler(static_cast<size_t>(kBlock + before)) + end + "next line\nlast";
            ExpectSameLines(content, 512);
        }
        SCOPED_TRACE(testing::Message() << "end " << testing::PrintToString(end) << " at the end");
        ExpectSameLines("first\n" + Filler(40) + end, 512);
        ExpectSameLines(Filler(static_cast<size_t>(kBlock) - end.size()) + end, 512);
    }
}

TEST(BufFileLineViewTest, LinesLongerThanTheBlockComeInThePiecesReadLineGives) {
    // Longer than a block and across two block edges, with pieces that end
    // right before a line end as well.
    ExpectSameLines(std::string(3 * kBlock + 17, 'L') + "\r\nshort\n", 512);
    ExpectSameLines(std::string(511, 'p') + "\n" + std::string(1022, 'q') + "\r\n", 512);
    for (int capacity : {2, 3, 64, 1032})
        ExpectSameLines(Filler(static_cast<size_t>(kBlock) + 300) + "\r\n" + Filler(900) + "\n",
                        capacity);
}

TEST(BufFileLineViewTest, NulBytesAndBinaryBytesStayInTheLine) {
    std::string content("a\0b\n\0\0\r\n\x80\x01\xff\r\r\n", 15);
    content += std::string(kBlock - 3, '\0') + "\nend";
    ExpectSameLines(content, 512);
    TempDir dir;
    CBufFile f;
    ASSERT_TRUE(f.Open(dir.Write("nul.txt", content), kReadFlags));
    CBufFile::CLineView view;
    ASSERT_TRUE(f.ReadLineView(view, 512));
    EXPECT_EQ(std::string(view.text, static_cast<size_t>(view.length)), std::string("a\0b\n", 4));
    // The view reader counts nothing: the counters count what is written.
    EXPECT_EQ(f.BinaryBytes() + f.TextBytes(), 0u);
}

TEST(BufFileLineViewTest, EmptyFileAndLastLineWithoutEnd) {
    ExpectSameLines("", 512);
    ExpectSameLines("only", 512);
    ExpectSameLines("\n\n\r\n", 512);
}

TEST(BufFileLineViewTest, RandomLinesMatchTheCopyingReader) {
    std::mt19937 rng(11);
    const std::string ends[] = {"\n", "\n", "\n", "\r\n", "\r\n", "\r\r\n", "\n\r", "\r"};
    std::string content;
    while (content.size() < 3u * kBlock) {
        const size_t n = rng() % 3 == 0 ? rng() % 1500 : rng() % 90;
        for (size_t i = 0; i < n; ++i) content.push_back(static_cast<char>(rng() % 256));
        content += ends[rng() % std::size(ends)];
    }
    for (int capacity : {512, 255, 1032}) {
        SCOPED_TRACE(capacity);
        ExpectSameLines(content, capacity);
    }
}

TEST(BufFileLineViewTest, PeekStaysPutAndNeverReadsABlockTwice) {
    TempDir dir;
    const std::string content = Filler(static_cast<size_t>(kBlock) - 3) + "\r\nafter the edge\n" +
                                Filler(static_cast<size_t>(kBlock)) + "\n";
    CBufFile f;
    ASSERT_TRUE(f.Open(dir.Write("peek.txt", content), kReadFlags));
    CBufFile::CLineView view;
    int64_t raw = f.GetPosition64(true);
    int64_t logical = 0;
    while (f.PeekLineView(view, 512)) {
        const std::string peeked(view.text, static_cast<size_t>(view.length));
        EXPECT_EQ(f.GetPosition64(), logical);
        ASSERT_TRUE(f.PeekLineView(view, 512));
        EXPECT_EQ(std::string(view.text, static_cast<size_t>(view.length)), peeked);
        ASSERT_TRUE(f.ReadLineView(view, 512));
        EXPECT_EQ(std::string(view.text, static_cast<size_t>(view.length)), peeked);
        logical += view.length;
        EXPECT_EQ(f.GetPosition64(), logical);
        // The descriptor only ever moves forward: no block is read again.
        EXPECT_GE(f.GetPosition64(true), raw);
        raw = f.GetPosition64(true);
    }
    EXPECT_EQ(logical, static_cast<int64_t>(content.size()));
    EXPECT_EQ(raw, static_cast<int64_t>(content.size()));
}

TEST(BufFileLineViewTest, ViewsAndCopiedReadsAndSeeksMix) {
    TempDir dir;
    const std::string content = "one\r\ntwo\n\rthree\nfour\n";
    CBufFile f;
    ASSERT_TRUE(f.Open(dir.Write("mix.txt", content), kReadFlags));
    CBufFile::CLineView view;
    ASSERT_TRUE(f.ReadLineView(view, 512));
    EXPECT_EQ(std::string(view.text, static_cast<size_t>(view.length)), "one\r\n");
    // LF CR is stored as CR LF, from a copy.
    ASSERT_TRUE(f.PeekLineView(view, 512));
    EXPECT_EQ(std::string(view.text, static_cast<size_t>(view.length)), "two\r\n");
    EXPECT_EQ(f.GetPosition64(), 5);
    char buf[516];
    int len = 0;
    ASSERT_TRUE(f.ReadLine(buf, 512, &len, nullptr));
    EXPECT_EQ(std::string(buf, static_cast<size_t>(len)), "two\r\n");
    ASSERT_TRUE(f.ReadLineView(view, 512));
    EXPECT_EQ(std::string(view.text, static_cast<size_t>(view.length)), "three\n");
    f.Seek64(5, CFile::begin);
    ASSERT_TRUE(f.ReadLineView(view, 512));
    EXPECT_EQ(std::string(view.text, static_cast<size_t>(view.length)), "two\r\n");
    EXPECT_EQ(f.GetPosition64(), 10);
}

}  // namespace
