// A decoder that reaches up into the catalogue: built against the decoders'
// include folder, this must not compile.
#include "core/catalogue/FInfo.h"

int PartNumberOf(const CFInfo& part) {
    return part.m_nPart;
}
