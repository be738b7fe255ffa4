#pragma once
// Every setting of the program in one structure, with the table that gives
// each one its section, key, type, default and member. Loading and saving are
// one loop each over that table.
//
// Most settings are loaded once when the main window starts and saved once
// when it closes; dialogs change only the values in memory. A few keys are
// read and written in the file directly by the window or dialog that owns
// them, at their own moments (the extraction dialog's recent folders and two
// check boxes, the rename-from-subject options, the saved window rectangles,
// the previous file associations, the recent-file list). They are in the
// table too, with their owner noted: Load reads them, Save never writes them,
// so a value their owner wrote is never overwritten with an old copy.

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class CProfileStore;

// The keys of section "DetectTypes", one per file-type index, in index order.
inline constexpr std::size_t kDetectTypeCount = 63;
extern const std::array<const char*, kDetectTypeCount> kDetectTypeKeys;

inline constexpr std::size_t kRecentDirCount = 10;   // "Dir1" to "Dir10"
inline constexpr std::size_t kAssociationCount = 8;  // "Pref1" to "Pref8"
inline constexpr std::size_t kRecentFileCount = 4;   // "File1" to "File4"

class CSettings {
  public:
    // Section "Window": the main window.
    std::string m_strWindowCoordinates;  // "Coordinates": "%d,%d,%d,%d" restored rectangle
    bool m_bMinimized = false;
    int m_nCenter = 34;  // divider between the lists, percent of the width; 0 is half

    // Section "Preferences".
    bool m_bEOLConversion = false;  // text keeps the sender's LF line ends here
    bool m_bAutoIndentDetect = false;
    bool m_bAutoDuplicateRemoval = false;
    bool m_bAutoMultipartDupeRemoval = true;
    bool m_bAutoExtensionDetect = true;
    bool m_bForce8 = false;
    bool m_bMimeText = false;
    bool m_bExtendedMatching = true;
    bool m_bEnableQP = true;
    int m_nFolderStyle = 0;  // read at start, never written back
    bool m_bSortFiles = false;
    std::string m_strWorkingDir;
    bool m_bToolBar = true;
    bool m_bStatusBar = true;
    int m_nFileMask = 1;  // filter of the Open dialog, 1 to 8
    bool m_bStreamClose = false;
    bool m_bStreamOrder = false;
    bool m_bStreamStart = false;
    bool m_bStreamDel = false;
    bool m_bStreamWait1 = false;
    bool m_bStripPercent = true;
    bool m_bAutoMonitor = false;
    bool m_bStrictYenc = false;
    bool m_bEnableXFace = true;
    bool m_bNoAutoRename = false;
    bool m_bOldDragDrop = false;
    bool m_bOldExtract = false;
    bool m_bOverwrite = false;         // owned by the extraction dialog
    bool m_bIgnoreIncomplete = false;  // owned by the extraction dialog

    // Section "Recent Dir List".
    std::string m_strOpenDir;
    std::string m_strStreamDir;
    // "Dir1" (index 0, the current destination folder) to "Dir10"; "Dir1" is
    // saved with the main window, the others belong to the extraction dialog.
    std::array<std::string, kRecentDirCount> m_strDir;

    // Section "DetectTypes": detection on (true) per file-type index.
    std::array<bool, kDetectTypeCount> m_bDetectTypes = AllDetected();

    // Section "Association": "Pref1" to "Pref8", owned by the file associations.
    std::array<std::string, kAssociationCount> m_strAssociationPref;

    // Section "SubjectRename", owned by the rename-from-subject dialog.
    bool m_bRemoveAngleBrackets = false;
    bool m_bRemoveSquareBrackets = false;
    bool m_bRemoveCurlyBrackets = false;
    bool m_bRemoveSquareParens = false;
    bool m_bRemoveTrailingDigits = false;
    bool m_bRemoveSpaces = false;
    bool m_bRemoveFilename = false;
    bool m_bAddFilename = false;
    std::string m_strStartingPosition;
    std::string m_strRemoveChars;
    std::string m_strRemovePattern;
    std::string m_strSubjectRenameCoordinates;

    // Key "Coordinates" of sections "DumpWindow", "ExtractWindow", "LogWindow",
    // each owned by its window.
    std::string m_strDumpWindowCoordinates;
    std::string m_strExtractWindowCoordinates;
    std::string m_strLogWindowCoordinates;

    // Section "Recent File List": "File1" to "File4", owned by the recent-file list.
    std::array<std::string, kRecentFileCount> m_strRecentFile;

    // Never stored: the check box "Assume &Sorted Message Order (last chance)"
    // starts off at every program start.
    bool m_bAssumeSortedOrder = false;

    // Reads every key of the table from the file (missing keys and a missing
    // file give the defaults). False when the file exists but cannot be read;
    // every value is then its default.
    bool Load(const std::string& path);
    // Writes the keys saved with the main window into the file, keeping
    // everything else in it. False when the file could not be written or a
    // value could not be stored (a string holding a line break keeps the
    // value the file had).
    bool Save(const std::string& path) const;

    void LoadFrom(const CProfileStore& store);
    bool SaveTo(CProfileStore& store) const;

    // The corrections made right after loading. testFolder answers as the
    // folder test does (0 no folder, 1 no file can be created in it, 2 usable);
    // defaultWorkingFolder is the system's temporary folder. Returns true when
    // stream extraction is to start switched on.
    bool ApplyLoadChecks(const std::function<int(const std::string&)>& testFolder,
                         const std::string& defaultWorkingFolder, bool bDragDropAvailable);

    bool operator==(const CSettings&) const = default;

  private:
    static std::array<bool, kDetectTypeCount> AllDetected() {
        std::array<bool, kDetectTypeCount> flags{};
        flags.fill(true);
        return flags;
    }
};

// The settings table.

enum class SettingType { kFlag, kInteger, kString };

enum class SettingUse {
    kLoadedAndSaved,  // loaded at start, saved at exit
    kLoadedOnly,      // loaded at start, never written
    kOwnedByWindow,   // loaded at start; its owner reads and writes the file directly
};

template <typename T, std::size_t N>
struct CSettingSlot {
    std::array<T, N> CSettings::*pArray;
    std::size_t nIndex;
};

using SettingMember =
    std::variant<bool CSettings::*, int CSettings::*, std::string CSettings::*,
                 CSettingSlot<bool, kDetectTypeCount>, CSettingSlot<std::string, kRecentDirCount>,
                 CSettingSlot<std::string, kAssociationCount>,
                 CSettingSlot<std::string, kRecentFileCount>>;

struct CSettingRow {
    const char* pszSection;
    std::string strKey;
    SettingType eType;
    int nDefault;            // flags and integers
    const char* pszDefault;  // strings
    SettingMember member;
    SettingUse eUse;
    const char* pszOwner;  // who reads and writes it directly; empty for the others
};

// The type a member holds: bool a flag, int an integer, std::string a string.
SettingType TypeOfMember(const SettingMember& member);

// Every row, in the order the keys are written to a new file.
const std::vector<CSettingRow>& SettingsTable();
// The row of that section and key (matched ignoring case), or nullptr.
const CSettingRow* FindSettingRow(std::string_view section, std::string_view key);
