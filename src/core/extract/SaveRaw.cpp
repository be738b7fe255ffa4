// Save Raw: the encoded lines are copied instead of decoded (the decoders
// do the copying), and short synthetic headers keep the part numbering, so
// that the ".uu" file reads back as the same output files. Every text here
// is written as a block: it does not count as decoded bytes.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "core/Encoding.h"
#include "core/catalogue/FInfo.h"
#include "core/decode/DecodedBytes.h"
#include "core/extract/Extractor.h"

namespace {

// " (number/total)" as the subject lines carry it.
std::string Counter(int number, int total) {
    return " (" + std::to_string(number) + "/" + std::to_string(total) + ")";
}

// The MIME id of a Base64 output: a millisecond count that differs from
// run to run, as eight upper-case hexadecimal digits.
std::string MimeId(uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(id));
    return std::string(text) + ".localhost";
}

uint32_t MillisecondTicks() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace

void CExtractor::WriteRawText(const std::string& text) {
    if (m_pOutput && !text.empty())
        m_pOutput->Write(text.data(), static_cast<unsigned>(text.size()));
}

// ------------------------------------------------------------------ UU

// The start of the data: a subject with the counter when the file has more
// than one part, then the begin line (a first "M" line is copied as data).
void CExtractor::RawUUDataStart(const char* beginLine, int length) {
    const CFInfo* named = m_pNamedPart ? m_pNamedPart : m_pPart;
    if (named->m_nTotal > 1)
        WriteRawText("Subject: " + m_strOutputName + Counter(m_pPart->m_nPart, m_pPart->m_nTotal) +
                     "\r\n\r\n");
    if (beginLine) WriteRawLine(m_pOutput.get(), beginLine, length);
    m_bRawAfterStart = true;
}

// The data goes on after a pause (normally in the next part): the subject
// of that part, so that the part keeps its number when read again.
void CExtractor::RawUUDataResumed() {
    if (m_bRawAfterStart) {
        m_bRawAfterStart = false;
        return;
    }
    if (m_pPart->m_nTotal > 1)
        WriteRawText("\r\nSubject: " + m_strOutputName +
                     Counter(m_pPart->m_nPart, m_pPart->m_nTotal) + "\r\n\r\n");
}

void CExtractor::RawUUEndLine(const char* line, int length) {
    if (m_pOutput && length > 0) m_pOutput->Write(line, static_cast<unsigned>(length));
}

// ------------------------------------------------------------------ XX

// The begin line, the zero-length "+" line and the end line around the
// copied data lines, as handed over (XX lines keep their bare line feed).
// Without them no decoder, this one included, finds the data again.
void CExtractor::RawXXFrameLine(const char* line, int length) {
    if (m_pOutput && length > 0) m_pOutput->Write(line, static_cast<unsigned>(length));
}

// ------------------------------------------------------------------ UU and Base64

// The data pauses before the last part: a marker that closes the part.
void CExtractor::RawDataPaused() {
    if (m_nEncoding != ENC_UU && m_nEncoding != ENC_BASE64) return;
    if (m_pPart->m_nPart < m_pPart->m_nTotal)
        WriteRawText("\r\n_{ end part " + std::to_string(m_pPart->m_nPart) + "}\r\n\r\n");
}

// ------------------------------------------------------------------ Base64

// The start of the data: a MIME header of its own, the message/partial form
// with one id for all parts when the file has more than one part.
void CExtractor::RawBase64DataStart() {
    m_nRawId = MillisecondTicks();
    m_pRawHeaderPart = m_pPart;
    const int number = m_pPart->m_nPart;
    const int total = m_pPart->m_nTotal;
    if (total <= 1) {
        WriteRawText("Content-Type: name=\"" + m_strOutputName + "\"\r\n");
    } else {
        WriteRawText("Content-Type: message/partial; number=" + std::to_string(number) +
                     "; total=" + std::to_string(total) + "; id=\"" + MimeId(m_nRawId) +
                     "\";\r\n name=\"" + m_strOutputName + "\"\r\n");
    }
    WriteRawText("Content-Transfer-Encoding: base64\r\n\r\n");
}

// The data resumes in a later part: the header of that part, same id.
void CExtractor::RawBase64DataResumed() {
    if (m_pPart == m_pRawHeaderPart) return;
    const int number = m_pPart->m_nPart;
    const int total = m_pPart->m_nTotal;
    if (total < number) return;
    m_pRawHeaderPart = m_pPart;
    WriteRawText("\r\nContent-Type: message/partial; number=" + std::to_string(number) +
                 "; total=" + std::to_string(total) + "; id=\"" + MimeId(m_nRawId) + "\"\r\n" +
                 "Content-Transfer-Encoding: base64\r\n\r\n");
}

// ------------------------------------------------------------------ yEnc and BNews

// Before the first "=ybegin " line of a file of several parts: the poster's
// subject when it names the file, else one made from the name.
void CExtractor::RawYencStart() {
    if (m_pPart->m_nTotal <= 1) return;
    const std::string counter = Counter(std::max(m_pPart->m_nPart, 1), m_pPart->m_nTotal);
    const std::string& full = m_pPart->m_strFullSubject;
    if (!full.empty() && full.find(m_strOutputName) != std::string::npos)
        WriteRawText("Subject:" + full + counter + "\r\n\r\n");
    else
        WriteRawText("Subject: yEnc " + m_strOutputName + counter + "\r\n\r\n");
}

void CExtractor::RawBNewsStart() {
    if (m_pPart->m_nTotal > 1)
        WriteRawText("Subject: BNEWS " + m_strOutputName + Counter(1, m_pPart->m_nTotal) +
                     "\r\n\r\n");
}
