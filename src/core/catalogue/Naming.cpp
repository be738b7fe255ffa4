/*
 * Turns raw text into legal output names and picks names that no other output of the catalogue
 * uses. CleanName reduces text to one legal path component using the byte table, expanding escapes
 * and shaping 8.3 names under Force8. FitName and the Cut helpers keep every result within
 * kMaxNameBytes without splitting a UTF-8 sequence. MakeName builds a candidate from a base name's
 * stem and extension, then adds a letter or number suffix until the catalogue reports no clash.
 * ApplyFilingNameRules runs when a part is filed and may set FLAG_DETECTEXT; the final pass then
 * calls ApplyDetectedExtension and ApplyUniqueRename, which also rename later parts of the node
 * that share the old name.
 */
#include "core/catalogue/Naming.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "core/Encoding.h"
#include "core/catalogue/CaseFold.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/FInfo.h"
#include "core/catalogue/FileTypes.h"
#include "core/catalogue/SortInfo.h"
#include "core/io/TextChars.h"

namespace {

bool IsUtf8Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Cuts text to at most limit bytes, never inside a UTF-8 sequence.
std::string CutText(std::string_view text, size_t limit) {
    if (text.size() <= limit) return std::string(text);
    size_t cut = limit;
    while (cut > 0 && IsUtf8Continuation(text[cut])) --cut;
    return std::string(text.substr(0, cut));
}

// Shortens a stem to limit bytes keeping its run of trailing digits (at most
// limit of them): the stem is cut in front of the run.
std::string CutStemKeepingDigits(std::string_view stem, size_t limit) {
    if (stem.size() <= limit) return std::string(stem);
    size_t run = 0;
    while (run < stem.size() && run < limit && IsDigit(stem[stem.size() - 1 - run])) ++run;
    std::string out = CutText(stem.substr(0, stem.size() - run), limit - run);
    out.append(stem.substr(stem.size() - run));
    return out;
}

// Joins a stem and its tail (extension, or suffix and extension) within the
// name limit: the stem is shortened first; an absurdly long tail is cut too.
std::string FitName(std::string_view stem, std::string_view tail) {
    if (stem.size() + tail.size() <= kMaxNameBytes) {
        std::string out(stem);
        out.append(tail);
        return out;
    }
    // The tail is cut to leave at least one byte of the limit for the stem, which then takes
    // whatever the cut tail leaves.
    std::string fittedTail = CutText(tail, kMaxNameBytes - 1);
    std::string out = CutStemKeepingDigits(stem, kMaxNameBytes - fittedTail.size());
    out += fittedTail;
    return out;
}

// A whole name within the limit, its extension (from the last dot) kept.
std::string FitWholeName(std::string_view name) {
    if (name.size() <= kMaxNameBytes) return std::string(name);
    const size_t dot = name.rfind('.');
    // A name whose only dot is its first byte has no extension to keep and is simply cut.
    if (dot == std::string_view::npos || dot == 0) return CutText(name, kMaxNameBytes);
    return FitName(name.substr(0, dot), name.substr(dot));
}

bool MatchesDevice(std::string_view name, std::string_view device) {
    if (name.size() != device.size()) return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (device[i] != '?' && static_cast<char>(UpperAscii(name[i])) != device[i]) return false;
    return true;
}

bool IsReservedDeviceName(std::string_view name) {
    static constexpr std::string_view kDevices[] = {"CON", "PRT", "COM?", "LPT?", "AUX", "NUL"};
    for (std::string_view device : kDevices) {
        if (!MatchesDevice(name, device)) continue;
        // A wildcard device needs a digit in that place: "COM1" is reserved, "COMX" is not. The
        // whole name must match, so "CON.txt" does not.
        if (device.back() != '?' || IsDigit(name.back())) return true;
    }
    return false;
}

// The extension of a name as StripExtension sees it: from the last dot on,
// empty when StripExtension keeps the whole name.
std::string_view ExtensionOf(std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    return name.substr(dot);
}

// An extension taken from raw text keeps only legal bytes (and three
// characters with Force8), so it can add nothing unsafe to a name.
std::string CleanExtension(std::string_view ext, const CCatalogueSettings& settings) {
    std::string out = ".";
    for (char c : ext.substr(1)) {
        // With Force8 the loop stops once the dot and three characters are held: ".jpeg" gives
        // ".jpe".
        if (settings.m_bForce8 && out.size() > 3) break;
        if (c != '.' && IsValidNameChar(static_cast<unsigned char>(c), settings.m_bForce8))
            out += c;
    }
    // When nothing legal is left (".***"), the result is no extension at all rather than a bare
    // dot.
    return out.size() > 1 ? out : std::string();
}

// "aa", "ab", ... "zz", then "baa"...: two letters at least, base 26.
std::string LetterSuffix(long long counter) {
    std::string out;
    do {
        // Base-26 digits, least significant first: 27 gives "bb", and 0 gives "a", which is padded
        // to "aa" below.
        out.insert(out.begin(), static_cast<char>('a' + counter % 26));
        counter /= 26;
    } while (counter > 0);
    while (out.size() < 2) out.insert(out.begin(), 'a');
    return out;
}

std::string NumberSuffix(long long counter) {
    char buf[32];
    // At least two digits: 2 gives "02", 123 gives "123".
    std::snprintf(buf, sizeof buf, "%02lld", counter);
    return buf;
}

// The type index of an extension among the first 60 of the table, or -1.
int TypeOfExtension(std::string_view ext) {
    // Both map to the office type, whose table extension is "doc".
    if (EqualNoCase(ext, "xls") || EqualNoCase(ext, "ppt")) return TYPE_MSAPP;
    // Types 60 and above are never found from an extension.
    for (int t = 0; t < 60; ++t)
        if (EqualNoCase(ext, TypeExtension(t))) return t;
    return -1;
}

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

namespace {

// Bit 1: legal in long names; bit 2: legal in 8.3 names.
constexpr std::array<uint8_t, 256> MakeNameCharTable() {
    std::array<uint8_t, 256> table{};
    for (int c = 0; c < 256; ++c) {
        // Long names allow every byte from space up except DEL and the listed punctuation, so
        // bytes above 0x7F pass; 8.3 names allow printable ASCII only, without space and with more
        // punctuation barred.
        bool longOk = c >= 0x20 && c != 0x7F;
        for (char bad : std::string_view("\"*/:<>?\\|")) longOk = longOk && c != bad;
        bool shortOk = c > 0x20 && c < 0x7F;
        for (char bad : std::string_view("\"*+,/:;<=>?[\\]|")) shortOk = shortOk && c != bad;
        table[static_cast<size_t>(c)] = static_cast<uint8_t>((longOk ? 1 : 0) | (shortOk ? 2 : 0));
    }
    return table;
}

constexpr std::array<uint8_t, 256> kNameChars = MakeNameCharTable();

}  // namespace

bool IsValidNameChar(unsigned char c, bool shortNames) {
    return (kNameChars[c] & (shortNames ? 2 : 1)) != 0;
}

std::string CleanName(std::string_view name, bool shortNames, bool keepEscapes,
                      const CCatalogueSettings& settings) {
    // Force8 overrides the caller, so every byte is judged against the 8.3 set.
    if (settings.m_bForce8) shortNames = true;

    // Only the last path component counts, unless the text ends in a
    // separator; the separators left are illegal bytes and are dropped.
    size_t sep = name.rfind('\\');
    // A forward slash counts only when the text holds no backslash.
    if (sep == std::string_view::npos) sep = name.rfind('/');
    if (sep != std::string_view::npos && sep + 1 < name.size()) name = name.substr(sep + 1);

    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        // A "%XX" escape becomes its byte only when that byte is legal: "%41" gives "A", while
        // "%2F" falls through and stays as typed, since "%" and hex digits are legal.
        if (c == '%' && settings.m_bStripPercent && !keepEscapes && i + 2 < name.size() &&
            HexValue(name[i + 1]) >= 0 && HexValue(name[i + 2]) >= 0) {
            const auto decoded =
                static_cast<unsigned char>(HexValue(name[i + 1]) * 16 + HexValue(name[i + 2]));
            if (IsValidNameChar(decoded, shortNames)) {
                out += static_cast<char>(decoded);
                i += 2;
                continue;
            }
        }
        // Colons are dropped except at index 1 of the text being cleaned.
        if (c == ':') {
            if (i == 1) out += c;  // a drive letter's colon
            continue;
        }
        if (IsValidNameChar(static_cast<unsigned char>(c), shortNames)) out += c;
    }

