/*
 * Maps each encoding bit to its short name and the string-table number of its long name, through
 * one table.
 */
#include "core/Encoding.h"

namespace {

struct EncodingName {
    int code;
    std::string_view shortName;
    int longNameId;
};

constexpr EncodingName kNames[] = {
    {ENC_TEXT, "TXT", 114},   {ENC_UU, "UU", 109},       {ENC_XX, "XX", 111},
    {ENC_BASE64, "B64", 110}, {ENC_BINHEX, "HQX", 113},  {ENC_YENC, "yEnc", 117},
    {ENC_QP, "QP", 112},      {ENC_BNEWS, "BNews", 119}, {ENC_XFACE, "X-Face", 118},
    {ENC_FACE, "Face", 151},
};

}  // namespace

std::string_view EncodingShortName(int code) {
    if (code == 0) return "?";
    // The table is in rising bit order, so the lowest set bit wins: 10 (UU and B64) gives "UU". A
    // value with no known bit gives "Multi".
    for (const auto& n : kNames)
        if (code & n.code) return n.shortName;
    return "Multi";
}

int EncodingLongNameId(int code) {
    for (const auto& n : kNames)
        if (code == n.code) return n.longNameId;
    return 108;
}
