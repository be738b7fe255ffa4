/*
 * Builds a wildcard pattern that covers a set of file names, and renames names through a pair of
 * such patterns. CommonNamePattern splits each name at its last dot and widens a stem pattern and
 * an extension pattern one name at a time, then collapses long runs of "?" in the stem.
 * WildcardRename matches a name against the From pattern with Match, which records what each
 * wildcard took, and fills the To pattern's wildcards with those pieces in order. WildcardSequence
 * lets callers compare the wildcards two patterns carry.
 */
#include "core/catalogue/WildcardRename.h"

namespace {

constexpr size_t kNotFound = std::string::npos;

// ASCII-only lowercasing, so letters outside A to Z compare exactly.
char Fold(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsWildcard(char c) {
    return c == '*' || c == '?' || c == '\\';
}

struct CNameParts {
    std::string strStem;
    std::string strExtension;
};

// With no dot the whole name is the stem and the extension is empty; "archive.tar.gz" splits into
// "archive.tar" and "gz".
CNameParts SplitAtLastDot(std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot == kNotFound) return {std::string(name), {}};
    return {std::string(name.substr(0, dot)), std::string(name.substr(dot + 1))};
}

// One further stem folded into the stem pattern.
void FoldStem(std::string& pattern, std::string_view stem) {
    for (size_t i = 0;; ++i) {
        if (i == pattern.size()) {
            if (stem.size() > pattern.size()) pattern += '*';
            return;
        }
        // A "*" already covers whatever follows.
        if (pattern[i] == '*') return;
        // The stem ended first: the pattern is cut there and a "*" stands for the tail it lacks.
        if (i == stem.size()) {
            pattern.resize(i);
            if (i == 0 || pattern[i - 1] != '*') pattern += '*';
            return;
        }
        if (pattern[i] != '?' && Fold(pattern[i]) != Fold(stem[i])) pattern[i] = '?';
    }
}

// One further extension folded into the extension pattern. A shorter one
// ends the pattern with "*" where it ends, so that the pattern still
// matches it.
void FoldExtension(std::string& pattern, std::string_view extension) {
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '*') return;
        if (i == extension.size()) {
            pattern.resize(i);
            pattern += '*';
            return;
        }
        if (pattern[i] != '?' && Fold(pattern[i]) != Fold(extension[i])) pattern[i] = '?';
    }
    // Reached only when the whole pattern was compared without meeting a "*": a longer extension
    // adds one, so "jp" and "jpeg" give "jp*".
    if (extension.size() > pattern.size()) pattern += '*';
}

// More than three single-character wildcards in a row say "anything here";
// a "*" next to another says nothing more.
void JoinQuestionMarks(std::string& stem) {
    std::string joined;
    const auto star = [&joined]() {
        if (joined.empty() || joined.back() != '*') joined += '*';
    };
    for (size_t i = 0; i < stem.size();) {
        size_t run = 0;
        while (i + run < stem.size() && stem[i + run] == '?') ++run;
        if (run > 3) {
            star();
            i += run;
        } else if (run > 0) {
            joined.append(run, '?');
            i += run;
        } else if (stem[i] == '*') {
            star();
            ++i;
        } else {
            joined += stem[i++];
        }
    }
    stem = std::move(joined);
}

// Matches text against the pattern from the given positions, recording what
// each wildcard took. "*" takes as much as it can while the rest still
// matches.
bool Match(std::string_view text, size_t t, std::string_view pattern, size_t p,
           std::vector<std::string>& taken) {
    while (p < pattern.size()) {
        const char c = pattern[p];
        if (c == '*') {
            // Tries the longest piece first, counting end down from text.size() to t; the end-- >
            // t form stops after trying the empty piece at t.
            for (size_t end = text.size() + 1; end-- > t;) {
                taken.emplace_back(text.substr(t, end - t));
                if (Match(text, end, pattern, p + 1, taken)) return true;
                taken.pop_back();
            }
            return false;
        }
        if (t >= text.size()) return false;
        if (c == '?' || c == '\\') {
            if (c == '\\' && text[t] != '\\') return false;
            taken.emplace_back(1, text[t]);
        } else {
            char literal = c;
            // "/" makes the next pattern character a literal; a "/" at the very end of the pattern
            // is itself matched literally.
            if (c == '/' && p + 1 < pattern.size()) literal = pattern[++p];
            if (Fold(literal) != Fold(text[t])) return false;
        }
        ++t;
        ++p;
    }
    // The whole text must be used up, so "pic1" does not match "pic".
    return t == text.size();
}

}  // namespace

std::string CommonNamePattern(const std::vector<std::string>& names) {
    if (names.empty()) return {};
    CNameParts pattern = SplitAtLastDot(names.front());
    for (size_t i = 1; i < names.size(); ++i) {
        const CNameParts other = SplitAtLastDot(names[i]);
        FoldStem(pattern.strStem, other.strStem);
        FoldExtension(pattern.strExtension, other.strExtension);
    }
    // Only the stem has its "?" runs joined; the extension keeps them.
    JoinQuestionMarks(pattern.strStem);
    // Names that have no dot give a pattern ending in "." with an empty extension pattern.
    return pattern.strStem + '.' + pattern.strExtension;
}

std::string WildcardSequence(std::string_view pattern) {
    std::string sequence;
    for (size_t i = 0; i < pattern.size(); ++i) {
        // A "/" at the end skips past the last character and adds nothing.
        if (pattern[i] == '/')
            ++i;  // a quoted character is no wildcard
        else if (IsWildcard(pattern[i]))
            sequence += pattern[i];
    }
    return sequence;
}

std::optional<std::string> WildcardRename(std::string_view name, std::string_view from,
                                          std::string_view to) {
    std::string text(name);
    // The dot lets a From pattern such as "*.*" match a name that has none, its second "*" then
    // taking the empty piece.
    if (text.find('.') == kNotFound) text += '.';
    std::vector<std::string> taken;
    if (!Match(text, 0, from, 0, taken)) return std::nullopt;
    std::string renamed;
    size_t next = 0;
    for (size_t i = 0; i < to.size(); ++i) {
        const char c = to[i];
        if (IsWildcard(c)) {
            // The n-th wildcard of To takes the n-th recorded piece; wildcards in To beyond the
            // recorded pieces add nothing.
            if (next < taken.size()) renamed += taken[next];
            ++next;
        } else if (c == '/' && i + 1 < to.size()) {
            renamed += to[++i];
        } else {
            renamed += c;
        }
    }
    return renamed;
}