    while (!out.empty() && out.back() == '.') out.pop_back();

    // Trailing dots are gone by this point, so "." or "..." is empty here and becomes "file01"
    // below, never "." or "..".
    size_t dot = out.rfind('.');
    // In 8.3 names only the last dot survives: "a.b.c" becomes "a_b.c".
    if (shortNames && dot != std::string::npos)
        for (size_t i = 0; i < dot; ++i)
            if (out[i] == '.') out[i] = '_';

    // Most names need no shaping beyond this.
    const size_t stemLength = dot == std::string::npos ? out.size() : dot;
    // The fast path needs a non-empty stem of at most 256 bytes and a whole name within the limit,
    // and it never runs with Force8.
    if (!settings.m_bForce8 && stemLength > 0 && stemLength <= 256 && out.size() <= kMaxNameBytes)
        return IsReservedDeviceName(out) ? std::string() : out;

    std::string stem = dot == std::string::npos ? out : out.substr(0, dot);
    std::string ext = dot == std::string::npos ? std::string() : out.substr(dot);
    // Force8 keeps the dot and three bytes of the extension.
    if (settings.m_bForce8 && ext.size() > 4) ext.resize(4);

    // 8.3 stems keep 8 bytes and long stems over 256 bytes drop to 236, both keeping their
    // trailing digits.
    if (settings.m_bForce8 && stem.size() > 8)
        stem = CutStemKeepingDigits(stem, 8);
    else if (!settings.m_bForce8 && stem.size() > 256)
        stem = CutStemKeepingDigits(stem, 236);
    // A name that was only an extension, such as ".jpg", becomes "file01.jpg".
    if (stem.empty()) stem = "file01";

