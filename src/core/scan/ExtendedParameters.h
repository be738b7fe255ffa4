#pragma once
// MIME parameter values in the extended form of RFC 2231, as mail programs
// write long or non-ASCII file names:
//   filename*=utf-8''na%C3%AFve.txt
//   filename*0*=utf-8''Gr%C3%B6%C3%9Fe%20;
//   filename*1*=Liste.pdf
// The pieces may come on several header lines; they are collected here and
// joined, percent-decoded and converted from their charset to UTF-8.

#include <map>
#include <string>
#include <string_view>

class CExtendedFileName {
  public:
    // Forgets the pieces of the previous header.
    void Reset();
    // Takes the extended "filename*" and "name*" pieces of one header line.
    // True when the line held any.
    bool TakeLine(std::string_view line);
    // The name the pieces make ("filename" before "name"), in UTF-8; empty
    // when no piece was taken.
    std::string Value() const;

  private:
    struct CPiece {
        std::string strText;
        bool bEncoded = false;  // percent-encoded (the piece's key ends in "*")
    };
    // Pieces by parameter ("filename", "name") and number.
    std::map<std::string, std::map<int, CPiece>> m_pieces;
};
