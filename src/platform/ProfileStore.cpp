/*
 * Keeps an INI-style settings file as a list of its lines, so that comments, spacing, key
 * spelling, a UTF-8 BOM and the CRLF style survive a rewrite. Load reads the file and LoadText
 * splits it on '\n' into CLine records. ParseLine gives each record its kind and the offsets of
 * its name and value within the line's own text. Reads look keys up case-insensitively with
 * FindKey. Writes go through WriteProfileString to SetValue, AddKey or DeleteKey, which set
 * m_bDirty. Flush writes the whole text to a new file beside the target and renames it over the
 * target. Load must come first: Flush refuses without a path or after a failed load.
 */
#include "platform/ProfileStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The platform counts Ctrl-Z (the old end-of-file mark) as a blank as well.
bool IsBlank(char c) {
    // '\r' counts as a blank, so the '\r' kept at the end of a CRLF line is trimmed out of names
    // and values.
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '\x1A';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

char FoldCase(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// ASCII-only folding; bytes outside A-Z must match exactly.
bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    return true;
}

bool HasLineBreakOrNul(std::string_view text) {
    // The length 3 makes the NUL part of the set; a plain literal would end before it.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool IsStorableSection(std::string_view name) {
    // A ']' in the name would end the header early when the file is read back.
    return !name.empty() && !HasLineBreakOrNul(name) && name.find(']') == std::string_view::npos;
}

bool IsStorableKey(std::string_view name) {
    if (name.empty() || HasLineBreakOrNul(name) || name.find('=') != std::string_view::npos)
        return false;
    // An '=' would split the key, and a leading '[', ';' or '#' would read back as a header or a
    // comment.
    return name.front() != '[' && name.front() != ';' && name.front() != '#';
}

std::string_view RawValueOf(std::string_view text, std::size_t valueStart) {
    return Trim(text.substr(std::min(valueStart, text.size())));
}

bool IsQuote(char c) {
    return c == '"' || c == '\'';
}

// The value as the platform hands it out: one pair of matching quotes removed.
std::string_view Unquote(std::string_view value) {
    // Only the same quote at both ends counts: "a' stays as it is, and a lone quote is too short.
    if (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// The text to store so that reading gives the value back: values that reading
// would trim or unquote are put inside one more pair of quotes.
std::string EncodeValue(std::string_view value) {
    // The value " a " is stored as "" a "" inside one pair, which reading trims and unquotes back
    // to " a ". "x" with its quotes is stored as ""x"", which reads back as "x".
    bool bTrimmed = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()));
    bool bQuoted = value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front();
    if (!bTrimmed && !bQuoted) return std::string(value);
    std::string encoded;
    encoded.reserve(value.size() + 2);
    encoded += '"';
    encoded += value;
    encoded += '"';
    return encoded;
}

bool WriteAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Opens a new file next to target, with exclusive creation so that nothing
// already there (a file, a planted link) is ever reused.
int CreateTempBeside(const std::filesystem::path& target, std::string& tempPath) {
    static std::minstd_rand random(static_cast<unsigned>(
        std::chrono::steady_clock::now().time_since_epoch().count() ^ ::getpid()));
    std::filesystem::path folder = target.parent_path();
    std::string stem(1, '.');
    stem += target.filename().string();
    stem += '.';
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Names look like ".settings.ini.123456". The generator is seeded once per process from
        // the clock and the process id.
        tempPath = (folder / (stem + std::to_string(random() % 1000000))).string();
        int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name already in use is retried; any other error returns at once with -1.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// The file a link points to is the one to replace, so that a settings file
// kept elsewhere behind a link stays there.
std::filesystem::path ResolveTarget(const std::string& path) {
    std::error_code ec;
    std::filesystem::path target(path);
    // Only a link at the path itself is resolved. If canonical fails, the path is used as it
    // stands, and the rename then replaces the link.
    if (std::filesystem::is_symlink(target, ec)) {
        auto resolved = std::filesystem::canonical(target, ec);
        if (!ec) return resolved;
    }
    return target;
}

void SyncFolder(const std::filesystem::path& folder) {
    // An empty parent means a bare file name in the current folder. The folder fsync makes the
    // rename last, and its failures are ignored.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

// An optional sign, then digits up to the first non-digit: "12abc" gives 12. No digits, as in "-"
// or " 5" (a blank left inside quotes), gives the default. "4294967296" wraps to 0 and
// "4294967295" to -1.
int CProfileStore::ParseProfileInt(std::string_view text, int nDefault) {
    std::size_t pos = 0;
    bool bNegative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        bNegative = text[pos] == '-';
        ++pos;
    }
    std::size_t firstDigit = pos;
    // Unsigned arithmetic wraps as the platform's 32-bit reading does.
    uint32_t value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10u + static_cast<uint32_t>(text[pos] - '0');
        ++pos;
    }
    if (pos == firstDigit) return nDefault;
    if (bNegative) value = 0u - value;
    return static_cast<int32_t>(value);
}

CProfileStore::CLine CProfileStore::ParseLine(std::string text) {
    CLine line;
    line.strText = std::move(text);
    std::string_view view = line.strText;
    std::size_t start = 0;
    while (start < view.size() && IsBlank(view[start])) ++start;
    std::string_view rest = Trim(view.substr(start));
    // Blank, comment and other lines keep the record's default kind and are only carried through
    // to the output.
    if (rest.empty() || rest.front() == ';' || rest.front() == '#') return line;
    if (rest.front() == '[') {
        std::size_t close = rest.find(']');
        // "[abc" without a ']' is carried through as a plain line; text after the ']' is ignored.
        if (close == std::string_view::npos) return line;
        std::string_view inner = rest.substr(1, close - 1);
        std::size_t lead = 0;
        while (lead < inner.size() && IsBlank(inner[lead])) ++lead;
        std::string_view name = Trim(inner);
        line.eKind = LineKind::kSection;
        // For "  [ Main ]", start is 2 and lead is 1, so the name starts at 4 with length 4,
        // giving "Main".
        line.nNameStart = start + 1 + lead;
        line.nNameLength = name.size();
        return line;
    }
    std::size_t equals = rest.find('=');
    if (equals == std::string_view::npos) return line;
    std::string_view name = Trim(rest.substr(0, equals));
    if (name.empty()) return line;
    // For "key = v\r" this points at 'v'; the '\r' is later trimmed by RawValueOf.
    std::size_t valueStart = start + equals + 1;
    while (valueStart < view.size() && IsBlank(view[valueStart])) ++valueStart;
    line.eKind = LineKind::kKey;
    line.nNameStart = start;
    line.nNameLength = name.size();
    line.nValueStart = valueStart;
    return line;
}

std::string_view CProfileStore::NameOf(const CLine& line) const {
    return std::string_view(line.strText).substr(line.nNameStart, line.nNameLength);
}

void CProfileStore::LoadText(std::string_view text) {
    m_lines.clear();
    m_bDirty = false;
    // The CRLF style is taken from the first line break alone. Each line keeps its '\r', so
    // GetText's '\n' restores CRLF lines as they were.
    m_bHasBom = text.substr(0, kUtf8Bom.size()) == kUtf8Bom;
    if (m_bHasBom) text.remove_prefix(kUtf8Bom.size());
    std::size_t firstBreak = text.find('\n');
    m_bCrLf =
        firstBreak != std::string_view::npos && firstBreak > 0 && text[firstBreak - 1] == '\r';
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        m_lines.push_back(ParseLine(std::string(text.substr(pos, end - pos))));
        pos = end + 1;
    }
}