    std::string result = FitName(stem, ext);
    // Under Force8 the fast path is skipped, so this is where those names get the device check.
    if (IsReservedDeviceName(result)) return {};
    return result;
}

std::string StripExtension(std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return std::string(name);
    return std::string(name.substr(0, dot));
}

bool HasNameExtension(std::string_view name) {
    const size_t dot = name.rfind('.');
    // The extension, dot included, may hold at most 7 bytes: "a.gz" has one, "a.verylongext" has
    // none.
    return dot != std::string_view::npos && dot != 0 && name.size() - dot <= 7;
}

std::string MakeName(const MyCObArray& catalogue, int dataType, std::string_view base,
                     const CFInfo* part) {
    const CCatalogueSettings& settings = catalogue.Settings();

    std::string origStem;
    if (part && !part->m_strOrigName.empty()) origStem = StripExtension(part->m_strOrigName);

    std::string stem;
    std::string ext;
    const size_t dot = base.rfind('.');
    // A base with no dot after its first byte leaves stem empty and so gets the generated "file01"
    // name.
    if (dot != std::string_view::npos && dot > 0) {
        ext = CleanExtension(base.substr(dot), settings);
        std::string_view before = base.substr(0, dot);
        // Under Force8 the stem keeps its last 8 bytes, not its first.
        if (settings.m_bForce8 && before.size() > 8) before = before.substr(before.size() - 8);
        stem.assign(before);
    }
    if (!stem.empty()) stem = CleanName(stem, false, false, settings);

    std::string name;
    long long counter = 0;
    bool letters = false;
    bool strict = false;
    bool mustBeUnique = false;
    if (!stem.empty()) {
        name = stem;
        // "file07" splits into stem "file" and counter 7, so numbering continues from 7; "file0"
        // stays whole because the number must be at least 1. Digits stop being read once the
        // number reaches 1e9.
        if (stem.size() > 4 && stem.compare(0, 4, "file") == 0 && IsDigit(stem[4])) {
            long long number = 0;
            for (size_t i = 4; i < stem.size() && IsDigit(stem[i]) && number < 1000000000; ++i)
                number = number * 10 + (stem[i] - '0');
            if (number >= 1) {
                stem = "file";
                counter = number;
            }
        }
        // A stem ending in a digit takes letter suffixes, so "photo2" becomes "photo2aa" instead
        // of running a number into its own digits.
        letters = IsDigit(stem.back());
    } else {
        stem = "file";
        name = "file01";
        counter = 1;
        strict = true;
        // A generated name is compared in full and is made unique even under NoAutoRename.
        mustBeUnique = true;
    }

    // An extension that names another known type than the detected one goes.
    int type = dataType;
    // The check runs only for a known type other than the generic application type, and only when
    // the type is text or its detection switch is on.
    if (!ext.empty() && type != TYPE_UNKNOWN && type != TYPE_APP &&
        (type == TYPE_TXT || settings.DetectsType(type))) {
        int found = TypeOfExtension(std::string_view(ext).substr(1));
        // A .doc extension on the office type is kept, because the type is narrowed to TYPE_DOC
        // before the comparison.
        if (found == TYPE_DOC && type == TYPE_MSAPP) type = TYPE_DOC;
        // Example: a jpg part with base "pic.gif" drops ".gif" and gets ".jpg" below, while an
        // extension outside the table such as ".xyz" gives -1 and is kept.
        if (found >= 0 && found != type) ext.clear();
    }
    if (ext.empty()) {
        // A generic application type gets no extension from naming.
        if (type > TYPE_UNKNOWN && type <= TYPE_APL && type != TYPE_APP) {
            // Types 1 to 60 get their table extension; types 61 and 62 get none.
            ext.assign(1, '.');
            ext.append(TypeExtension(type));
        } else if (part && part->m_nEncoding == ENC_TEXT)
            ext = ".txt";
    }

    name = FitName(name, ext);
    // Reusing the part's original stem means that only an identical full name counts as a clash.
    if (!origStem.empty() && origStem == stem) strict = true;

    // The pieces of one posting keep one stem.
    if (part && !origStem.empty()) {
        if (const CFInfo* sibling = catalogue.FindSiblingPart(origStem, ext, part)) {
            // The sibling's output stem takes this part's extension and is compared in full from
            // then on.
            name = FitName(StripExtension(sibling->m_strFileName), ext);
            strict = true;
        }
    }

    // NoAutoRename returns the name even if it clashes, except for generated names.
    if (settings.m_bNoAutoRename && !mustBeUnique) return name;
    auto collides = [&](const std::string& candidate) {
        // In strict mode only an identical listed name clashes; otherwise any listed name with the
        // same stem does, so "pic.gif" blocks "pic.jpg".
        return strict ? catalogue.IsNameListed(candidate)
                      : catalogue.IsStemListed(StripExtension(candidate));
    };
    while (collides(name)) {
        std::string suffix;
        // Letter suffixes start at "aa" with counter 0 and count up after use; number suffixes
        // count up first, so "file01" is followed by "file02" and "pic.jpg" by "pic01.jpg".
        if (letters) {
            suffix = LetterSuffix(counter);
            ++counter;
        } else {
            ++counter;
            suffix = NumberSuffix(counter);
        }
        std::string shortStem = stem;
        // Force8 cuts the stem so that stem and suffix fit in 8 bytes: "holidays" with "01" gives
        // "holida01".
        if (settings.m_bForce8 && shortStem.size() + suffix.size() > 8)
            shortStem.resize(suffix.size() < 8 ? 8 - suffix.size() : 0);
        name = FitName(shortStem, suffix + ext);
    }
    return name;
}

