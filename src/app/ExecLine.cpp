/*
 * Works in two passes: SplitWords cuts the line into words by blanks and double quotes, then
 * ExpandWord replaces the field codes in each word with the file; ExpandExecLine refuses a bad
 * program word, drops words left empty by dropped codes and appends the file when no word named
 * it.
 */
#include "app/ExecLine.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

// Inside double quotes a backslash protects these four; before anything
// else it is a backslash.
bool IsQuotedEscape(char c) {
    return c == '"' || c == '`' || c == '$' || c == '\\';
}

std::optional<std::vector<std::string>> SplitWords(std::string_view exec) {
    std::vector<std::string> words;
    // Engaged once the word has begun: "" begins an empty word.
    std::optional<std::string> word;
    bool quoted = false;
    for (size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (!quoted && IsBlank(c)) {
            if (word) words.push_back(std::move(*word));
            word.reset();
            continue;
        }
        if (!word) word.emplace();
        if (c == '"') {
            quoted = !quoted;
        } else if (c == '\\' && i + 1 < exec.size() && (!quoted || IsQuotedEscape(exec[i + 1]))) {
            *word += exec[++i];
        } else {
            *word += c;
        }
    }
    // An unclosed quote makes the line malformed rather than taking the rest as one word.
    if (quoted) return std::nullopt;
    if (word) words.push_back(std::move(*word));
    return words;
}

enum class FieldCode { File, Dropped, Percent, Unknown };

FieldCode Classify(char code) {
    switch (code) {
        case 'f':
        case 'F':
        case 'u':
        case 'U':
            return FieldCode::File;
        case 'i':
        case 'c':
        case 'k':
        case 'd':
        case 'D':
        case 'n':
        case 'N':
        case 'v':
        case 'm':
            return FieldCode::Dropped;
        case '%':
            return FieldCode::Percent;
        default:
            return FieldCode::Unknown;
    }
}

struct CExpanded {
    std::string strText;
    bool bHadCodes = false;  // some field code other than "%%"
    bool bHadFile = false;
};

std::optional<CExpanded> ExpandWord(const std::string& text, const std::string& file) {
    CExpanded out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.strText += text[i];
            continue;
        }
        // A lone % at the end of a word has no code to read.
        if (++i == text.size()) return std::nullopt;
        switch (Classify(text[i])) {
            case FieldCode::File:
                out.strText += file;
                // Each file code puts in the path, so "--in=%f" with /tmp/a gives "--in=/tmp/a";
                // %% sets no flag, so a word of it is never dropped.
                out.bHadCodes = out.bHadFile = true;
                break;
            case FieldCode::Dropped:
                out.bHadCodes = true;
                break;
            case FieldCode::Percent:
                out.strText += '%';
                break;
            case FieldCode::Unknown:
                return std::nullopt;
        }
    }
    return out;
}

}  // namespace

std::optional<std::vector<std::string>> ExpandExecLine(std::string_view exec,
                                                       const std::string& file) {
    const std::optional<std::vector<std::string>> words = SplitWords(exec);
    if (!words || words->empty()) return std::nullopt;
    std::vector<std::string> arguments;
    bool namedFile = false;
    for (size_t i = 0; i < words->size(); ++i) {
        const std::optional<CExpanded> expanded = ExpandWord((*words)[i], file);
        if (!expanded) return std::nullopt;
        // A program word that is empty or holds any code other than %% is refused.
        if (i == 0 && (expanded->bHadCodes || expanded->strText.empty())) return std::nullopt;
        namedFile = namedFile || expanded->bHadFile;
        // A word made of dropped codes alone goes; an empty quoted word ("")
        // is an argument.
        if (expanded->strText.empty() && expanded->bHadCodes) continue;
        arguments.push_back(expanded->strText);
    }
    // For example "viewer --fast" with /tmp/a gives viewer, --fast, /tmp/a.
    if (!namedFile) arguments.push_back(file);
    return arguments;
}
