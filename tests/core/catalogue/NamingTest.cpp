/*
 * Exercises the output-naming rules. It covers which bytes are legal in long and short names, and
 * how CleanName drops directory parts, decodes percent escapes, refuses reserved device names and
 * shortens names to kMaxNameBytes. It also covers how MakeName numbers names that clash with parts
 * already filed in a MyCObArray, and how text messages and detected extensions are named. Several
 * tests file parts through AddPart first, because MakeName and the final-pass helpers count a name
 * as taken only when the catalogue already holds a part under it. The TextMessageNaming fixture
 * pins the time zone so dates in names stay the same on every machine.
 */
#include "core/catalogue/Naming.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>

#include "core/catalogue/Catalogue.h"
#include "core/catalogue/PartBuilder.h"
#include "core/catalogue/SortInfo.h"

namespace {

// Settings with m_bForce8 on: stems are cut to eight bytes and extensions to three, as
// holidaypictures12.jpeg becoming holida12.jpe shows.
CCatalogueSettings Force8() {
    CCatalogueSettings s;
    s.m_bForce8 = true;
    return s;
}

// Passes false as the third argument, so percent escapes are decoded unless short names or the
// settings keep them.
std::string Clean(std::string_view name, bool shortNames = false,
                  const CCatalogueSettings& settings = {}) {
    return CleanName(name, shortNames, false, settings);
}

// Rebuilds the expected verdict for all 256 byte values. Long names refuse control bytes, DEL and
// the nine characters in the first list. Short names also refuse space, every byte from 0x7F up,
// and the extra punctuation in the second list.
TEST(NamingTest, LegalCharactersPerMode) {
    for (unsigned c = 0; c < 256; ++c) {
        const bool longIllegal =
            c < 0x20 || c == 0x7F ||
            std::string_view("\"*/:<>?\\|").find(char(c)) != std::string_view::npos;
        const bool shortIllegal =
            c <= 0x20 || c >= 0x7F ||
            std::string_view("\"*+,/:;<=>?[\\]|").find(char(c)) != std::string_view::npos;
        EXPECT_EQ(IsValidNameChar(static_cast<unsigned char>(c), false), !longIllegal) << c;
        EXPECT_EQ(IsValidNameChar(static_cast<unsigned char>(c), true), !shortIllegal) << c;
    }
}

TEST(NamingTest, CleanNameCases) {
    CCatalogueSettings noPercent;
    noPercent.m_bStripPercent = false;
    const struct {
        const char* in;
        bool shortNames;
        CCatalogueSettings settings;
        const char* out;
    } cases[] = {
        {"C:\\Windows\\Temp\\file.zip", false, {}, "file.zip"},
        {"/home/user/file.zip", false, {}, "file.zip"},
        {"dir\\sub\\", false, {}, "dirsub"},
        {"my%20file.zip", false, {}, "my file.zip"},
        {"my%20file.zip", true, {}, "my%20file.zip"},
        {"my%20file.zip", false, noPercent, "my%20file.zip"},
        {"100%.zip", false, {}, "100%.zip"},
        {"a.b.c.txt", true, {}, "a_b_c.txt"},
        {"a.b.c.txt", false, {}, "a.b.c.txt"},
        {"name...", false, {}, "name"},
        {"C:name.txt", false, {}, "C:name.txt"},
        {"ab:c.txt", false, {}, "abc.txt"},
        {"a\tb\x01"
         "c?*.txt",
         false,
         {},
         "abc.txt"},
        {"aux", false, {}, ""},
        {"COM3", false, {}, ""},
        {"con", false, {}, ""},
        {"LPT1", false, {}, ""},
        {"PRT", false, {}, ""},
        {"COMPUTER.TXT", false, {}, "COMPUTER.TXT"},
        {"CON.TXT", false, {}, "CON.TXT"},
        {"COMX", false, {}, "COMX"},
        {"holidaypictures12.jpeg", false, Force8(), "holida12.jpe"},
        {"12345678901.txt", false, Force8(), "45678901.txt"},
        {".txt", false, {}, "file01.txt"},
        {"", false, {}, "file01"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CleanName(c.in, c.shortNames, false, c.settings), c.out) << c.in;
    // Escapes stay as written when the caller asks for it.
    EXPECT_EQ(CleanName("my%20file.zip", false, true, {}), "my%20file.zip");
}

// Names from strangers never leave the destination folder.
TEST(NamingTest, HostileNamesStayInTheFolder) {
    // Each input must come out as one component. Directory parts are dropped, and names made only
    // of dots or separators fall back to file01, including %2e%2e once decoded. An escaped slash
    // is left undecoded, so decoding never brings in a separator.
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"../../x", "x"},
        {"..", "file01"},
        {".", "file01"},
        {"...", "file01"},
        {"a/b", "b"},
        {"/", "file01"},
        {"..\\..\\evil.exe", "evil.exe"},
        {"../", "file01"},
        {"%2e%2e", "file01"},
        {"%2F..%2Fetc", "%2F..%2Fetc"},
        {"a%2Fb", "a%2Fb"},
    };
    for (const auto& c : cases) EXPECT_EQ(Clean(c.in), c.out) << c.in;
}

