#pragma once
// The settings file: an INI file read and written by section and key, in the
// manner of the Windows private-profile calls the program was designed around.
//
// The file is parsed once into memory; reads and writes work on that copy and
// Flush writes it back (to a temporary file beside it, then renamed over it,
// so a crash never leaves half a settings file). Every line the program does
// not change is written back byte for byte: comments, blank lines, unknown
// sections and keys, their order and their line ends (a last line without a
// line end gets one). New lines end as the file's first line does.
//
// Reading follows the platform:
// - sections and keys match ignoring ASCII case and surrounding blanks;
// - a value is the text after the first "=", blanks around it removed, and
//   one pair of matching quotes (" or ') around it removed;
// - "Key=" is an empty string, not a missing key;
// - an integer is an optional sign and the leading decimal digits of the
//   value; an empty value or one without digits gives the default;
// - lines starting with ";" or "#" are comments; a "[" line without "]", a
//   line without "=" and a line with an empty key are kept but never match.
// A key that occurs twice reads as its first occurrence; sections of the same
// name count as one section, in file order.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CProfileStore {
  public:
    CProfileStore() = default;

    // Reads the file at path and makes it the file Flush writes. A missing
    // file is an empty profile (every read gives its default) and succeeds.
    // Any other failure to read also leaves an empty profile but returns
    // false, and Flush then refuses to write, so an unreadable file is never
    // replaced by a copy that lost its contents.
    bool Load(const std::string& path);
    // Parses text as the contents of a file; Flush needs a path from Load.
    void LoadText(std::string_view text);

    const std::string& GetPath() const { return m_strPath; }

    int GetProfileInt(std::string_view section, std::string_view key, int nDefault) const;
    std::string GetProfileString(std::string_view section, std::string_view key,
                                 std::string_view strDefault = {}) const;
    bool HasKey(std::string_view section, std::string_view key) const;

    // Writes the value as decimal text.
    bool WriteProfileInt(std::string_view section, std::string_view key, int nValue);
    // Writes the value; an absent value (nullptr, std::nullopt) deletes the
    // key. Returns false, changing nothing, when the name or value cannot be
    // stored in an INI line (line breaks, NUL bytes, "=" in a key, an empty
    // name, a key that would read as a comment or a section).
    bool WriteProfileString(std::string_view section, std::string_view key,
                            std::optional<std::string_view> value);
    bool WriteProfileString(std::string_view section, std::string_view key, const char* pszValue);

    // True when a write changed the contents since the last Load or Flush.
    bool IsDirty() const { return m_bDirty; }
    // Writes the contents back to the path of Load when they changed. False
    // when there is no path, the load had failed, or the write failed (the
    // file on disk is then unchanged).
    bool Flush();

    // The contents as they would be written.
    std::string GetText() const;

    // The platform's integer reading of a value text (see above).
    static int ParseProfileInt(std::string_view text, int nDefault);

  private:
    enum class LineKind { kOther, kSection, kKey };
    struct CLine {
        std::string strText;  // the line as stored, without its "\n"
        LineKind eKind = LineKind::kOther;
        // Section lines: the name. Key lines: the key name.
        std::size_t nNameStart = 0;
        std::size_t nNameLength = 0;
        // Key lines: where the value text starts (after "=" and blanks).
        std::size_t nValueStart = 0;
    };

    static CLine ParseLine(std::string text);
    std::string_view NameOf(const CLine& line) const;
    // Index of the first line holding the key in a section of that name.
    std::optional<std::size_t> FindKey(std::string_view section, std::string_view key) const;
    // Index after which a new key of that section goes, when the section exists.
    std::optional<std::size_t> FindInsertPoint(std::string_view section) const;
    void SetValue(std::size_t index, std::string_view value);
    void AddKey(std::string_view section, std::string_view key, std::string_view value);
    bool DeleteKey(std::string_view section, std::string_view key);
    std::string LineEnd() const { return m_bCrLf ? "\r\n" : "\n"; }

    std::vector<CLine> m_lines;
    std::string m_strPath;
    bool m_bHasBom = false;
    bool m_bCrLf = false;  // new lines end with CR LF, as the file's first line does
    bool m_bDirty = false;
    bool m_bLoadFailed = false;
};
