#pragma once
// Encoding codes of part records: one bit each, one per record.

#include <string_view>

enum EncodingCode : int {
    ENC_NONE = 0,
    ENC_TEXT = 1,
    ENC_UU = 2,
    ENC_XX = 4,
    ENC_BASE64 = 8,
    ENC_BINHEX = 16,
    ENC_YENC = 32,
    ENC_QP = 64,
    ENC_BNEWS = 128,
    ENC_XFACE = 256,
    ENC_FACE = 512,
};

// Short name ("UU", "B64"...): the lowest known bit wins; other values "Multi".
std::string_view EncodingShortName(int code);
// String-table number of the long name, by exact value (108 when unknown).
int EncodingLongNameId(int code);