TEST(NamingTest, LongNamesAreShortenedBeforeTheExtension) {
    const std::string stem(1000, 'a');
    // The stem is cut to 236 bytes and the extension put back afterwards, so 1000 a's give 236 a's
    // with or without .jpg.
    EXPECT_EQ(Clean(stem), std::string(236, 'a'));
    EXPECT_EQ(Clean(stem + ".jpg"), std::string(236, 'a') + ".jpg");
    // Trailing digits survive the cut.
    const std::string numbered = std::string(990, 'b') + "1234567890";
    // The ten digits are kept whole and the cut falls on the b's: 226 b's plus 10 digits keeps the
    // stem at 236 bytes.
    EXPECT_EQ(Clean(numbered + ".r01"), std::string(226, 'b') + "1234567890.r01");
    // A stem of 256 bytes is not cut by the stem rule, but the name limit
    // still holds, the extension kept.
    const std::string limit = Clean(std::string(256, 'c') + ".zip");
    EXPECT_EQ(limit.size(), kMaxNameBytes);
    EXPECT_EQ(limit.substr(limit.size() - 4), ".zip");
    // An absurd extension is cut too.
    const std::string longExtension = Clean("x." + std::string(1000, 'e'));
    EXPECT_LE(longExtension.size(), kMaxNameBytes);
    EXPECT_EQ(longExtension[0], 'x');
    // A cut never splits a UTF-8 sequence.
    std::string accented;
    // Each pair is one two-byte UTF-8 sequence. An even stem length, and a last stem byte equal to
    // the pair's second byte, show that the cut fell between sequences.
    for (int i = 0; i < 300; ++i) accented += "\xC3\xA9";
    const std::string cut = Clean(accented + ".txt");
    EXPECT_LE(cut.size(), kMaxNameBytes);
    EXPECT_EQ((cut.size() - 4) % 2, 0u);
    EXPECT_EQ(static_cast<unsigned char>(cut[cut.size() - 5]), 0xA9u);
}

// Feeds CleanName 3000 names of 0 to 699 bytes from a linear congruential generator with a fixed
// seed, so any failure repeats on every run.
TEST(NamingTest, RandomBytesAlwaysGiveASingleLegalComponent) {
    uint32_t seed = 99;
    // Bytes chosen to stress the rules: dots, both separators, percent with hex letters, colon,
    // space, a control byte and high bytes.
    const char pick[] =
        "./\\%:aZ09 \x01\x80\xff"
        "2eF";
    for (int round = 0; round < 3000; ++round) {
        seed = seed * 1103515245u + 12345u;
        const size_t length = (seed >> 8) % 700;
        std::string name;
        for (size_t i = 0; i < length; ++i) {
            seed = seed * 1103515245u + 12345u;
            // When the top bits modulo 3 are zero (about one byte in three) any byte value is
            // taken; otherwise a byte from pick, with sizeof pick - 1 leaving out the terminating
            // zero.
            name += (seed >> 24) % 3 == 0 ? static_cast<char>(seed >> 16)
                                          : pick[(seed >> 16) % (sizeof pick - 1)];
        }
        for (bool shortNames : {false, true}) {
            const std::string out = Clean(name, shortNames);
            EXPECT_LE(out.size(), kMaxNameBytes);
            EXPECT_NE(out, ".");
            EXPECT_NE(out, "..");
            EXPECT_EQ(out.find('/'), std::string::npos);
            EXPECT_EQ(out.find('\0'), std::string::npos);
            // The one colon kept is a drive letter's (the text's second byte);
            // on this system it is an ordinary byte of a name.
            EXPECT_LE(std::count(out.begin(), out.end(), ':'), 1);
            // Every byte other than the one allowed colon must be legal for the mode that produced
            // the name.
            for (size_t i = 0; i < out.size(); ++i) {
                if (out[i] == ':') continue;
                EXPECT_TRUE(IsValidNameChar(static_cast<unsigned char>(out[i]), shortNames))
                    << static_cast<int>(static_cast<unsigned char>(out[i])) << " in " << out;
            }
        }
    }
}

