#pragma once
// The line decoders of the four encodings that share one calling contract
// (UU, XX, Base64, BNews), found by encoding code.

#include <span>
#include <string_view>

#include "core/decode/SixBitTables.h"

class CBufFile;
struct BNewsState;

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
    int m_nEncoding;              // ENC_UU, ENC_XX, ENC_BASE64 or ENC_BNEWS
    std::string_view m_strName;   // "uu", "xx", "base64", "bnews"
    const SixBitTable* m_pTable;  // the character values; none for BNews
    // Whether the line is handed over with its line feed (Base64 lines lose
    // it before the call).
    bool m_bTakesLineFeed;
    // Returns the decoder's result: LineFlags, or a Base64LineResult.
    int (*m_pDecodeLine)(const CSixBitLine& call);
};

// All four decoders.
std::span<const CSixBitDecoder> SixBitDecoders();
// The decoder of an encoding code, or nullptr when it has none here.
const CSixBitDecoder* FindSixBitDecoder(int encoding);
