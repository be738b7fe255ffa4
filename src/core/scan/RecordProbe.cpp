#include "core/scan/RecordProbe.h"

#include "core/catalogue/FInfo.h"
#include "core/catalogue/PartSink.h"
#include "core/scan/Scanner.h"

namespace {

class CDiscardingSink : public IPartSink {
  public:
    bool AddPart(CFInfo* part) override {
        delete part;
        return true;
    }
};

}  // namespace

bool FileHoldsRecords(const std::string& path, CScanOptions& options) {
    CDiscardingSink sink;
    // No host: the probe shows no live rows, no progress and no errors.
    return ScanInputFile(path, sink, nullptr, options) > 0;
}