// StripExtension removes only the suffix after the last dot and leaves a leading-dot name whole.
// HasNameExtension accepts up to six characters after a dot that is not the first byte, as abcdef
// against abcdefg shows.
TEST(NamingTest, StripExtensionAndExtensionJudgement) {
    EXPECT_EQ(StripExtension("a.tar.gz"), "a.tar");
    EXPECT_EQ(StripExtension(".bashrc"), ".bashrc");
    EXPECT_EQ(StripExtension("noext"), "noext");
    EXPECT_TRUE(HasNameExtension("movie.mpeg"));
    EXPECT_TRUE(HasNameExtension("a.abcdef"));
    EXPECT_FALSE(HasNameExtension("a.abcdefg"));
    EXPECT_FALSE(HasNameExtension(".hidden"));
    EXPECT_FALSE(HasNameExtension("movie"));
}

// Files a complete single part named name (its type from the name's
// extension) so the name counts as taken.
void Take(MyCObArray& catalogue, const std::string& name, int type,
          const std::string& subject = "") {
    PartBuilder part;
    part.Subject(subject.empty() ? name : subject)
        .Name(name)
        .Number(1, 1)
        .Markers(1, 1)
        .Type(type)
        .Input("/in/" + name);
    // An ASSERT inside a void helper only returns from Take; the failure is still recorded against
    // the calling test.
    ASSERT_TRUE(catalogue.AddPart(part.Take()));
}

TEST(NamingTest, MakeNameGeneratesFileNumbers) {
    MyCObArray catalogue;
    // A subject without a dot yields a generated fileNN name with two digits, and the number moves
    // past names already filed. Types 32 and 0 get no extension.
    EXPECT_EQ(MakeName(catalogue, 1, "a subject without a dot", nullptr), "file01.jpg");
    Take(catalogue, "file01.jpg", 1);
    EXPECT_EQ(MakeName(catalogue, 1, "a subject without a dot", nullptr), "file02.jpg");
    // Types without an extension: none from naming for the generic type.
    EXPECT_EQ(MakeName(catalogue, 32, "subject", nullptr), "file01");
    EXPECT_EQ(MakeName(catalogue, 0, "subject", nullptr), "file01");
}

TEST(NamingTest, MakeNameNumbersTakenNames) {
    MyCObArray catalogue;
    Take(catalogue, "pic1.jpg", 1);
    // A taken stem ending in a digit gets a two-letter suffix, aa and then ab. A fileN stem is
    // renumbered instead, so file7 gives file08, and any other stem gets 01.
    EXPECT_EQ(MakeName(catalogue, 1, "pic1.jpg", nullptr), "pic1aa.jpg");
    Take(catalogue, "pic1aa.jpg", 1);
    EXPECT_EQ(MakeName(catalogue, 1, "pic1.jpg", nullptr), "pic1ab.jpg");

    Take(catalogue, "file7.zip", 2);
    EXPECT_EQ(MakeName(catalogue, 2, "file7.zip", nullptr), "file08.zip");
    Take(catalogue, "photo.jpg", 1);
    EXPECT_EQ(MakeName(catalogue, 1, "photo.jpg", nullptr), "photo01.jpg");
    // The stem compares byte-exact: another spelling is free.
    EXPECT_EQ(MakeName(catalogue, 1, "PHOTO.jpg", nullptr), "PHOTO.jpg");
}

