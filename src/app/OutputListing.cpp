/*
 * Lists the catalogue's outputs as tab-separated text or as JSON. ForEachOutput is the shared
 * walk: it yields one span per output name of each node, or one span named by the subject for a
 * node without names, and both formats render those spans. The JSON builder also lists the input
 * files and each part inside every span. All JSON strings pass through AppendJsonString. A flush
 * callback lets WriteOutputListingJson stream the JSON in pieces, while OutputListingJson keeps it
 * whole.
 */
#include "app/OutputListing.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <ostream>
#include <string_view>

#include "core/Encoding.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/FInfo.h"
#include "core/catalogue/SortInfo.h"

namespace {

// One output of a node: its name and the range of the node's parts it
// takes (an output runs from its named part up to the next output's).
struct COutputSpan {
    std::string strName;
    // Index of the span's first part, inclusive.
    int nFirst = 0;
    // One past the span's last part.
    int nEnd = 0;
    // Estimated size; stays 0 for a node listed by its subject.
    uint32_t nKB = 0;
};

template <typename Visit>
void ForEachOutput(const MyCObArray& catalogue, Visit visit) {
    for (int n = 0; n < catalogue.GetSize(); ++n) {
        const CSortInfo& node = *catalogue.GetAt(n);
        // A nameless node spans all its parts under its subject. A nameless node with an empty
        // subject is not listed at all.
        if (node.NameCount() == 0) {
            if (!node.Subject().empty())
                visit(node, COutputSpan{node.Subject(), 0, node.GetSize(), 0});
            continue;
        }
        for (int k = 0; k < node.NameCount(); ++k) {
            COutputSpan span;
            span.strName = node.NameAt(k);
            // A named part not found in the node (index -1) makes the span start at part 0.
            span.nFirst = std::max(node.IndexOfPart(node.NamedPartAt(k)), 0);
            span.nEnd = node.GetSize();
            // The span ends at the nearest later named part. For example, with names at parts 0, 3
            // and 5 of 8, the spans are 0..3, 3..5 and 5..8.
            for (int j = 0; j < node.NameCount(); ++j) {
                const int other = node.IndexOfPart(node.NamedPartAt(j));
                if (other > span.nFirst && other < span.nEnd) span.nEnd = other;
            }
            span.nKB = node.EstimateKB(k, span.strName);
            visit(node, span);
        }
    }
}

std::string SizeText(uint32_t kb) {
    // 0 shows as "< 1K"; 12 shows as "~ 12K".
    return kb == 0 ? "< 1K" : "~ " + std::to_string(kb) + "K";
}

void AppendJsonString(std::string& out, std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
            ++i;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
        } else {
            // The lead byte sets the length: 0xC2–0xDF gives 2, 0xE0–0xEF gives 3, 0xF0–0xF4 gives
            // 4. Bytes 0x80–0xC1 get 0 and count as invalid, and c < 0xF5 rejects leads above
            // 0xF4. Only the 10xxxxxx pattern of the following bytes is checked.
            const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
            // A sequence cut off by the end of the text is invalid.
            bool valid = length > 0 && c < 0xF5 && i + length <= text.size();
            for (size_t k = 1; valid && k < length; ++k)
                valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
            if (valid) {
                out.append(text.substr(i, length));
                i += length;
            } else {
                // One U+FFFD per bad byte, then the scan resumes at the next byte; for example,
                // "\xC3(" gives U+FFFD followed by "(".
                out += "\xEF\xBF\xBD";
                ++i;
            }
        }
    }
    out += '"';
}

}  // namespace

