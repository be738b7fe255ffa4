// The command line: the tokenizer of one command-line text, the switch
// lookup, and main()'s argument vector (the input cut at zero bytes).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const std::vector<CCommandToken> tokens = TokenizeCommandLine(text);
    // A token never holds more than the text it came from.
    size_t held = 0;
    for (const CCommandToken& token : tokens)
        held += token.m_strName.size() + token.m_strValue.size();
    if (held > text.size()) __builtin_trap();
    (void)ParseCommandLine(text);

    std::vector<std::string> arguments;
    size_t start = 0;
    for (size_t i = 0; i <= size; ++i) {
        if (i == size || data[i] == '\0') {
            arguments.emplace_back(text.substr(start, i - start));
            (void)TokenFromArgument(arguments.back());
            start = i + 1;
        }
    }
    const CCommandLine line = ParseCommandArguments(arguments);
    if (line.m_fileSpecs.size() > arguments.size()) __builtin_trap();
    return 0;
}
