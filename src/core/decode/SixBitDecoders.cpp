/*
 * Adapts the UU, XX, Base64 and BNews line decoders to one call signature and keeps them in a
 * constant table that is searched by encoding code. Each adapter takes from a CSixBitLine only the
 * fields its own decoder reads.
 */
#include "core/decode/SixBitDecoders.h"

#include "core/Encoding.h"
#include "core/decode/BNewsDecoder.h"
#include "core/decode/Base64Decoder.h"
#include "core/decode/UUDecoder.h"
#include "core/decode/XXDecoder.h"

namespace {

int CallUU(const CSixBitLine& call) {
    return DecodeUULine(call.m_pLine, call.m_pOutput, call.m_nPreviousLength, call.m_bRaw);
}

int CallXX(const CSixBitLine& call) {
    return DecodeXXLine(call.m_pLine, call.m_pOutput, call.m_bRaw);
}

int CallBase64(const CSixBitLine& call) {
    return DecodeBase64Line(call.m_pOutput, call.m_pLine, call.m_strBoundary, call.m_bRaw);
}

int CallBNews(const CSixBitLine& call) {
    // Without a BNews state the decoder cannot run, so the call returns 0 and writes nothing.
    if (!call.m_pBNews) return 0;
    return DecodeBNewsLine(call.m_pLine, call.m_pOutput, *call.m_pBNews, call.m_bRaw);
}

constexpr CSixBitDecoder kDecoders[] = {
    {ENC_UU, "uu", &kUUTable, true, CallUU},
    {ENC_XX, "xx", &kXXTable, true, CallXX},
    {ENC_BASE64, "base64", &kBase64Table, false, CallBase64},
    {ENC_BNEWS, "bnews", nullptr, true, CallBNews},
};

}  // namespace

std::span<const CSixBitDecoder> SixBitDecoders() {
    return kDecoders;
}

const CSixBitDecoder* FindSixBitDecoder(int encoding) {
    // A linear search of four entries: the first entry with the code wins, and any other code
    // gives nullptr.
    for (const auto& decoder : kDecoders)
        if (decoder.m_nEncoding == encoding) return &decoder;
    return nullptr;
}