TEST(NamingTest, MakeNameJudgesTheExtensionByType) {
    MyCObArray catalogue;
    // An extension of another known type goes; unknown extensions stay.
    EXPECT_EQ(MakeName(catalogue, 1, "photo.gif", nullptr), "photo.jpg");
    EXPECT_EQ(MakeName(catalogue, 2, "data.xyz", nullptr), "data.xyz");
    EXPECT_EQ(MakeName(catalogue, 43, "sheet.xls", nullptr), "sheet.xls");
    EXPECT_EQ(MakeName(catalogue, 43, "letter.doc", nullptr), "letter.doc");
    EXPECT_EQ(MakeName(catalogue, 22, "notes.zip", nullptr), "notes.txt");
    // Detection switched off for the type keeps the extension as given.
    CCatalogueSettings noJpg;
    // Detection is turned off for type 1 only, and takes effect once SetSettings gives the
    // settings to the catalogue that MakeName reads.
    noJpg.m_detectTypes.Enable(1, false);
    catalogue.SetSettings(noJpg);
    EXPECT_EQ(MakeName(catalogue, 1, "photo.gif", nullptr), "photo.gif");
}

TEST(NamingTest, MakeNameWithForce8ShortensStemAndSuffix) {
    MyCObArray catalogue(nullptr, Force8());
    // With Force8 the stem keeps its last eight bytes, so holidaypictures gives pictures. A clash
    // then replaces the stem's last two bytes with the number, giving pictur01.
    EXPECT_EQ(MakeName(catalogue, 1, "holidaypictures.jpg", nullptr), "pictures.jpg");
    Take(catalogue, "pictures.jpg", 1);
    EXPECT_EQ(MakeName(catalogue, 1, "holidaypictures.jpg", nullptr), "pictur01.jpg");
}

TEST(NamingTest, MakeNameWithNoAutoRenameKeepsClashesExceptGeneratedNames) {
    CCatalogueSettings settings;
    // With m_bNoAutoRename a clash with a sender's own name is kept, but a generated fileNN name
    // still moves past a taken number.
    settings.m_bNoAutoRename = true;
    MyCObArray catalogue(nullptr, settings);
    Take(catalogue, "a.zip", 2);
    Take(catalogue, "file01.jpg", 1, "other");
    EXPECT_EQ(MakeName(catalogue, 2, "a.zip", nullptr), "a.zip");
    EXPECT_EQ(MakeName(catalogue, 1, "no dot here", nullptr), "file02.jpg");
}

TEST(NamingTest, MakeNameFromHostileTextStaysOneComponent) {
    MyCObArray catalogue;
    // Every mix of hostile base and type must give one non-empty component with neither separator,
    // never .., and no longer than kMaxNameBytes. The 2000-byte extension checks that this limit
    // holds when the extension alone is too long.
    const char* hostile[] = {"../../etc/passwd", "a./..", "x.j/../../pg", "..\\..\\a.b\\c",
                             "a.\x01\x02/"};
    for (const char* base : hostile) {
        for (int type : {0, 1, 22}) {
            const std::string name = MakeName(catalogue, type, base, nullptr);
            EXPECT_EQ(name.find('/'), std::string::npos) << base;
            EXPECT_EQ(name.find('\\'), std::string::npos) << base;
            EXPECT_NE(name, "..");
            EXPECT_FALSE(name.empty());
            EXPECT_LE(name.size(), kMaxNameBytes);
        }
    }
    const std::string huge = MakeName(catalogue, 0, "a." + std::string(2000, 'x'), nullptr);
    EXPECT_LE(huge.size(), kMaxNameBytes);
}

