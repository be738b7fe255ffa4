#pragma once
// What the Extract dialog hands back to the Extract command: where the
// decoded files go, which rows of the output list, and how.

#include <string>
#include <string_view>

struct CExtractChoice {
    std::string strDestination;  // folder; "*" is the folder of each input file
    int nRows = 0;               // 0 the selected rows, 1 all rows, 2 the rows matching strMask
    std::string strMask;
    bool bSkipIncomplete = false;      // "S&kip Incomplete Files"
    bool bOverwrite = false;           // "&Overwrite Existing Files"
    bool bAppendAll = false;           // "A&ppend All to One File"
    bool bYouChooseDuplicate = false;  // "You &Choose Duplicate Part"

    bool operator==(const CExtractChoice&) const = default;
};

// The rows choices of CExtractChoice::nRows.
enum ExtractRows : int {
    EXTRACT_SELECTED_ROWS = 0,
    EXTRACT_ALL_ROWS = 1,
    EXTRACT_MATCHING_ROWS = 2,
};

// The destination as typed, made ready for the checks: white space around it
// goes, and so do trailing "/" while the text is longer than one character
// (the root "/" stays).
std::string TrimExtractFolder(std::string_view text);

// The folder the dialog opens with: an empty destination becomes the current
// working folder, and one trailing "/" goes unless the text is the root.
std::string OpeningExtractFolder(std::string_view destination, std::string_view workingFolder);
