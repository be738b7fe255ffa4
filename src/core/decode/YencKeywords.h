#pragma once
// The keyword lines of yEnc: "=ybegin" (part=, total=, line=, size=, name=),
// "=ypart" (begin=, end=) and "=yend" (size=, part=, pcrc32=, crc32=). Each
// keyword is looked for anywhere in the line, its first occurrence counts.
// Pure functions: the scanner turns the values into part records, the
// extraction checks its parts with them.

#include <cstdint>
#include <string>
#include <string_view>

enum class YencLineKind { kData, kBegin, kPart, kEnd };

// What a line is to the yEnc handling: "=ybegin " (with its blank), "=ypart",
// "=yend", or anything else (data).
YencLineKind ClassifyYencLine(std::string_view line);

// Values of an "=ybegin" line; -1 (size 0) where a value is missing or not a
// readable number. The counters stop at the int limit.
struct CYencBegin {
    int m_nPart = -1;
    int m_nTotal = -1;
    int m_nLine = -1;
    // Only a number above 0 is taken, and below the 64-bit limit: a size
    // there stands for one that overflowed.
    int64_t m_llSize = 0;
    bool m_bHasName = false;
    // The rest of the line: leading spaces skipped, at most 256 bytes, then
    // the blanks and line-end bytes at its end removed.
    std::string m_strName;
};

// Values of an "=ypart" line, 1-based offsets in the whole file; -1 when missing.
struct CYencPart {
    int64_t m_llBegin = -1;
    int64_t m_llEnd = -1;
};

// Values of an "=yend" line; -1 where missing (part= stops at the int limit).
struct CYencEnd {
    int64_t m_llSize = -1;
    int m_nPart = -1;
    bool m_bHasCrc32 = false;  // " crc32=" (with its blank) occurs
    uint32_t m_nCrc32 = 0;     // up to 8 hexadecimal digits after it
    bool m_bHasPcrc32 = false;
    uint32_t m_nPcrc32 = 0;

    // The CRC a part record keeps: pcrc32= when present, else crc32=, else 0.
    uint32_t RecordedCrc() const { return m_bHasPcrc32 ? m_nPcrc32 : m_bHasCrc32 ? m_nCrc32 : 0; }
};

CYencBegin ParseYencBegin(std::string_view line);
CYencPart ParseYencPart(std::string_view line);
CYencEnd ParseYencEnd(std::string_view line);

// The decimal number right after key in line (first occurrence of key); a
// number beyond 64 bits stops at INT64_MAX. Returns false when the key is
// missing or no digit follows: a blank or a sign after "=" makes no number.
// The scanner files its records' values with these readers and the yEnc
// checks read their lines with them, so both read a line alike.
bool FindYencNumber(std::string_view line, std::string_view key, int64_t* value);
// Up to 8 hexadecimal digits right after key; false when the key is missing
// (no digit gives 0).
bool FindYencHex(std::string_view line, std::string_view key, uint32_t* value);