bool CProfileStore::Load(const std::string& path) {
    m_strPath = path;
    m_bLoadFailed = false;
    // Cleared first, so any failed load leaves an empty store.
    LoadText({});
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // A missing file is a success with an empty store. Other open errors set m_bLoadFailed,
        // which later stops Flush from overwriting a file that could not be read.
        m_bLoadFailed = errno != ENOENT;
        return !m_bLoadFailed;
    }
    std::string contents;
    struct stat st {};
    // A target that is not a regular file also counts as a failed load.
    bool bOk = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    char buffer[65536];
    while (bOk) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            bOk = false;
        } else if (n == 0) {
            break;
        } else {
            contents.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    if (!bOk) {
        m_bLoadFailed = true;
        return false;
    }
    LoadText(contents);
    return true;
}

std::optional<std::size_t> CProfileStore::FindKey(std::string_view section,
                                                  std::string_view key) const {
    bool bInSection = false;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const CLine& line = m_lines[i];
        // Each header switches the section on or off, so a repeated section of the same name is
        // searched too; the first matching key wins.
        if (line.eKind == LineKind::kSection)
            bInSection = EqualNoCase(NameOf(line), section);
        else if (bInSection && line.eKind == LineKind::kKey && EqualNoCase(NameOf(line), key))
            return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> CProfileStore::FindInsertPoint(std::string_view section) const {
    std::optional<std::size_t> point;
    bool bInSection = false;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const CLine& line = m_lines[i];
        if (line.eKind == LineKind::kSection) {
            // Only the first section of that name is used. The point is its header or its last key
            // line, so a new key goes before any trailing comments or blank lines.
            if (point) break;  // the first section of that name ended
            bInSection = EqualNoCase(NameOf(line), section);
            if (bInSection) point = i;
        } else if (bInSection && line.eKind == LineKind::kKey) {
            point = i;
        }
    }
    return point;
}