std::string TextMessageBaseName(const CFInfo& part) {
    // Without a date the name is "message1.txt", or "message1-<subject>.txt" with the subject
    // uncut.
    if (part.m_tDate == 0) {
        if (!part.m_strFullSubject.empty()) return "message1-" + part.m_strFullSubject + ".txt";
        return "message1.txt";
    }
    std::tm local{};
    const time_t date = part.m_tDate;
    localtime_r(&date, &local);
    // A month out of range falls back to the first entry instead of indexing past kMonths.
    const int month = local.tm_mon >= 0 && local.tm_mon < 12 ? local.tm_mon : 0;
    char tail[64];
    std::snprintf(tail, sizeof tail, "(%02d-%s-%04d).txt", local.tm_mday, kMonths[month],
                  local.tm_year + 1900);
    if (part.m_strFullSubject.empty()) return "message" + std::string(tail);
    // The subject is cut to 100 bytes on a UTF-8 boundary, and the tail reads "(DD-Mon-YYYY).txt".
    return "message-" + CutText(part.m_strFullSubject, 100) + tail;
}

std::string NumberedTextName(std::string_view name, int k, bool html) {
    std::string stem = StripExtension(name);
    // The cut only applies when the name has no extension or a very short one: "notes" with k 3
    // gives "note3.txt", while "message1.txt" with k 1 keeps its stem.
    const size_t less = k < 10 ? 1 : 2;
    const size_t limit = name.size() > less ? name.size() - less : 0;
    if (stem.size() > limit) stem = CutText(stem, limit);
    return FitName(stem, std::to_string(k) + (html ? ".htm" : ".txt"));
}

std::string FaceBaseName(const CFInfo& part) {
    const bool xface = part.m_nEncoding == ENC_XFACE;
    // Without a sender the fixed names "X-Face.bmp" or "Face.png" are used.
    if (part.Sender().empty()) return xface ? "X-Face.bmp" : "Face.png";
    return (xface ? "X-Face-" : "Face-") + part.Sender() + (xface ? ".bmp" : ".png");
}

