/*
 * Renders the catalogue as text with CR LF line ends, for the diagnostic dump. CatalogueDumpText
 * walks the sort nodes in array order and prints each node's counts, then each of its parts
 * through PartDumpBlock. After a part it follows the m_pNextDup chain and gives each duplicate one
 * more tab of indent. PartDumpBlock builds one record's fixed-layout lines with Format, an
 * snprintf wrapper that first measures the text and then writes it. Offsets and counts pass
 * through High32 and Low32, so every number is shown as 32-bit values.
 */
#include "core/catalogue/CatalogueDump.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "core/Encoding.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/FInfo.h"
#include "core/catalogue/FileTypes.h"
#include "core/catalogue/SortInfo.h"

namespace {

// The indent is clamped to this many tabs, so a long duplicate chain stops adding indent after 16.
constexpr int kMostIndentTabs = 16;

// printf into a string; the formats are fixed texts of this file.
template <typename... Args>
std::string Format(const char* format, Args... args) {
    // A first call with a null buffer and size 0 returns the length the text needs, not counting
    // the terminator. A negative result is an encoding error and gives an empty text, as a zero
    // length does.
    const int length = std::snprintf(nullptr, 0, format, args...);
    if (length <= 0) return {};
    // The buffer has one byte more than the text, for snprintf's terminating NUL, which is cut off
    // again after writing. For example, a length of 5 gives a 6-byte buffer that is resized to 5.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, args...);
    text.resize(static_cast<size_t>(length));
    return text;
}

// The listing shows 32-bit quantities, as the records were laid out first:
// a 64-bit offset as its high and low halves, line numbers and the output
// range by their low 32 bits.
unsigned long High32(int64_t value) {
    // The value is converted to unsigned before the shift, so a negative offset shows its
    // two's-complement high word. For example, 0x100000010 splits into 1 and 0x10.
    return static_cast<unsigned long>(static_cast<uint64_t>(value) >> 32);
}
unsigned long Low32(int64_t value) {
    return static_cast<unsigned long>(static_cast<uint32_t>(value));
}

}  // namespace

std::string PartDumpBlock(const CFInfo& part, int indent) {
    // A negative indent counts as none and anything above kMostIndentTabs as the most, so the tab
    // prefix has 0 to 16 characters.
    if (indent < 0) indent = 0;
    if (indent > kMostIndentTabs) indent = kMostIndentTabs;
    const std::string tabs(static_cast<size_t>(indent), '\t');
    const char* p = tabs.c_str();
    const std::string type(TypeExtension(part.m_nDataType));
    const std::string encoding(EncodingShortName(part.m_nEncoding));
    std::string block;
    block += Format("%s        File:%s\r\n", p, part.InputFile().c_str());
    block += Format("%s        Subject: \"%s\"\r\n", p, part.m_strSubject.c_str());
    block += Format("%s        FullSubj:\"%s\"\r\n", p, part.m_strFullSubject.c_str());
    block += Format("%s        DestFile:%s ---> %s\r\n", p, part.m_strOrigName.c_str(),
                    part.m_strFileName.c_str());
    block += Format(
        "%s        Msg:%d of %d, Group:%d of %d, Starts:%d, Ends:%d, Indent:%d, DataType:%s\r\n", p,
        part.m_nPart, part.m_nTotal, part.m_nGroup, part.m_nGroupTotal, part.m_nStarts,
        part.m_nEnds, part.m_nIndent, type.c_str());
    // The position line is built by two Format calls that share one CR LF, so its tabs are
    // appended here by themselves.
    block += tabs;
    block += Format("        SPos:%#02lx:%08lx, EPos:%#02lx:%08lx", High32(part.m_llStartPos),
                    Low32(part.m_llStartPos), High32(part.m_llEndPos), Low32(part.m_llEndPos));
    // An output start not known yet (-1) shows as 0.
    const int64_t byteStart = part.m_llByteStart == -1 ? 0 : part.m_llByteStart;
    // Line numbers, ByteStart and Length show only their low 32 bits; a byte start of 2^32+5
    // prints as 5.
    block +=
        Format(", Sl#:%lu, El#:%lu, MsgType:%s\tByteStart:%lu, Length:%lu, Flags:%#04lx\r\n",
               Low32(part.m_nStartLine), Low32(part.m_nEndLine), encoding.c_str(), Low32(byteStart),
               Low32(part.m_llLength), static_cast<unsigned long>(part.m_nFlags));
    return block;
}

std::string CatalogueDumpText(const MyCObArray& catalogue) {
    std::string text = Format("There are %d total sortnodes.\r\n", catalogue.GetSize());
    for (int i = 0; i < catalogue.GetSize(); ++i) {
        const CSortInfo& node = *catalogue.GetAt(i);
        text += Format("SortNode:%d\r\n", i);
        text += Format("    Subject:%s\r\n", node.Subject().c_str());
        text += Format("    Found:%d, Expected:%d, Status:%d\r\n", node.m_nFound, node.m_nExpected,
                       node.m_nStatus);
        for (int j = 0; j < node.GetSize(); ++j) {
            const CFInfo& part = *node.GetAt(j);
            text += Format("    FileNode:%d ID=%d\r\n", j, part.m_nID);
            text += PartDumpBlock(part, 0);
            // Only a part with a duplicate chain gets the header line. Indent starts at 1 and
            // rises by one per copy, so the third copy has three tabs, up to the cap of 16.
            if (!part.m_pNextDup) continue;
            text += "    \t(Inactive duplicate parts)\r\n";
            int indent = 1;
            for (const CFInfo* copy = part.m_pNextDup; copy; copy = copy->m_pNextDup)
                text += PartDumpBlock(*copy, indent++);
        }
    }
    return text;
}
