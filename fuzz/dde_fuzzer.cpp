// The bracketed command language of the single-instance channel: the
// request text as received (cut at its zero byte and its length limit) and
// the command parser over it, and over the whole input as well.

#include <cstdint>
#include <string_view>
#include <vector>

#include "app/DdeCommand.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view received(reinterpret_cast<const char*>(data), size);
    const std::string_view text = TakeDdeCommandText(received);
    if (text.size() > kDdeCommandMaxChars || text.find('\0') != std::string_view::npos)
        __builtin_trap();
    for (std::string_view source : {text, received}) {
        for (const CDdeCommand& command : ParseDdeCommands(source)) {
            if (command.m_strName.size() + command.m_strArgument.size() > source.size())
                __builtin_trap();
            (void)LookupDdeCommand(command.m_strName);
        }
    }
    return 0;
}
