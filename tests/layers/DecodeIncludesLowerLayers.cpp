// The same build against the decoders' include folder, with includes of the
// decoders' own layer and the layers below it: this compiles.
#include "core/Encoding.h"
#include "core/decode/Crc32.h"
#include "core/io/TextChars.h"
#include "platform/File.h"

bool IsUU(int code) {
    return code == ENC_UU;
}