bool CProfileStore::HasKey(std::string_view section, std::string_view key) const {
    return FindKey(Trim(section), Trim(key)).has_value();
}

std::string CProfileStore::GetProfileString(std::string_view section, std::string_view key,
                                            std::string_view strDefault) const {
    auto index = FindKey(Trim(section), Trim(key));
    if (!index) return std::string(strDefault);
    const CLine& line = m_lines[*index];
    return std::string(Unquote(RawValueOf(line.strText, line.nValueStart)));
}

int CProfileStore::GetProfileInt(std::string_view section, std::string_view key,
                                 int nDefault) const {
    auto index = FindKey(Trim(section), Trim(key));
    if (!index) return nDefault;
    const CLine& line = m_lines[*index];
    return ParseProfileInt(Unquote(RawValueOf(line.strText, line.nValueStart)), nDefault);
}

void CProfileStore::SetValue(std::size_t index, std::string_view value) {
    CLine& line = m_lines[index];
    // When the stored value already reads back as value, nothing changes and m_bDirty stays as it
    // was.
    if (Unquote(RawValueOf(line.strText, line.nValueStart)) == value) return;
    // Keep the key as the file spells it, and the spacing before the value.
    bool bCr = !line.strText.empty() && line.strText.back() == '\r';
    std::string text =
        line.strText.substr(0, std::min<std::size_t>(line.nValueStart, line.strText.size()));
    text += EncodeValue(value);
    if (bCr) text += '\r';
    // The line is parsed again so that its offsets match the new text.
    line = ParseLine(std::move(text));
    m_bDirty = true;
}

void CProfileStore::AddKey(std::string_view section, std::string_view key, std::string_view value) {
    // New lines follow the line ending style seen at load.
    std::string cr = m_bCrLf ? "\r" : "";
    std::string text;
    text.reserve(key.size() + value.size() + 4);
    text += key;
    text += '=';
    text += EncodeValue(value);
    text += cr;
    auto point = FindInsertPoint(section);
    if (point) {
        // Inserted right after the point found by FindInsertPoint, so the key joins the first
        // section of that name.
        m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(*point + 1),
                       ParseLine(std::move(text)));
    } else {
        // A new section goes at the end, after a blank line when the file
        // holds anything.
        if (!m_lines.empty() && !Trim(m_lines.back().strText).empty())
            m_lines.push_back(ParseLine(cr));
        std::string header(1, '[');
        header += section;
        header += ']';
        header += cr;
        m_lines.push_back(ParseLine(std::move(header)));
        m_lines.push_back(ParseLine(std::move(text)));
    }
    m_bDirty = true;
}