// Sets TZ to UTC before each test and restores it afterwards, so dates in names come out the same
// on every machine. tzset after each change makes the C library reread TZ.
class TextMessageNaming : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        m_strOldTz = tz ? tz : "";
        // Kept apart from the text so that an unset TZ is removed again, while a TZ that was set,
        // even to an empty value, is set back.
        m_bHadTz = tz != nullptr;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override {
        if (m_bHadTz)
            setenv("TZ", m_strOldTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    std::string m_strOldTz;
    bool m_bHadTz = false;
};

// A name is message, then -subject when the full subject is set, then (dd-Mon-yyyy) when a date is
// set, then .txt. Without a date a 1 follows message, and a 300-byte subject is cut to 100 bytes.
TEST_F(TextMessageNaming, NamesFromDateAndSubject) {
    const time_t march7 = 1078660800;  // 2004-03-07 12:00 UTC
    PartBuilder both(ENC_TEXT);
    both.Full("Holiday plans").Date(march7);
    std::unique_ptr<CFInfo> a(both.Take());
    EXPECT_EQ(TextMessageBaseName(*a), "message-Holiday plans(07-Mar-2004).txt");
    PartBuilder dateOnly(ENC_TEXT);
    dateOnly.Date(march7);
    std::unique_ptr<CFInfo> b(dateOnly.Take());
    EXPECT_EQ(TextMessageBaseName(*b), "message(07-Mar-2004).txt");
    PartBuilder subjectOnly(ENC_TEXT);
    subjectOnly.Full("Notes");
    std::unique_ptr<CFInfo> c(subjectOnly.Take());
    EXPECT_EQ(TextMessageBaseName(*c), "message1-Notes.txt");
    PartBuilder neither(ENC_TEXT);
    std::unique_ptr<CFInfo> d(neither.Take());
    EXPECT_EQ(TextMessageBaseName(*d), "message1.txt");
    PartBuilder longSubject(ENC_TEXT);
    longSubject.Full(std::string(300, 's')).Date(march7);
    std::unique_ptr<CFInfo> e(longSubject.Take());
    EXPECT_EQ(TextMessageBaseName(*e), "message-" + std::string(100, 's') + "(07-Mar-2004).txt");
}

TEST_F(TextMessageNaming, MessagesJoiningANodeAreNumbered) {
    MyCObArray catalogue;
    // Three text parts with one subject join a single node. The first keeps message1.txt and the
    // later ones append a count to that stem, giving message11 and message12.
    for (int i = 0; i < 3; ++i) {
        PartBuilder text(ENC_TEXT);
        text.Subject("hello").Lines(10 * i + 1, 10 * i + 9);
        ASSERT_TRUE(catalogue.AddPart(text.Take()));
    }
    ASSERT_EQ(catalogue.GetSize(), 1);
    const CSortInfo* node = catalogue.GetAt(0);
    ASSERT_EQ(node->GetSize(), 3);
    EXPECT_EQ(node->NameAt(0), "message1.txt");
    EXPECT_EQ(node->NameAt(1), "message11.txt");
    EXPECT_EQ(node->NameAt(2), "message12.txt");
    // The two calls give the cases covered: message1.txt with 10 gives message110.txt, and
    // page.htm with 2 and true gives page2.htm.
    EXPECT_EQ(NumberedTextName("message1.txt", 10, false), "message110.txt");
    EXPECT_EQ(NumberedTextName("page.htm", 2, true), "page2.htm");
}

TEST(NamingTest, FilingAddsDetectedExtensions) {
    MyCObArray catalogue;
    PartBuilder single;
    single.Subject("clip").Name("movie").Number(1, 1).Markers(1, 1).Type(15);
    ASSERT_TRUE(catalogue.AddPart(single.Take()));
    EXPECT_EQ(catalogue.GetAt(0)->GetAt(0)->m_strFileName, "movie.mpg");

    PartBuilder piece;
    piece.Subject("archive").Name("archive.001").Number(1, 1).Markers(1, 1).Type(2).Input("/in/2");
    ASSERT_TRUE(catalogue.AddPart(piece.Take()));
    EXPECT_EQ(catalogue.GetAt(1)->GetAt(0)->m_strFileName, "archive.001");

    PartBuilder apple;
    apple.Subject("mac").Name("resource.bin").Number(1, 1).Markers(1, 1).Type(60).Input("/in/3");
    ASSERT_TRUE(catalogue.AddPart(apple.Take()));
    EXPECT_EQ(catalogue.GetAt(2)->GetAt(0)->m_strFileName, "resource.apl");

    PartBuilder binhex(ENC_BINHEX);
    binhex.Subject("stuff").Name("archive.hqx").Number(1, 1).Markers(1, 1).Type(2).Input("/in/4");
    ASSERT_TRUE(catalogue.AddPart(binhex.Take()));
    EXPECT_EQ(catalogue.GetAt(3)->GetAt(0)->m_strFileName, "archive.hqx");

    PartBuilder binhexType;
    binhexType.Subject("readme").Name("readme").Number(1, 1).Markers(1, 1).Type(24).Input("/in/5");
    ASSERT_TRUE(catalogue.AddPart(binhexType.Take()));
    EXPECT_EQ(catalogue.GetAt(4)->GetAt(0)->m_strFileName, "readme");

    PartBuilder program;
    program.Subject("tool").Name("tool").Number(1, 1).Markers(1, 1).Type(32).Input("/in/6");
    ASSERT_TRUE(catalogue.AddPart(program.Take()));
    EXPECT_EQ(catalogue.GetAt(5)->GetAt(0)->m_strFileName, "tool");

    // A generic "application/octet-stream" keeps the sender's extension.
    PartBuilder octet(ENC_BASE64);
    octet.Subject("note").Name("hello.txt").Number(1, 1).Markers(1, 1).Type(TYPE_OCT).Input("/in/7");
    ASSERT_TRUE(catalogue.AddPart(octet.Take()));
    EXPECT_EQ(catalogue.GetAt(6)->GetAt(0)->m_strFileName, "hello.txt");
}

TEST(NamingTest, MultiPartFileGetsItsExtensionInTheFinalPass) {
    MyCObArray catalogue;
    // Only the first of the three parts carries the name and type, so filing leaves the name bare
    // and marks that part FLAG_DETECTEXT. ApplyDetectedExtension then writes the extension into
    // both the part and the node's name list, which FindNodeByName then finds under MOVIE.MPG and
    // no longer finds under the old name.
    for (int i = 1; i <= 3; ++i) {
        PartBuilder part;
        part.Subject("movie")
            .Name(i == 1 ? "movie" : "")
            .Number(i, 3)
            .Markers(i == 1, i == 3)
            .Type(i == 1 ? 15 : 0)
            .Lines(100 * i, 100 * i + 50);
        ASSERT_TRUE(catalogue.AddPart(part.Take()));
    }
    ASSERT_EQ(catalogue.GetSize(), 1);
    CSortInfo* node = catalogue.GetAt(0);
    CFInfo* first = node->GetAt(0);
    EXPECT_EQ(first->m_strFileName, "movie");
    EXPECT_TRUE(first->TestFlag(FLAG_DETECTEXT));
    ApplyDetectedExtension(*node, *first);
    EXPECT_FALSE(first->TestFlag(FLAG_DETECTEXT));
    EXPECT_EQ(first->m_strFileName, "movie.mpg");
    EXPECT_EQ(node->NameAt(0), "movie.mpg");
    EXPECT_EQ(node->NamedPartAt(0), first);
    EXPECT_EQ(catalogue.FindNodeByName("MOVIE.MPG", true, -1), 0);
    EXPECT_EQ(catalogue.FindNodeByName("movie", true, -1), -1);
}

TEST(NamingTest, ClashingNameIsRenamedUniquelyAndItsPiecesFollow) {
    MyCObArray catalogue;
    Take(catalogue, "photo.jpg", 1, "first posting");
    // The second posting of photo.jpg forms its own node, with FLAG_RENAME on its first part. Once
    // its name entry is removed, ApplyUniqueRename picks photo01.jpg and writes it to the other
    // piece and to the node's list too.
    for (int i = 1; i <= 2; ++i) {
        PartBuilder part;
        part.Subject("second posting")
            .Name("photo.jpg")
            .Number(i, 2)
            .Markers(i == 1, i == 2)
            .Type(1)
            .Lines(100 * i, 100 * i + 50);
        ASSERT_TRUE(catalogue.AddPart(part.Take()));
    }
    ASSERT_EQ(catalogue.GetSize(), 2);
    CSortInfo* node = catalogue.GetAt(1);
    CFInfo* first = node->GetAt(0);
    ASSERT_TRUE(first->TestFlag(FLAG_RENAME));
    // The final pass first takes the clashing part's entry out of the list.
    node->RemoveNameAt(node->IndexOfNamedPart(first));
    ApplyUniqueRename(catalogue, *node, *first);
    EXPECT_FALSE(first->TestFlag(FLAG_RENAME));
    EXPECT_EQ(first->m_strFileName, "photo01.jpg");
    EXPECT_EQ(node->GetAt(1)->m_strFileName, "photo01.jpg");
    EXPECT_EQ(catalogue.FindNodeByName("photo01.jpg", true, -1), 1);
    EXPECT_EQ(node->FindByName("photo01.jpg"), 0);
}

}  // namespace
