// The catalogue dump: the text of one part record field by field, and the
// assembly of nodes, parts and chains of inactive duplicates. The dump of a
// real scan is compared with its golden listing in CatalogueDumpGoldenTest.

#include "core/catalogue/CatalogueDump.h"

#include <gtest/gtest.h>

#include <string>

#include "core/Encoding.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/FInfo.h"
#include "core/catalogue/PartBuilder.h"
#include "core/catalogue/SortInfo.h"

namespace {

// Fills every field the block prints except the group numbers, end marker and byte start, which
// the expected text shows at -1, -1, 0 and 0.
void FillSample(CFInfo& part) {
    part.SetInputFile("/in/news.txt");
    part.m_strSubject = "sunset";
    part.m_strFullSubject = "sunset (2/3)";
    part.m_strOrigName = "orig.jpg";
    part.m_strFileName = "sunset.jpg";
    part.m_nPart = 2;
    part.m_nTotal = 3;
    part.m_nStarts = 1;
    part.m_nIndent = 2;
    part.m_nDataType = 1;
    // Positions print as high:low halves: 0x100000010 gives 0x1:00000010, while 0x1234, with no
    // high half, gives 00:00001234.
    part.m_llStartPos = 0x100000010LL;
    part.m_llEndPos = 0x1234;
    part.m_nStartLine = 7;
    part.m_nEndLine = 96;
    part.m_nEncoding = ENC_UU;
    // The expected block shows Length:5, the low 32 bits of 0x100000005, so only those bits reach
    // the text.
    part.m_llLength = 0x100000005LL;
    part.m_nFlags = 0x21;
}

// Each line opens with eight spaces and ends in CRLF, except that MsgType ends in a tab and
// ByteStart follows on the same line; data type 1 prints as jpg and ENC_UU as UU.
TEST(CatalogueDumpTest, PartBlockShowsEveryFieldInItsFormat) {
    CFInfo part;
    FillSample(part);
    EXPECT_EQ(PartDumpBlock(part, 0),
              "        File:/in/news.txt\r\n"
              "        Subject: \"sunset\"\r\n"
              "        FullSubj:\"sunset (2/3)\"\r\n"
              "        DestFile:orig.jpg ---> sunset.jpg\r\n"
              "        Msg:2 of 3, Group:-1 of -1, Starts:1, Ends:0, Indent:2, DataType:jpg\r\n"
              "        SPos:0x1:00000010, EPos:00:00001234, Sl#:7, El#:96, MsgType:UU\t"
              "ByteStart:0, Length:5, Flags:0x21\r\n");
}

TEST(CatalogueDumpTest, PartBlockEdges) {
    CFInfo part;
    FillSample(part);
    // 0x200000300 holds 0x300, that is 768, in its low half.
    part.m_llByteStart = 0x200000300LL;  // the low 32 bits
    // A zero flag word prints as 0000, not in the 0x form that 0x21 takes.
    part.m_nFlags = 0;
    // Start line -1 prints as 4294967295, its unsigned 32-bit value.
    part.m_nStartLine = -1;
    part.m_nEncoding = ENC_YENC;
    // Data type 0 prints as ---.
    part.m_nDataType = 0;
    const std::string block = PartDumpBlock(part, 0);
    EXPECT_NE(block.find("ByteStart:768, Length:5, Flags:0000\r\n"), std::string::npos) << block;
    EXPECT_NE(block.find("Sl#:4294967295, El#:96, MsgType:yEnc\t"), std::string::npos) << block;
    EXPECT_NE(block.find("DataType:---\r\n"), std::string::npos) << block;

    // Every line carries the indent tabs, at most 16 of them.
    for (const int indent : {1, 3, 16, 40}) {
        // Indent 40 expects the same 16 tabs as indent 16.
        const std::string tabs(static_cast<size_t>(indent > 16 ? 16 : indent), '\t');
        const std::string indented = PartDumpBlock(part, indent);
        size_t lines = 0;
        // Each next line starts two past the CRLF of this one; the block ends in its last CRLF, so
        // at lands on size() and the walk stops.
        for (size_t at = 0; at < indented.size(); at = indented.find("\r\n", at) + 2) {
            EXPECT_EQ(indented.compare(at, tabs.size() + 8, tabs + "        "), 0)
                << "indent " << indent << " line " << lines;
            // The character after the expected tabs must be a space, so no line carries more tabs
            // than the clamp allows.
            EXPECT_NE(indented[at + tabs.size()], '\t') << "indent " << indent;
            ++lines;
        }
        // Six lines: File, Subject, FullSubj, DestFile, Msg, and the one shared by MsgType and
        // ByteStart.
        EXPECT_EQ(lines, 6u);
    }
}

TEST(CatalogueDumpTest, EmptyCatalogueGivesTheCountAlone) {
    const MyCObArray catalogue;
    // With no nodes only the count line is written.
    EXPECT_EQ(CatalogueDumpText(catalogue), "There are 0 total sortnodes.\r\n");
}

// Parts 1 and 2 of sunset.jpg share one node, only part 1 carrying a name; moon.gif, with another
// subject, gets a second node.
TEST(CatalogueDumpTest, NodesPartsAndChainsInOrder) {
    MyCObArray catalogue;
    for (int number : {1, 2}) {
        PartBuilder part;
        part.Subject("sunset.jpg")
            .Full("sunset.jpg ")
            .Name(number == 1 ? "sunset.jpg" : "")
            .Number(number, 2)
            .Markers(number == 1 ? 1 : 0, number == 2 ? 1 : 0)
            .Lines(number * 100, number * 100 + 40);
        ASSERT_TRUE(catalogue.AddPart(part.Take()));
    }
    PartBuilder other;
    other.Subject("moon.gif").Full("moon.gif").Name("moon.gif").Markers(1, 1).Number(1, 1);
    ASSERT_TRUE(catalogue.AddPart(other.Take()));
    ASSERT_EQ(catalogue.GetSize(), 2);
    CSortInfo* node = catalogue.GetAt(0);
    ASSERT_EQ(node->GetSize(), 2);
    CFInfo* second = node->GetAt(1);
    // Two copies of part 2 with other inputs are chained behind it as duplicates; the dump lists
    // them after an Inactive duplicate parts line, the first at indent 1 and the next at indent 2.
    for (const char* input : {"/in/again.txt", "/in/third.txt"}) {
        auto copy = new CFInfo;
        copy->CopyFrom(*second);
        copy->SetInputFile(input);
        node->ChainDuplicate(second, copy);
    }
    // STATUS_COMPLETE prints as Status:2 below, while moon keeps Status:0.
    node->m_nStatus = STATUS_COMPLETE;

    const CSortInfo* moon = catalogue.GetAt(1);
    const std::string expected =
        "There are 2 total sortnodes.\r\n"
        "SortNode:0\r\n"
        "    Subject:" +
        node->Subject() + "\r\n" + "    Found:" + std::to_string(node->m_nFound) +
        ", Expected:2, Status:2\r\n" +
        "    FileNode:0 ID=" + std::to_string(node->GetAt(0)->m_nID) + "\r\n" +
        PartDumpBlock(*node->GetAt(0), 0) + "    FileNode:1 ID=" + std::to_string(second->m_nID) +
        "\r\n" + PartDumpBlock(*second, 0) + "    \t(Inactive duplicate parts)\r\n" +
        PartDumpBlock(*second->m_pNextDup, 1) + PartDumpBlock(*second->m_pNextDup->m_pNextDup, 2) +
        "SortNode:1\r\n"
        "    Subject:" +
        moon->Subject() + "\r\n" + "    Found:" + std::to_string(moon->m_nFound) +
        ", Expected:" + std::to_string(moon->m_nExpected) + ", Status:0\r\n" +
        "    FileNode:0 ID=" + std::to_string(moon->GetAt(0)->m_nID) + "\r\n" +
        PartDumpBlock(*moon->GetAt(0), 0);
    EXPECT_EQ(CatalogueDumpText(catalogue), expected);
    // The copies are told apart by their inputs, one tab deeper each.
    const std::string text = CatalogueDumpText(catalogue);
    EXPECT_NE(text.find("\t        File:/in/again.txt\r\n"), std::string::npos);
    EXPECT_NE(text.find("\t\t        File:/in/third.txt\r\n"), std::string::npos);
}

}  // namespace