bool CProfileStore::DeleteKey(std::string_view section, std::string_view key) {
    bool bInSection = false;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const CLine& line = m_lines[i];
        if (line.eKind == LineKind::kSection) bInSection = EqualNoCase(NameOf(line), section);
        // Every copy goes, so that no later duplicate shows through.
        if (bInSection && line.eKind == LineKind::kKey && EqualNoCase(NameOf(line), key)) continue;
        // The kept lines are compacted in place and the vector is cut once at the end.
        if (kept != i) m_lines[kept] = std::move(m_lines[i]);
        ++kept;
    }
    // When nothing was removed, the store is left as it was and stays clean.
    if (kept == m_lines.size()) return false;
    m_lines.resize(kept);
    m_bDirty = true;
    return true;
}

bool CProfileStore::WriteProfileString(std::string_view section, std::string_view key,
                                       std::optional<std::string_view> value) {
    section = Trim(section);
    key = Trim(key);
    // Names that would not read back unchanged are refused, and nothing is changed.
    if (!IsStorableSection(section) || !IsStorableKey(key)) return false;
    if (!value) {
        DeleteKey(section, key);
        // Deleting reports success even when the key was absent.
        return true;
    }
    // A line break or NUL would split the line when read back.
    if (HasLineBreakOrNul(*value)) return false;
    auto index = FindKey(section, key);
    if (index)
        SetValue(*index, *value);
    else
        AddKey(section, key, *value);
    return true;
}

bool CProfileStore::WriteProfileString(std::string_view section, std::string_view key,
                                       const char* pszValue) {
    if (!pszValue) return WriteProfileString(section, key, std::nullopt);
    return WriteProfileString(section, key, std::string_view(pszValue));
}

bool CProfileStore::WriteProfileInt(std::string_view section, std::string_view key, int nValue) {
    // The temporary string lives until the call returns, and SetValue and AddKey copy the value
    // into the line text before then.
    return WriteProfileString(section, key, std::string_view(std::to_string(nValue)));
}

std::string CProfileStore::GetText() const {
    std::size_t size = m_bHasBom ? kUtf8Bom.size() : 0;
    // Every line is followed by '\n', so a file without a final line break gains one on output.
    for (const CLine& line : m_lines) size += line.strText.size() + 1;
    std::string text;
    text.reserve(size);
    if (m_bHasBom) text += kUtf8Bom;
    for (const CLine& line : m_lines) {
        text += line.strText;
        text += '\n';
    }
    return text;
}

bool CProfileStore::Flush() {
    if (!m_bDirty) return true;
    if (m_strPath.empty() || m_bLoadFailed) return false;
    std::filesystem::path target = ResolveTarget(m_strPath);
    std::string tempPath;
    int fd = CreateTempBeside(target, tempPath);
    if (fd < 0) return false;
    struct stat st {};
    // The target's permission bits are copied onto the new file so that the rename keeps them; a
    // new target gets 0666 less the umask.
    if (::stat(target.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
    bool bOk = WriteAll(fd, GetText()) && ::fsync(fd) == 0;
    // close is checked too, since write errors can first show up there.
    bOk = ::close(fd) == 0 && bOk;
    // rename replaces the target in one step, so readers see either the old file or the new one.
    if (bOk) bOk = ::rename(tempPath.c_str(), target.c_str()) == 0;
    if (!bOk) {
        ::unlink(tempPath.c_str());
        return false;
    }
    SyncFolder(target.parent_path());
    m_bDirty = false;
    return true;
}
