#pragma once
// The four line decoders that share one calling contract (UU, XX, Base64,
// BNews), so that a test can run every one of them over the same cases.
// Each entry calls the decoder function the extraction driver calls.

#include <span>
#include <string_view>

#include "core/Encoding.h"
#include "core/decode/BNewsDecoder.h"
#include "core/decode/Base64Decoder.h"
#include "core/decode/UUDecoder.h"
#include "core/decode/XXDecoder.h"

class CBufFile;

// One call of a line decoder. Each decoder reads the fields it needs.
struct CSixBitLine {
    char* m_pLine = nullptr;         // zero-terminated, writable
    CBufFile* m_pOutput = nullptr;   // absent: a dry run (UU only writes nothing)
    bool m_bRaw = false;             // copy instead of decoding
    int m_nPreviousLength = 0;       // UU: length of the line read before this one
    std::string_view m_strBoundary;  // Base64: the part's MIME boundary
    BNewsState* m_pBNews = nullptr;  // BNews: the part's state (required)
};

struct CSixBitDecoder {
    int m_nEncoding;             // ENC_UU, ENC_XX, ENC_BASE64 or ENC_BNEWS
    std::string_view m_strName;  // "uu", "xx", "base64", "bnews": the golden folder
    // Whether the line is handed over with its line feed (Base64 lines lose
    // it before the call).
    bool m_bTakesLineFeed;
    // Returns the decoder's result: LineFlags, or a Base64LineResult.
    int (*m_pDecodeLine)(const CSixBitLine& call);
};

inline constexpr CSixBitDecoder kSixBitDecoders[] = {
    {ENC_UU, "uu", true,
     [](const CSixBitLine& c) {
         return DecodeUULine(c.m_pLine, c.m_pOutput, c.m_nPreviousLength, c.m_bRaw);
     }},
    {ENC_XX, "xx", true,
     [](const CSixBitLine& c) { return DecodeXXLine(c.m_pLine, c.m_pOutput, c.m_bRaw); }},
    {ENC_BASE64, "base64", false,
     [](const CSixBitLine& c) {
         return DecodeBase64Line(c.m_pOutput, c.m_pLine, c.m_strBoundary, c.m_bRaw);
     }},
    {ENC_BNEWS, "bnews", true,
     [](const CSixBitLine& c) {
         return c.m_pBNews ? DecodeBNewsLine(c.m_pLine, c.m_pOutput, *c.m_pBNews, c.m_bRaw) : 0;
     }},
};

// All four decoders.
inline std::span<const CSixBitDecoder> SixBitDecoders() {
    return kSixBitDecoders;
}