// Appends ", \"key\": " and the number, or null when it is not known.
void AppendNumberField(std::string& out, std::string_view key, int64_t value, bool known = true) {
    out += ", \"";
    out += key;
    out += "\": ";
    if (!known) {
        out += "null";
        return;
    }
    // Large enough for any int64_t, whose longest form, with a minus sign, is 20 characters.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

std::string JsonString(std::string_view text) {
    std::string out;
    AppendJsonString(out, text);
    return out;
}

namespace {

// A node without output names has lost its start, whatever its counts say,
// as the window lists it.
const char* NodeStatusWord(const CSortInfo& node) {
    return StatusWord(node.NameCount() == 0 ? STATUS_NO_START : node.m_nStatus);
}

}  // namespace

// Any value not listed, including those of nodes never evaluated, gives "not evaluated".
const char* StatusWord(int status) {
    switch (status) {
        case STATUS_INCOMPLETE:
            return "incomplete";
        case STATUS_COMPLETE:
            return "complete";
        case STATUS_TOO_MANY:
            return "extra parts";
        case STATUS_NO_START:
            return "no start";
        default:
            return "not evaluated";
    }
}

std::string OutputListingText(const MyCObArray& catalogue) {
    std::string text;
    ForEachOutput(catalogue, [&text](const CSortInfo& node, const COutputSpan& span) {
        text += span.strName;
        text += '\t';
        text += NodeStatusWord(node);
        text += '\t';
        text += std::to_string(node.m_nFound);
        if (node.m_nExpected > 0) text += " of " + std::to_string(node.m_nExpected);
        // Singular when expected is 1, or when expected is unknown and found is 1: "1 of 1 part",
        // "1 part", "1 of 3 parts", "2 parts".
        text += node.m_nExpected == 1 || (node.m_nExpected <= 0 && node.m_nFound == 1) ? " part"
                                                                                       : " parts";
        // Only named outputs get the size column; subject-named lines have three fields.
        if (node.NameCount() > 0) text += "\t" + SizeText(span.nKB);
        text += '\n';
    });
    return text;
}

namespace {

// Builds the JSON listing in json, handing it to flush (which empties it)
// after each output once it has grown past flushAt bytes.
void BuildOutputListingJson(const MyCObArray& catalogue, const ShownPathFunction& shownPath,
                            std::string& json, size_t flushAt,
                            const std::function<void(std::string&)>& flush) {
    json += "{\n  \"inputs\": [";
    bool first = true;
    for (const std::string& input : catalogue.InputFiles()) {
        json += first ? "\n    " : ",\n    ";
        AppendJsonString(json, shownPath(input));
        first = false;
    }
    // The first flag tells whether anything was written, so an empty array is written as "[]" on
    // one line.
    json += first ? "],\n  \"outputs\": [" : "\n  ],\n  \"outputs\": [";
    first = true;
    // Kept across outputs, so a run from one input that crosses into the next output still reuses
    // the cached string.
    bool haveShownInput = false;
    std::string shownInput;
    std::string shownInputJson;
    ForEachOutput(catalogue, [&](const CSortInfo& node, const COutputSpan& span) {
        json += first ? "\n    {\"name\": " : ",\n    {\"name\": ";
        first = false;
        AppendJsonString(json, span.strName);
        json += ", \"status\": ";
        AppendJsonString(json, NodeStatusWord(node));
        AppendNumberField(json, "found", node.m_nFound);
        // Written as null when m_nExpected is 0 or less.
        AppendNumberField(json, "expected", node.m_nExpected, node.m_nExpected > 0);
        AppendNumberField(json, "size_kb", span.nKB);
        json += ",\n     \"parts\": [";
        for (int i = span.nFirst; i < span.nEnd; ++i) {
            const CFInfo& part = *node.GetAt(i);
            json += i == span.nFirst ? "\n      {\"input\": " : ",\n      {\"input\": ";
            // Parts come in runs from one input: its shown path is worked out
            // once a run.
            if (!haveShownInput || part.InputFile() != shownInput) {
                haveShownInput = true;
                shownInput = part.InputFile();
                shownInputJson.clear();
                AppendJsonString(shownInputJson, shownPath(shownInput));
            }
            json += shownInputJson;
            AppendNumberField(json, "start", part.m_llStartPos);
            AppendNumberField(json, "end", part.m_llEndPos);
            AppendNumberField(json, "first_line", part.m_nStartLine);
            AppendNumberField(json, "last_line", part.m_nEndLine);
            // The part number is null when negative; the total is null when not positive.
            AppendNumberField(json, "number", part.m_nPart, part.m_nPart >= 0);
            AppendNumberField(json, "total", part.m_nTotal, part.m_nTotal > 0);
            json += ", \"encoding\": ";
            AppendJsonString(json, EncodingShortName(part.m_nEncoding));
            json += "}";
        }
        // A span without parts gives "[]".
        json += span.nEnd > span.nFirst ? "\n     ]}" : "]}";
        // Flushes only between outputs, so a piece may grow past flushAt by one output's text. A
        // flushAt of npos never flushes.
        if (json.size() >= flushAt) flush(json);
    });
    json += first ? "]\n}\n" : "\n  ]\n}\n";
}

}  // namespace

std::string OutputListingJson(const MyCObArray& catalogue, const ShownPathFunction& shownPath) {
    std::string json;
    // With flushAt at npos the no-op flush is never called, so the whole listing stays in json.
    BuildOutputListingJson(catalogue, shownPath, json, std::string::npos, [](std::string&) {});
    return json;
}

void WriteOutputListingJson(std::ostream& out, const MyCObArray& catalogue,
                            const ShownPathFunction& shownPath) {
    // A listing of many parts is some hundreds of bytes a part: written in
    // pieces it never has to be held whole.
    constexpr size_t kPieceBytes = 64 * 1024;
    std::string piece;
    // The extra room covers the last output appended after the piece has passed kPieceBytes.
    piece.reserve(kPieceBytes + 4096);
    const auto write = [&out](std::string& text) {
        out << text;
        text.clear();
    };
    BuildOutputListingJson(catalogue, shownPath, piece, kPieceBytes, write);
    // Writes what follows the last flush: any outputs after it and the closing brackets.
    write(piece);
}
