#pragma once
// The facts the yEnc checks look at, taken from a part record of the
// catalogue, its "=yend" line and the bytes written for the part.

#include <cstdint>
#include <string_view>

#include "core/decode/YencChecks.h"

class CFInfo;

CYencPartFacts MakeYencPartFacts(const CFInfo& part, std::string_view endLine, int64_t written);
