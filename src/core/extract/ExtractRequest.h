#pragma once
// One call of the extraction driver, and the options it reads.

#include <string>
#include <string_view>

class CFInfo;
class CSortInfo;

// Results of one output file.
enum ExtractResult : int {
    EXTRACT_FAILED = 0,
    EXTRACT_WRITTEN = 1,
    EXTRACT_SKIPPED = -1,
    EXTRACT_STREAM_LATER = -2,
};

// The overwrite decision shared by all outputs of one command.
enum OverwriteDecision : int {
    OVERWRITE_ASK = 0,
    OVERWRITE_ONCE = 1,
    OVERWRITE_ALL = 2,
    OVERWRITE_NONE = -1,
};

struct ExtractRequest {
    int nRow = 0;                       // output name index within pNode
    std::string strDestination;         // folder; "*" is the folder of the input file
    int* pOverwriteDecision = nullptr;  // shared by one command
    // The merge flag of one command, shared like the decision: set by the
    // answers Merge and Merge All, cleared by every other answer. While it
    // is set, an existing strict yEnc file of its full size takes the parts
    // at their offsets instead of being replaced.
    bool* pMerge = nullptr;
    bool bSkipIncomplete = false;
    CSortInfo* pNode = nullptr;
    int nDepth = 0;  // nesting of recursive decoding
    // Stream extraction: nobody is asked about a missing start, the file
    // written by an earlier stream call is replaced without a question, and
    // an output still waiting for parts is written up to its first gap.
    bool bStream = false;
    bool bRaw = false;
    CFInfo* pStartPart = nullptr;
    // The text of an output row whose node has no output name (a node
    // without its start, listed by its subject): the name it is written as.
    std::string strRowName;
};

// Points the request at the node's output listed under name: its index
// among the node's names, or, for a node without names (listed by its
// subject), the name itself. False when the node does not list it.
bool AddressOutputByName(const CSortInfo& node, std::string_view name, ExtractRequest& request);

// The settings and switches the driver reads.
struct CExtractOptions {
    bool bStrictYenc = false;          // "StrictYenc"
    bool bMimeText = false;            // "MimeText"
    bool bEnableQP = true;             // "EnableQP"
    bool bEOLConversion = false;       // "EOLConversion"
    bool bForce8 = false;              // "Force8"
    bool bStreamClose = false;         // "StreamClose"
    bool bYouChooseDuplicate = false;  // the Extract dialog's You Choose Duplicate Part
    bool bAppendAll = false;           // the Extract dialog's Append All to One File
    bool bCommandLineExtraction = false;
    std::string strWorkingDir;  // "WorkingDir"
};
