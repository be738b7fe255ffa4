// The program: a window for people, a batch mode for scripts.

#include <cstdio>
#include <cstring>
#include <string>

#include "core/HeadlessHost.h"

namespace {

const char kUsage[] =
    "Usage: qdx32win [--outdir=DIR] [--extract] [--silent] FILE...\n"
    "Finds UUencode, XXencode, Base64, quoted-printable, yEnc, BinHex and\n"
    "other encoded files in mail, news and text files and decodes them.\n";

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("qdx32win 0.1.0\n");
            return 0;
        }
    }
    std::fputs(kUsage, argc > 1 ? stdout : stderr);
    return argc > 1 ? 0 : 2;
}
