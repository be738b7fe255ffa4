#pragma once
// What scanner tests need to look at the records a scan files: a sink that
// keeps every record, and the byte offset of every line of a fixture.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/catalogue/FInfo.h"
#include "core/catalogue/PartSink.h"

// Keeps every record it is given.
class CollectingSink : public IPartSink {
  public:
    bool AddPart(CFInfo* part) override {
        parts.emplace_back(part);
        return true;
    }
    std::vector<std::unique_ptr<CFInfo>> parts;
};

// Byte offset at which each line (1-based) starts, counting every byte.
inline std::vector<int64_t> LineOffsets(const std::string& text) {
    std::vector<int64_t> offsets{0, 0};
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') offsets.push_back(static_cast<int64_t>(i + 1));
    return offsets;
}