void ApplyFilingNameRules(const MyCObArray& catalogue, CFInfo& part) {
    const CCatalogueSettings& settings = catalogue.Settings();
    const int type = part.m_nDataType;
    // CleanName returns empty only for a reserved device name, which is replaced here by a name
    // generated from the subject.
    std::string name = CleanName(part.m_strFileName, false, false, settings);
    if (name.empty()) name = MakeName(catalogue, type, part.m_strSubject, nullptr);

    if (!HasNameExtension(name)) {
        // BinHex-typed parts, unknown parts and the generic application type never get an
        // extension added here.
        if (settings.DetectsType(type) && type != TYPE_UNKNOWN && type != TYPE_HQX &&
            type != TYPE_APP) {
            // A multi-part file gets its extension once all its parts are known.
            if (part.m_nTotal < 2)
                name = FitWholeName(AddExtension(name, type));
            else
                part.SetFlag(FLAG_DETECTEXT);
        }
    } else if (settings.DetectsType(type) && type != TYPE_UNKNOWN && type != TYPE_APP &&
               type != TYPE_OCT && part.m_nEncoding != ENC_BINHEX) {
        // "application/octet-stream" says nothing about the content: the
        // sender's extension stays (hello.txt must not become hello.oct).
        // Numbered pieces such as archive.001 keep their names.
        const std::string_view ext = ExtensionOf(name);
        // Only a dot followed by at least two bytes that are all digits counts as numbered: ".001"
        // is kept, while ".1" and ".7z" are repaired.
        bool numbered = ext.size() >= 3;
        for (char c : ext.substr(1)) numbered = numbered && IsDigit(c);
        if (!numbered) name = FitWholeName(AddExtension(name, type));
    }
    // The apl rule applies whatever the detection switches say and replaces any extension.
    if (type == TYPE_APL) name = FitName(StripExtension(name), ".apl");
    part.m_strFileName = name;
}

void ApplyDetectedExtension(CSortInfo& node, CFInfo& part) {
    // The flag is cleared first, so a part of the generic application type is only unflagged.
    part.ClearFlag(FLAG_DETECTEXT);
    if (part.m_nDataType == TYPE_APP) return;
    const std::string oldName = part.m_strFileName;
    const std::string newName = FitWholeName(AddExtension(oldName, part.m_nDataType));
    // Only the first listed name equal to the old one, ignoring case, is renamed and pointed at
    // this part.
    for (int i = 0; i < node.NameCount(); ++i) {
        if (EqualNoCase(node.NameAt(i), oldName)) {
            node.SetNameAt(i, newName);
            node.SetNamedPartAt(i, &part);
            break;
        }
    }
    const int from = node.IndexOfPart(&part);
    // A part missing from the node's list renames only itself.
    if (from < 0) {
        part.m_strFileName = newName;
        return;
    }
    // Parts from this one onward that carry exactly the old name, case included, take the new one
    // through the node.
    for (int i = from; i < node.GetSize(); ++i)
        if (node.GetAt(i)->m_strFileName == oldName) node.SetPartFileName(node.GetAt(i), newName);
}

void ApplyUniqueRename(MyCObArray& catalogue, CSortInfo& node, CFInfo& part) {
    part.ClearFlag(FLAG_RENAME);
    // With NoAutoRename the flag is only cleared.
    if (catalogue.Settings().m_bNoAutoRename) return;
    const int index = node.IndexOfPart(&part);
    if (index < 0) return;

    // A later piece of an output renamed with its first part keeps its name.
    const bool keep = index > 0 && part.m_nTotal >= 2 &&
                      node.GetAt(index - 1)->m_strFileName == part.m_strFileName;
    const std::string oldStem = StripExtension(part.m_strFileName);
    std::string newStem;
    // The part's current name is the base, so its stem and extension seed the new name, which is
    // registered with the node before it is assigned.
    if (!keep) {
        const std::string newName =
            MakeName(catalogue, part.m_nDataType, part.m_strFileName, &part);
        node.AddName(newName, &part);
        node.SetPartFileName(&part, newName);
        newStem = StripExtension(newName);
    }
    // Later parts from the same original file are unflagged in every case; those whose stem
    // matches the old one, ignoring case, take the new stem with their own extension.
    for (int i = index + 1; i < node.GetSize(); ++i) {
        CFInfo* later = node.GetAt(i);
        if (later->m_strOrigName != part.m_strOrigName) continue;
        later->ClearFlag(FLAG_RENAME);
        if (!keep && EqualNoCase(StripExtension(later->m_strFileName), oldStem))
            node.SetPartFileName(later, FitName(newStem, ExtensionOf(later->m_strFileName)));
    }
}
