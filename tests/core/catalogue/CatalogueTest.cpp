/*
 * Checks how the catalogue files parts with AddPart: which parts join an existing node (by subject
 * without case, total, encoding, full subject with group counters, or partial id), which are
 * dropped, and how copies of a part read twice are chained or replace one another. Other tests
 * cover the lookups FindNode, FindPartAt, LastEndOf, FindNodeByName and InheritEncoding, and the
 * list of input files with its add, remove and rename operations. PartBuilder makes each part and
 * hands it over through Take, and CHeadlessHost collects the log text some tests search. In the
 * lookup tests, byte offsets are line numbers times 50.
 */
#include "core/catalogue/Catalogue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/HeadlessHost.h"
#include "core/catalogue/PartBuilder.h"
#include "core/catalogue/SortInfo.h"

namespace {

const std::string kInputA = "/in/a.mbox";
const std::string kInputB = "/in/b.mbox";

// The subjects differ only in case, so the second part joins. The node takes 3 from the declared
// total, counts both parts and lists the first part's name, which is also that part's original
// name.
TEST(CatalogueTest, SubjectsDifferingInCaseJoinOneNode) {
    MyCObArray catalogue;
    PartBuilder first;
    first.Subject("Holiday Photos")
        .Full("Holiday Photos - pic.jpg")
        .Name("pic.jpg")
        .Number(1, 3)
        .Markers(1, 0)
        .Type(1)
        .Lines(1, 20);
    PartBuilder second;
    second.Subject("HOLIDAY PHOTOS").Full("HOLIDAY PHOTOS - PIC.JPG").Number(2, 3).Lines(30, 50);
    ASSERT_TRUE(catalogue.AddPart(first.Take()));
    ASSERT_TRUE(catalogue.AddPart(second.Take()));
    ASSERT_EQ(catalogue.GetSize(), 1);
    const CSortInfo* node = catalogue.GetAt(0);
    EXPECT_EQ(node->GetSize(), 2);
    EXPECT_EQ(node->m_nExpected, 3);
    EXPECT_EQ(node->m_nFound, 2);
    // m_nStatus stays 0 while parts are only being filed.
    EXPECT_EQ(node->m_nStatus, 0);
    ASSERT_EQ(node->NameCount(), 1);
    EXPECT_EQ(node->NameAt(0), "pic.jpg");
    EXPECT_EQ(node->NamedPartAt(0), node->GetAt(0));
    EXPECT_EQ(node->GetAt(0)->m_strOrigName, "pic.jpg");
}

// Same subject but totals of 3 and 4, so each part opens its own node with its own expected count.
TEST(CatalogueTest, TotalsThatDisagreeDoNotJoin) {
    MyCObArray catalogue;
    PartBuilder three;
    three.Subject("video").Number(1, 3).Lines(1, 20);
    PartBuilder four;
    four.Subject("video").Number(2, 4).Lines(30, 50);
    ASSERT_TRUE(catalogue.AddPart(three.Take()));
    ASSERT_TRUE(catalogue.AddPart(four.Take()));
    ASSERT_EQ(catalogue.GetSize(), 2);
    EXPECT_EQ(catalogue.GetAt(0)->m_nExpected, 3);
    EXPECT_EQ(catalogue.GetAt(1)->m_nExpected, 4);
}

// A UU part and a base64 part with the same subject and numbering stay in separate nodes.
TEST(CatalogueTest, EncodingsThatDisagreeDoNotJoin) {
    MyCObArray catalogue;
    PartBuilder uu(ENC_UU);
    uu.Subject("song").Number(2, 3).Lines(1, 20);
    PartBuilder base64(ENC_BASE64);
    base64.Subject("song").Number(2, 3).Lines(30, 50);
    ASSERT_TRUE(catalogue.AddPart(uu.Take()));
    ASSERT_TRUE(catalogue.AddPart(base64.Take()));
    ASSERT_EQ(catalogue.GetSize(), 2);

    // A part of unknown encoding matches either (both nodes are candidates,
    // the last one is taken); being nameless and of no encoding, it is then
    // dropped by the node.
    PartBuilder unknown(ENC_NONE);
    unknown.Subject("song").Number(3, 3).Lines(60, 80);
    std::unique_ptr<CFInfo> probe(unknown.Take());
    // FindNode only looks: it returns 1, the later of the two matching nodes, and files nothing.
    EXPECT_EQ(catalogue.FindNode(*probe), 1);
    // release() passes the part to AddPart, which refuses it, so node 1 keeps its single part.
    EXPECT_FALSE(catalogue.AddPart(probe.release()));
    EXPECT_EQ(catalogue.GetAt(1)->GetSize(), 1);

    // With only one candidate node, of either encoding, the part of unknown encoding matches it at
    // index 0.
    MyCObArray onlyUU;
    PartBuilder u(ENC_UU);
    u.Subject("song").Number(2, 3).Lines(1, 20);
    ASSERT_TRUE(onlyUU.AddPart(u.Take()));
    PartBuilder unknown1(ENC_NONE);
    unknown1.Subject("song").Number(3, 3).Lines(60, 80);
    std::unique_ptr<CFInfo> probe1(unknown1.Take());
    EXPECT_EQ(onlyUU.FindNode(*probe1), 0);

    MyCObArray onlyBase64;
    PartBuilder b(ENC_BASE64);
    b.Subject("song").Number(2, 3).Lines(30, 50);
    ASSERT_TRUE(onlyBase64.AddPart(b.Take()));
    PartBuilder unknown2(ENC_NONE);
    unknown2.Subject("song").Number(3, 3).Lines(60, 80);
    std::unique_ptr<CFInfo> probe2(unknown2.Take());
    EXPECT_EQ(onlyBase64.FindNode(*probe2), 0);
}

// A start part with no encoding and no name is refused and makes no node. A nameless middle part
// (2 of 4) with no encoding is kept.
TEST(CatalogueTest, NamelessPartsOfNoEncodingAndMiddleParts) {
    MyCObArray catalogue;
    PartBuilder started(ENC_NONE);
    started.Subject("mystery").Markers(1, 0).Type(1).Lines(1, 20);
    EXPECT_FALSE(catalogue.AddPart(started.Take()));
    EXPECT_EQ(catalogue.GetSize(), 0);

    PartBuilder alone(ENC_NONE);
    alone.Subject("mystery").Number(2, 4).Lines(30, 50);
    EXPECT_TRUE(catalogue.AddPart(alone.Take()));
    ASSERT_EQ(catalogue.GetSize(), 1);

    PartBuilder first;
    first.Subject("file").Name("file.zip").Number(1, 3).Markers(1, 0).Type(2).Lines(60, 80);
    PartBuilder middle;
    middle.Subject("file").Number(2, 3).Lines(90, 110);
    ASSERT_TRUE(catalogue.AddPart(first.Take()));
    // The nameless middle part joins the named first part of the same subject, so the second node
    // has two parts found.
    ASSERT_TRUE(catalogue.AddPart(middle.Take()));
    ASSERT_EQ(catalogue.GetSize(), 2);
    EXPECT_EQ(catalogue.GetAt(1)->GetSize(), 2);
    EXPECT_EQ(catalogue.GetAt(1)->m_nFound, 2);
}

// With extended matching, two parts with different subjects join: their full subjects match
// without case and their group counters read 1 and 2 of 2. Without it, each part makes its own
// node.
TEST(CatalogueTest, ExtendedMatchingJoinsByFullSubjectAndGroup) {
    for (bool extended : {true, false}) {
        CCatalogueSettings settings;
        settings.m_bExtendedMatching = extended;
        MyCObArray catalogue(nullptr, settings);
        PartBuilder a;
        a.Subject("alpha.jpg")
            .Full("My holiday")
            .Name("alpha.jpg")
            .Number(1, 1)
            .Group(1, 2)
            .Markers(1, 1)
            .Type(1)
            .Lines(1, 20);
        PartBuilder b;
        b.Subject("beta.jpg").Full("my HOLIDAY").Number(2, 2).Group(2, 2).Lines(30, 50);
        ASSERT_TRUE(catalogue.AddPart(a.Take()));
        ASSERT_TRUE(catalogue.AddPart(b.Take()));
        EXPECT_EQ(catalogue.GetSize(), extended ? 1 : 2) << extended;
    }
}

// Neither part has a subject. The shared partial id alone puts them in one node, which then
// reports that id.
TEST(CatalogueTest, PartialIdJoinsPartsWithoutSubject) {
    MyCObArray catalogue;
    PartBuilder a(ENC_BASE64);
    a.PartialId("abc@host").Name("doc.pdf").Number(1, 2).Markers(1, 0).Type(44).Lines(1, 20);
    PartBuilder b(ENC_BASE64);
    b.PartialId("abc@host").Number(2, 2).Markers(0, 1).Lines(30, 50);
    ASSERT_TRUE(catalogue.AddPart(a.Take()));
    ASSERT_TRUE(catalogue.AddPart(b.Take()));
    ASSERT_EQ(catalogue.GetSize(), 1);
    EXPECT_EQ(catalogue.GetAt(0)->GetSize(), 2);
    EXPECT_EQ(catalogue.GetAt(0)->PartialId(), "abc@host");
}

// One single-part yEnc article read from two input files.
CFInfo* SingleYencArticle(const std::string& input) {
    PartBuilder part(ENC_YENC);
    part.Subject("file.bin")
        .Full("file.bin yEnc")
        .Name("file.bin")
        .Number(1, 1)
        .Markers(2, 1)
        .FileSize(1000)
        .Input(input)
        .Lines(1, 30);
    return part.Take();
}

// With removal on, B's copy matches A's part exactly. The existing part stays in the node, B's is
// chained behind it, the node counts one kept-existing part, and the log records both the drop and
// the part found.
TEST(CatalogueTest, EqualSingleDuplicateKeepsExistingAndChainsNewer) {
    CHeadlessHost host;
    CCatalogueSettings settings;
    settings.m_bAutoDuplicateRemoval = true;
    MyCObArray catalogue(&host, settings);
    ASSERT_TRUE(catalogue.AddPart(SingleYencArticle(kInputA)));
    ASSERT_TRUE(catalogue.AddPart(SingleYencArticle(kInputB)));
    ASSERT_EQ(catalogue.GetSize(), 1);
    const CSortInfo* node = catalogue.GetAt(0);
    ASSERT_EQ(node->GetSize(), 1);
    const CFInfo* kept = node->GetAt(0);
    EXPECT_EQ(kept->InputFile(), kInputA);
    ASSERT_NE(kept->m_pNextDup, nullptr);
    EXPECT_EQ(kept->m_pNextDup->InputFile(), kInputB);
    EXPECT_EQ(node->m_nKeptExisting, 1);
    EXPECT_EQ(node->m_nKeptNewer, 0);
    EXPECT_NE(host.LogText().find("\tDuplicate part detected --dropping newer part.\r\n"),
              std::string::npos);
    EXPECT_NE(host.LogText().find("\tfound file.bin\t[ file.bin yEnc ] (1/1)\r\n"),
              std::string::npos);
}

// Without its end marker, the copy loses the contest. AddPart returns false and nothing is
// chained.
TEST(CatalogueTest, DuplicateOfDifferentPartIsDeletedNotChained) {
    CCatalogueSettings settings;
    settings.m_bAutoDuplicateRemoval = true;
    MyCObArray catalogue(nullptr, settings);
    ASSERT_TRUE(catalogue.AddPart(SingleYencArticle(kInputA)));
    // The same article with one end marker missing loses and is no copy.
    CFInfo* broken = SingleYencArticle(kInputB);
    broken->m_nEnds = 0;
    EXPECT_FALSE(catalogue.AddPart(broken));
    EXPECT_EQ(catalogue.GetAt(0)->GetAt(0)->m_pNextDup, nullptr);
}

// Parts 1 and 2 of 2 from input A.
void FileTwoParts(MyCObArray& catalogue) {
    PartBuilder one;
    one.Subject("movie")
        .Full("movie")
        .Name("movie.avi")
        .Number(1, 2)
        .Markers(1, 0)
        .Type(5)
        .Input(kInputA)
        .Lines(1, 100);
    PartBuilder two;
    two.Subject("movie").Full("movie").Number(2, 2).Markers(0, 1).Input(kInputA).Lines(101, 150);
    ASSERT_TRUE(catalogue.AddPart(one.Take()));
    ASSERT_TRUE(catalogue.AddPart(two.Take()));
}

CFInfo* SecondPartFromB(int lines) {
    PartBuilder two;
    two.Subject("movie").Full("movie").Number(2, 2).Markers(0, 1).Input(kInputB).Lines(11,
                                                                                       11 + lines);
    return two.Take();
}

// With equal spans, the newer copy takes the place in the node. A's part moves into the chain, the
// node counts one kept-newer part, and the found count stays at 2.
TEST(CatalogueTest, LastPartReadTwiceWithEqualLinesNewerWins) {
    CHeadlessHost host;
    MyCObArray catalogue(&host);
    FileTwoParts(catalogue);
    ASSERT_TRUE(catalogue.AddPart(SecondPartFromB(49)));
    const CSortInfo* node = catalogue.GetAt(0);
    ASSERT_EQ(node->GetSize(), 2);
    EXPECT_EQ(node->GetAt(1)->InputFile(), kInputB);
    ASSERT_NE(node->GetAt(1)->m_pNextDup, nullptr);
    EXPECT_EQ(node->GetAt(1)->m_pNextDup->InputFile(), kInputA);
    EXPECT_EQ(node->m_nKeptNewer, 1);
    EXPECT_EQ(node->m_nFound, 2);
    EXPECT_NE(host.LogText().find("--dropping existing part."), std::string::npos);
}

TEST(CatalogueTest, EarlierContestsLeanTheNextLastPartContest) {
    CHeadlessHost host;
    MyCObArray catalogue(&host);
    FileTwoParts(catalogue);
    ASSERT_TRUE(catalogue.AddPart(SecondPartFromB(49)));  // newer won: kept newer 1
    // A third copy with one line less: the node leans to newer (+2), the
    // existing copy has more lines (+1), so the newer copy wins again.
    PartBuilder third;
    third.Subject("movie")
        .Full("movie")
        .Number(2, 2)
        .Markers(0, 1)
        .Input("/in/c.mbox")
        .Lines(5, 53);
    ASSERT_TRUE(catalogue.AddPart(third.Take()));
    const CSortInfo* node = catalogue.GetAt(0);
    EXPECT_EQ(node->GetAt(1)->InputFile(), "/in/c.mbox");
    EXPECT_EQ(node->m_nKeptNewer, 2);
    // The whole chain stays: c, then b, then a.
    ASSERT_NE(node->GetAt(1)->m_pNextDup, nullptr);
    EXPECT_EQ(node->GetAt(1)->m_pNextDup->InputFile(), kInputB);
    ASSERT_NE(node->GetAt(1)->m_pNextDup->m_pNextDup, nullptr);
    EXPECT_EQ(node->GetAt(1)->m_pNextDup->m_pNextDup->InputFile(), kInputA);
}

// With both removal settings off, a second copy of part 2 of 5 neither replaces nor chains. It is
// appended as a third part, flagged for renaming and made the node's last named part, and the log
// says it was not discarded.
TEST(CatalogueTest, WithoutRemovalBothCopiesStayAndTheCopyIsRenamed) {
    CHeadlessHost host;
    CCatalogueSettings settings;
    settings.m_bAutoDuplicateRemoval = false;
    settings.m_bAutoMultipartDupeRemoval = false;
    MyCObArray catalogue(&host, settings);
    for (int part = 1; part <= 2; ++part) {
        PartBuilder p(ENC_YENC);
        p.Subject("data.bin")
            .Full("data.bin")
            .Name("data.bin")
            .Number(part, 5)
            .Markers(2, 1)
            .Input(kInputA)
            .Lines(100 * part, 100 * part + 50);
        ASSERT_TRUE(catalogue.AddPart(p.Take()));
    }
    PartBuilder copy(ENC_YENC);
    copy.Subject("data.bin")
        .Full("data.bin")
        .Name("data.bin")
        .Number(2, 5)
        .Markers(2, 1)
        .Input(kInputB)
        .Lines(100, 150);
    ASSERT_TRUE(catalogue.AddPart(copy.Take()));
    const CSortInfo* node = catalogue.GetAt(0);
    ASSERT_EQ(node->GetSize(), 3);
    const CFInfo* kept = node->GetAt(2);
    EXPECT_EQ(kept->InputFile(), kInputB);
    EXPECT_TRUE(kept->TestFlag(FLAG_RENAME));
    EXPECT_EQ(node->NamedPartAt(node->NameCount() - 1), kept);
    EXPECT_NE(host.LogText().find("\tNot discarding duplicate part.\r\n"), std::string::npos);
}

// Text parts are judged by byte range. A range of 40 bytes (1000 to 1040) is dropped; 60 bytes
// (1000 to 1060) is kept and given part number 0, data type 22 and the name message1.txt.
TEST(CatalogueTest, TinyTextMessagesAreDropped) {
    MyCObArray catalogue;
    PartBuilder tiny(ENC_TEXT);
    tiny.Subject("hi").Lines(10, 13).Range(1000, 1040);
    EXPECT_FALSE(catalogue.AddPart(tiny.Take()));
    PartBuilder small(ENC_TEXT);
    small.Subject("hi").Lines(10, 13).Range(1000, 1060);
    EXPECT_TRUE(catalogue.AddPart(small.Take()));
    ASSERT_EQ(catalogue.GetSize(), 1);
    const CSortInfo* node = catalogue.GetAt(0);
    EXPECT_EQ(node->m_nStatus, 2);
    EXPECT_EQ(node->GetAt(0)->m_nPart, 0);
    EXPECT_EQ(node->GetAt(0)->m_nDataType, 22);
    EXPECT_EQ(node->GetAt(0)->m_strFileName, "message1.txt");
}

// A quoted-printable start part with total -1 is refused when m_bEnableQP is off. With default
// settings it is filed and named file01.txt.
TEST(CatalogueTest, QuotedPrintablePartsDependOnEnableQP) {
    CCatalogueSettings settings;
    settings.m_bEnableQP = false;
    MyCObArray off(nullptr, settings);
    PartBuilder qp(ENC_QP);
    qp.Subject("letter").Number(1, -1).Markers(1, 0).Lines(1, 30);
    EXPECT_FALSE(off.AddPart(qp.Take()));

    MyCObArray on;
    PartBuilder qp2(ENC_QP);
    qp2.Subject("letter").Number(1, -1).Markers(1, 0).Lines(1, 30);
    EXPECT_TRUE(on.AddPart(qp2.Take()));
    EXPECT_EQ(on.GetAt(0)->GetAt(0)->m_nDataType, 22);
    EXPECT_EQ(on.GetAt(0)->GetAt(0)->m_strFileName, "file01.txt");
}

// An X-Face part takes its name from the sender, and that name is both its file name and its
// original name.
TEST(CatalogueTest, FaceImagesAreNamedBySender) {
    MyCObArray catalogue;
    PartBuilder face(ENC_XFACE);
    face.Subject("joe@example.org").Sender("joe@example.org").Number(1, 1).Markers(1, 1).Type(6);
    ASSERT_TRUE(catalogue.AddPart(face.Take()));
    const CFInfo* part = catalogue.GetAt(0)->GetAt(0);
    EXPECT_EQ(part->m_strFileName, "X-Face-joe@example.org.bmp");
    EXPECT_EQ(part->m_strOrigName, "X-Face-joe@example.org.bmp");
    // For a sender that holds path separators, the file name keeps only the last component, giving
    // a.png. The original name keeps the whole text with its prefix.
    PartBuilder hostile(ENC_FACE);
    hostile.Subject("x").Sender("../../etc/a").Number(1, 1).Markers(1, 1).Type(18).Input(kInputB);
    ASSERT_TRUE(catalogue.AddPart(hostile.Take()));
    EXPECT_EQ(catalogue.GetAt(1)->GetAt(0)->m_strFileName, "a.png");
    EXPECT_EQ(catalogue.GetAt(1)->GetAt(0)->m_strOrigName, "Face-../../etc/a.png");
}

// Parts 1 to 3 of x.rar from input A, and a shorter copy of part 3 from B
// that loses its contest and waits in the chain.
void FileThreeWithChain(MyCObArray& catalogue) {
    for (int i = 1; i <= 3; ++i) {
        PartBuilder p;
        p.Subject("x")
            .Full("x")
            .Name(i == 1 ? "x.rar" : "")
            .Number(i, 3)
            .Markers(i == 1, i == 3)
            .Type(i == 1 ? 39 : 0)
            .Input(kInputA)
            .Lines(20 * i, 20 * i + 19);
        ASSERT_TRUE(catalogue.AddPart(p.Take()));
    }
    PartBuilder copy;
    copy.Subject("x").Full("x").Number(3, 3).Markers(0, 1).Input(kInputB).Lines(5, 20);
    ASSERT_TRUE(catalogue.AddPart(copy.Take()));
    ASSERT_EQ(catalogue.GetSize(), 1);
    ASSERT_EQ(catalogue.GetAt(0)->GetSize(), 3);
    ASSERT_NE(catalogue.GetAt(0)->GetAt(2)->m_pNextDup, nullptr);
}

TEST(CatalogueTest, RescanOfGrownLastPartReplacesItInPlace) {
    MyCObArray catalogue;
    FileThreeWithChain(catalogue);
    CSortInfo* node = catalogue.GetAt(0);
    CFInfo* old = node->GetAt(2);
    const CFInfo* chain = old->m_pNextDup;
    // Byte start, chain and the stream flag set here must carry over to the new record. The
    // declared CRC and line length, the no-stream flag and the node status must not.
    old->m_llByteStart = 1234;
    old->EditDeclared().nCrc32 = 0x1234u;
    old->EditDeclared().nLineLength = 61;
    old->SetFlag(FLAG_INSTREAM | FLAG_NOSTREAM);
    node->m_nStatus = 2;

    // The new record takes the old one's place and its output position, but
    // what its own lines declare stays its own.
    PartBuilder grown;
    grown.Subject("x").Full("x").Number(3, 3).Markers(0, 1).Input(kInputA).Lines(60, 90);
    grown.FileSize(4096);
    ASSERT_TRUE(catalogue.AddPart(grown.Take()));
    ASSERT_EQ(catalogue.GetSize(), 1);
    ASSERT_EQ(node->GetSize(), 3);
    const CFInfo* now = node->GetAt(2);
    EXPECT_EQ(now->m_nEndLine, 90);
    EXPECT_EQ(now->m_pNextDup, chain);
    EXPECT_EQ(now->m_llByteStart, 1234);
    EXPECT_EQ(now->Declared().llFileSize, 4096);
    EXPECT_EQ(now->Declared().nCrc32, 0u);
    EXPECT_EQ(now->Declared().nLineLength, 0);
    EXPECT_TRUE(now->TestFlag(FLAG_INSTREAM));
    EXPECT_FALSE(now->TestFlag(FLAG_NOSTREAM));
    // Replacing the part resets the node status to 0 and still counts three parts found.
    EXPECT_EQ(node->m_nStatus, 0);
    EXPECT_EQ(node->m_nFound, 3);

    // The same bytes once more are a repeat and are dropped.
    PartBuilder again;
    again.Subject("x").Full("x").Number(3, 3).Markers(0, 1).Input(kInputA).Lines(60, 90);
    // An identical record from the same place adds nothing: AddPart returns false and the grown
    // part stays in the node.
    EXPECT_FALSE(catalogue.AddPart(again.Take()));
    EXPECT_EQ(node->GetAt(2), now);

    MyCObArray::CPartLocation location;
    // 60 × 50 + 10 lies in the grown part 3, which sits in the node itself, so its depth is 0.
    ASSERT_TRUE(catalogue.FindPartAt(kInputA, 60 * 50 + 10, &location));
    EXPECT_EQ(location.pNode, node);
    EXPECT_EQ(location.nIndex, 2);
    EXPECT_EQ(location.nDepth, 0);
}

TEST(CatalogueTest, RescanOfGrownChainedCopyDropsTheOldCopy) {
    MyCObArray catalogue;
    FileThreeWithChain(catalogue);
    CSortInfo* node = catalogue.GetAt(0);
    // The copy from B has grown: the old copy leaves the chain and the new
    // record is filed anew. It contests part 3 again; the node's earlier
    // contest (won by the existing part) outweighs its extra lines, so it
    // takes the old copy's place in the chain.
    const CFInfo* oldCopy = node->GetAt(2)->m_pNextDup;
    PartBuilder grown;
    grown.Subject("x").Full("x").Number(3, 3).Markers(0, 1).Input(kInputB).Lines(5, 60);
    ASSERT_TRUE(catalogue.AddPart(grown.Take()));
    ASSERT_EQ(node->GetSize(), 3);
    EXPECT_EQ(node->GetAt(2)->InputFile(), kInputA);
    const CFInfo* chained = node->GetAt(2)->m_pNextDup;
    ASSERT_NE(chained, nullptr);
    EXPECT_NE(chained, oldCopy);
    EXPECT_EQ(chained->InputFile(), kInputB);
    EXPECT_EQ(chained->m_nEndLine, 60);
    EXPECT_EQ(chained->m_pNextDup, nullptr);
    // The existing part wins this second contest too, so two kept-existing are counted.
    EXPECT_EQ(node->m_nKeptExisting, 2);
}

TEST(CatalogueTest, FindPartAtAndLastEndOf) {
    MyCObArray catalogue;
    FileThreeWithChain(catalogue);
    MyCObArray::CPartLocation location;
    ASSERT_TRUE(catalogue.FindPartAt(kInputA, 20 * 50, &location));
    EXPECT_EQ(location.nIndex, 0);
    // 39 × 50 − 1 is still inside part 1, and 40 × 50 starts part 2. 79 × 50, where part 3 ends,
    // finds nothing.
    ASSERT_TRUE(catalogue.FindPartAt(kInputA, 39 * 50 - 1, &location));
    EXPECT_EQ(location.nIndex, 0);
    ASSERT_TRUE(catalogue.FindPartAt(kInputA, 40 * 50, &location));
    EXPECT_EQ(location.nIndex, 1);
    EXPECT_FALSE(catalogue.FindPartAt(kInputA, 79 * 50, &location));
    // B's copy is found in the chain of part 3: index 2 at depth 1.
    ASSERT_TRUE(catalogue.FindPartAt(kInputB, 10 * 50, &location));
    EXPECT_EQ(location.nIndex, 2);
    EXPECT_EQ(location.nDepth, 1);
    EXPECT_FALSE(catalogue.FindPartAt("/in/none", 0, &location));

    int64_t end = 0;
    int line = 0;
    ASSERT_TRUE(catalogue.LastEndOf(kInputA, false, &end, &line));
    EXPECT_EQ(end, 79 * 50);
    EXPECT_EQ(line, 79);
    ASSERT_TRUE(catalogue.LastEndOf(kInputA, true, &end, &line));
    EXPECT_EQ(end, 59 * 50);
    EXPECT_EQ(line, 59);
    // The copy from B lies only in a chain.
    EXPECT_FALSE(catalogue.LastEndOf(kInputB, false, &end, &line));
}

// Adding returns the new index, or -1 for a path already listed. A path that differs only in case
// counts as new.
TEST(CatalogueTest, InputFilesAreComparedByteExact) {
    MyCObArray catalogue;
    EXPECT_EQ(catalogue.AddInputFile("/data/News.mbox"), 0);
    EXPECT_EQ(catalogue.AddInputFile("/data/News.mbox"), -1);
    EXPECT_EQ(catalogue.AddInputFile("/data/news.mbox"), 1);
    EXPECT_EQ(catalogue.InputFiles().size(), 2u);
}

TEST(CatalogueTest, RemovingAnInputRemovesItsPartsAndEmptiedNodes) {
    MyCObArray catalogue;
    catalogue.AddInputFile(kInputA);
    catalogue.AddInputFile(kInputB);
    FileThreeWithChain(catalogue);
    PartBuilder other;
    other.Subject("other")
        .Name("other.zip")
        .Number(1, 1)
        .Markers(1, 1)
        .Type(2)
        .Input(kInputB)
        .Lines(100, 120);
    ASSERT_TRUE(catalogue.AddPart(other.Take()));
    ASSERT_EQ(catalogue.GetSize(), 2);
    const CSortInfo* otherNode = catalogue.GetAt(1);

    // Removing A a second time reports that there was nothing to remove.
    EXPECT_TRUE(catalogue.RemoveInputFile(kInputA));
    EXPECT_FALSE(catalogue.RemoveInputFile(kInputA));
    // The copy of part 3 read from b stays, in the place of a's part 3.
    ASSERT_EQ(catalogue.GetSize(), 2);
    const CSortInfo* x = catalogue.GetAt(0);
    ASSERT_EQ(x->GetSize(), 1);
    EXPECT_EQ(x->GetAt(0)->InputFile(), kInputB);
    EXPECT_EQ(x->GetAt(0)->m_pNextDup, nullptr);
    EXPECT_EQ(x->m_nFound, 1);
    EXPECT_EQ(catalogue.GetAt(1), otherNode);
    EXPECT_TRUE(catalogue.ContainsNode(otherNode));
    EXPECT_EQ(catalogue.FindNodeByName("x.rar", true, -1), -1);
    EXPECT_EQ(catalogue.FindNodeByName("other.zip", true, -1), 1);
    MyCObArray::CPartLocation location;
    EXPECT_FALSE(catalogue.FindPartAt(kInputA, 20 * 50, &location));
    ASSERT_TRUE(catalogue.FindPartAt(kInputB, 5 * 50, &location));
    EXPECT_EQ(location.pNode, x);
    EXPECT_EQ(location.nDepth, 0);
    EXPECT_EQ(catalogue.InputFiles().size(), 1u);

    // B supplied every part that is left, so both nodes go.
    EXPECT_TRUE(catalogue.RemoveInputFile(kInputB));
    EXPECT_EQ(catalogue.GetSize(), 0);
}

TEST(CatalogueTest, RenameInputFileMovesItsParts) {
    MyCObArray catalogue;
    FileTwoParts(catalogue);
    catalogue.RenameInputFile(kInputA, "/in/renamed.mbox");
    EXPECT_EQ(catalogue.GetAt(0)->GetAt(0)->InputFile(), "/in/renamed.mbox");
    MyCObArray::CPartLocation location;
    // Byte 60 lies inside part 1, and it is found only under the new path.
    EXPECT_FALSE(catalogue.FindPartAt(kInputA, 60, &location));
    EXPECT_TRUE(catalogue.FindPartAt("/in/renamed.mbox", 60, &location));
}

TEST(CatalogueTest, FindNodeByNameExactAndByStem) {
    MyCObArray catalogue;
    PartBuilder zip;
    zip.Subject("first").Name("A.ZIP").Number(1, 1).Markers(1, 1).Type(2).Input(kInputA);
    PartBuilder rar;
    rar.Subject("second").Name("b.rar").Number(1, 1).Markers(1, 1).Type(39).Input(kInputB);
    ASSERT_TRUE(catalogue.AddPart(zip.Take()));
    ASSERT_TRUE(catalogue.AddPart(rar.Take()));
    // When not exact, a.rar matches A.ZIP by stem and without case. When exact, a.rar matches
    // nothing and a.zip matches A.ZIP.
    EXPECT_EQ(catalogue.FindNodeByName("a.rar", false, -1), 0);
    EXPECT_EQ(catalogue.FindNodeByName("a.rar", true, -1), -1);
    EXPECT_EQ(catalogue.FindNodeByName("a.zip", true, -1), 0);
    // A third argument of 0 keeps node 0 from being returned. The value 7, past both nodes,
    // changes nothing.
    EXPECT_EQ(catalogue.FindNodeByName("a.zip", true, 0), -1);
    EXPECT_EQ(catalogue.FindNodeByName("B.RAR", true, 0), 1);
    EXPECT_EQ(catalogue.FindNodeByName("b.rar", true, 7), 1);
    // An empty name matches no node.
    EXPECT_EQ(catalogue.FindNodeByName("", true, -1), -1);
}

// archive.rar shares its stem with archive.zip, which is already listed, so the later part is
// flagged for renaming. m_bNoAutoRename stops the flag.
TEST(CatalogueTest, NewNodeWhoseStemIsListedIsMarkedForRename) {
    MyCObArray catalogue;
    PartBuilder zip;
    zip.Subject("first").Name("archive.zip").Number(1, 1).Markers(1, 1).Type(2).Input(kInputA);
    PartBuilder rar;
    rar.Subject("second").Name("archive.rar").Number(1, 1).Markers(1, 1).Type(39).Input(kInputB);
    ASSERT_TRUE(catalogue.AddPart(zip.Take()));
    ASSERT_TRUE(catalogue.AddPart(rar.Take()));
    EXPECT_FALSE(catalogue.GetAt(0)->GetAt(0)->TestFlag(FLAG_RENAME));
    EXPECT_TRUE(catalogue.GetAt(1)->GetAt(0)->TestFlag(FLAG_RENAME));

    CCatalogueSettings settings;
    settings.m_bNoAutoRename = true;
    MyCObArray keep(nullptr, settings);
    PartBuilder zip2;
    zip2.Subject("first").Name("archive.zip").Number(1, 1).Markers(1, 1).Type(2).Input(kInputA);
    PartBuilder rar2;
    rar2.Subject("second").Name("archive.rar").Number(1, 1).Markers(1, 1).Type(39).Input(kInputB);
    ASSERT_TRUE(keep.AddPart(zip2.Take()));
    ASSERT_TRUE(keep.AddPart(rar2.Take()));
    EXPECT_FALSE(keep.GetAt(1)->GetAt(0)->TestFlag(FLAG_RENAME));
}

TEST(CatalogueTest, YencSizeConflictWithAnEarlierNodeMarksForRename) {
    MyCObArray catalogue;
    PartBuilder big(ENC_YENC);
    big.Subject("f.bin")
        .Full("f.bin")
        .Name("f.bin")
        .Number(1, 2)
        .Markers(2, 1)
        .FileSize(5000)
        .Input(kInputA)
        .Lines(1, 20);
    ASSERT_TRUE(catalogue.AddPart(big.Take()));
    // Another file of that name and size in a node of its own (total 3).
    PartBuilder small(ENC_YENC);
    small.Subject("f.bin")
        .Full("f.bin")
        .Name("f.bin")
        .Number(1, 3)
        .Markers(2, 1)
        .FileSize(3000)
        .Input(kInputA)
        .Lines(30, 50);
    // A total of 3 does not fit the first node's total of 2, so the second file gets a node of its
    // own.
    ASSERT_TRUE(catalogue.AddPart(small.Take()));
    ASSERT_EQ(catalogue.GetSize(), 2);

    // Part 2 of the small file: the first node has another size, the second
    // takes it, and the conflict asks for a name of its own.
    PartBuilder probe(ENC_YENC);
    probe.Subject("f.bin")
        .Full("f.bin")
        .Name("f.bin")
        .Number(2, -1)
        .Markers(2, 1)
        .FileSize(3000)
        .Input(kInputB)
        .Lines(1, 20);
    std::unique_ptr<CFInfo> part(probe.Take());
    // FindNode sets the rename flag on the probe while matching, before any filing.
    EXPECT_EQ(catalogue.FindNode(*part), 1);
    EXPECT_TRUE(part->TestFlag(FLAG_RENAME));
}

// InheritEncoding returns the encoding of the node the part would join, here UU from part 1. It
// returns 0 once the subject matches no node.
TEST(CatalogueTest, InheritEncodingFromTheOutputSoFar) {
    MyCObArray catalogue;
    PartBuilder first(ENC_UU);
    first.Subject("pics")
        .Full("pics")
        .Name("pics.zip")
        .Number(1, 3)
        .Markers(1, 0)
        .Type(2)
        .Lines(1, 20);
    ASSERT_TRUE(catalogue.AddPart(first.Take()));
    PartBuilder unknown(ENC_NONE);
    unknown.Subject("pics").Full("pics").Number(2, 3).Lines(30, 50);
    std::unique_ptr<CFInfo> part(unknown.Take());
    EXPECT_EQ(catalogue.InheritEncoding(*part), ENC_UU);
    part->m_strSubject = "nothing like it";
    EXPECT_EQ(catalogue.InheritEncoding(*part), 0);

    // Without subject and name it is a copy of the nameless middle part.
    PartBuilder middle(ENC_UU);
    middle.Subject("pics").Full("pics").Number(2, 3).Lines(60, 80);
    ASSERT_TRUE(catalogue.AddPart(middle.Take()));
    part->m_strSubject.clear();
    part->m_strFullSubject.clear();
    // With no subject and no full subject, the probe matches the nameless middle part 2 filed just
    // before.
    EXPECT_EQ(catalogue.InheritEncoding(*part), ENC_UU);
}

// Two one-part postings whose group counters read 1 and 2 of 3. The counters are exchanged, making
// them parts 1 and 2 of 3 in one node, and each part is marked swapped.
TEST(CatalogueTest, GroupCountersReadTheWrongWayRoundAreExchanged) {
    MyCObArray catalogue;
    PartBuilder a;
    a.Subject("pics").Number(1, 1).Group(1, 3).Lines(1, 20);
    PartBuilder b;
    b.Subject("pics").Number(1, 1).Group(2, 3).Lines(30, 50);
    ASSERT_TRUE(catalogue.AddPart(a.Take()));
    ASSERT_TRUE(catalogue.AddPart(b.Take()));
    ASSERT_EQ(catalogue.GetSize(), 1);
    const CSortInfo* node = catalogue.GetAt(0);
    ASSERT_EQ(node->GetSize(), 2);
    EXPECT_EQ(node->m_nExpected, 3);
    EXPECT_EQ(node->m_nFound, 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(node->GetAt(i)->m_bSwapped);
        EXPECT_EQ(node->GetAt(i)->m_nPart, i + 1);
        EXPECT_EQ(node->GetAt(i)->m_nTotal, 3);
    }
}

TEST(CatalogueTest, TwoFilesFromOneInputArePlacedByName) {
    MyCObArray catalogue;
    // Two files posted under one subject in one input, their parts interleaved.
    const struct {
        const char* name;
        int part;
        int line;
    } arrivals[] = {{"a.jpg", 1, 1}, {"b.jpg", 1, 100}, {"a.jpg", 2, 200}, {"b.jpg", 2, 300}};
    for (const auto& p : arrivals) {
        PartBuilder b(ENC_YENC);
        b.Subject("two files")
            .Full("two files")
            .Name(p.name)
            .Number(p.part, 2)
            .Markers(2, 1)
            .Type(1)
            .Input(kInputA)
            .Lines(p.line, p.line + 50);
        ASSERT_TRUE(catalogue.AddPart(b.Take()));
    }
    ASSERT_EQ(catalogue.GetSize(), 1);
    const CSortInfo* node = catalogue.GetAt(0);
    // No part is taken for a duplicate of the other file's part of the same
    // number. a.jpg 2 arrives after b.jpg 1 and is appended by number; b.jpg
    // 2 then goes behind the parts of its own name, before a.jpg 2.
    ASSERT_EQ(node->GetSize(), 4);
    const struct {
        const char* name;
        int part;
    } order[] = {{"a.jpg", 1}, {"b.jpg", 1}, {"b.jpg", 2}, {"a.jpg", 2}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(node->GetAt(i)->m_strFileName, order[i].name) << i;
        EXPECT_EQ(node->GetAt(i)->m_nPart, order[i].part) << i;
    }
    ASSERT_EQ(node->NameCount(), 2);
    EXPECT_EQ(node->NamedPartAt(0), node->GetAt(0));
    EXPECT_EQ(node->NamedPartAt(1), node->GetAt(1));
    // Neither duplicate counter moved, so no contest took place.
    EXPECT_EQ(node->m_nKeptExisting + node->m_nKeptNewer, 0);
}

TEST(CatalogueTest, SubjectlessCopyFindsARenamedOutputByItsNewName) {
    MyCObArray catalogue;
    PartBuilder first;
    first.Subject("movie").Name("movie.avi").Number(1, 2).Markers(1, 0).Type(5).Input(kInputA);
    ASSERT_TRUE(catalogue.AddPart(first.Take()));
    CSortInfo* node = catalogue.GetAt(0);
    // Renaming changes the part's current file name to film.avi.
    ASSERT_TRUE(node->RenameOutput(node->GetAt(0), "film.avi"));
    EXPECT_EQ(node->GetAt(0)->m_strFileName, "film.avi");

    // A copy without subject matches a part of the same current name.
    PartBuilder copy;
    copy.Name("film.avi").Number(1, 2).Markers(1, 0).Type(5).Input(kInputB);
    std::unique_ptr<CFInfo> probe(copy.Take());
    probe->m_strOrigName = probe->m_strFileName;
    // A subjectless copy named film.avi finds node 0 by the renamed output's current name.
    EXPECT_EQ(catalogue.FindNode(*probe), 0);
    probe->m_strFileName = probe->m_strOrigName = "movie.avi";
    probe->m_nTotal = 3;  // no copy of the same output either
    // With the old name and a different total, the probe matches neither the current name nor
    // another output.
    EXPECT_EQ(catalogue.FindNode(*probe), -1);
}

TEST(CatalogueTest, ClearEmptiesEverything) {
    MyCObArray catalogue;
    catalogue.AddInputFile(kInputA);
    FileTwoParts(catalogue);
    const CSortInfo* node = catalogue.GetAt(0);
    // Clear drops nodes, input files and name lookups, so the old node is no longer contained, and
    // filing afterwards makes a single new node.
    catalogue.Clear();
    EXPECT_EQ(catalogue.GetSize(), 0);
    EXPECT_TRUE(catalogue.InputFiles().empty());
    EXPECT_FALSE(catalogue.ContainsNode(node));
    EXPECT_EQ(catalogue.FindNodeByName("movie.avi", true, -1), -1);
    // Filing starts afresh.
    FileTwoParts(catalogue);
    EXPECT_EQ(catalogue.GetSize(), 1);
}

TEST(CatalogueTest, SinkTakesOwnership) {
    MyCObArray catalogue;
    IPartSink& sink = catalogue;
    PartBuilder p;
    p.Subject("s").Name("s.zip").Number(1, 1).Markers(1, 1).Type(2);
    // Filing through the IPartSink interface keeps the part, and a null part is refused with
    // false.
    EXPECT_TRUE(sink.AddPart(p.Take()));
    EXPECT_FALSE(sink.AddPart(nullptr));
    EXPECT_EQ(catalogue.GetSize(), 1);
}

}  // namespace
