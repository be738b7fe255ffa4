/*
 * Binds every stored setting to a CSettings member through one table that is built on first use.
 * Each row gives a section and key, a type, a default, the member or array slot it fills, its use,
 * and an owner label. Load reads the file into a store and fills every row's member from it. Save
 * reads the file too, has SaveTo write only the rows that are loaded and saved, then flushes. Rows
 * owned by a window are read here but left to that window's code to write, and FolderStyle is only
 * read. ApplyLoadChecks corrects loaded values afterwards.
 */
#include "app/Settings.h"

#include <type_traits>
#include <utility>

#include "platform/ProfileStore.h"

// Keys of section "DetectTypes", in the order of the m_bDetectTypes slots. The list must hold
// exactly kDetectTypeCount entries: extra entries fail to compile, and a std::array leaves any
// missing ones as null pointers.
const std::array<const char*, kDetectTypeCount> kDetectTypeKeys = {
    "---", "jpg", "zip", "gif", "wav",   "avi", "bmp",  "doc", "mid", "exe", "hlp", "ps",  "au",
    "voc", "aif", "mpg", "lha", "zoo",   "png", "mov",  "tif", "rtf", "txt", "htm", "hqx", "sit",
    "sh",  "tar", "tgz", "z",   "gz",    "oct", "app",  "img", "arj", "vid", "aud", "snd", "ra",
    "rar", "pcx", "wri", "pic", "MSapp", "pdf", "mapi", "mp3", "psd", "jar", "ace", "iff", "vqf",
    "wmf", "prz", "ram", "sid", "wmv",   "wma", "xif",  "7z",  "apl", "ogg", "asf",
};

namespace {

constexpr const char* kWindow = "Window";
constexpr const char* kPreferences = "Preferences";
constexpr const char* kRecentDirList = "Recent Dir List";
constexpr const char* kDetectTypes = "DetectTypes";
constexpr const char* kAssociation = "Association";
constexpr const char* kSubjectRename = "SubjectRename";
constexpr const char* kRecentFileList = "Recent File List";

constexpr const char* kExtractDialog = "the extraction dialog";
constexpr const char* kRenameDialog = "the rename-from-subject dialog";

// A flag's default is stored as 1 or 0 in the row's integer default. Every helper here leaves the
// string default empty.
CSettingRow Flag(const char* section, const char* key, bool bDefault, bool CSettings::*member,
                 SettingUse use = SettingUse::kLoadedAndSaved, const char* owner = "") {
    return {section, key, SettingType::kFlag, bDefault ? 1 : 0, "", member, use, owner};
}

CSettingRow Integer(const char* section, const char* key, int nDefault, int CSettings::*member,
                    SettingUse use = SettingUse::kLoadedAndSaved) {
    return {section, key, SettingType::kInteger, nDefault, "", member, use, ""};
}

CSettingRow String(const char* section, std::string key, SettingMember member,
                   SettingUse use = SettingUse::kLoadedAndSaved, const char* owner = "") {
    return {section, std::move(key), SettingType::kString, 0, "", member, use, owner};
}

// SaveTo skips owned rows; the owner text names who writes them instead.
CSettingRow Owned(CSettingRow row, const char* owner) {
    row.eUse = SettingUse::kOwnedByWindow;
    row.pszOwner = owner;
    return row;
}

void AddWindowRows(std::vector<CSettingRow>& rows) {
    rows.push_back(String(kWindow, "Coordinates", &CSettings::m_strWindowCoordinates));
    rows.push_back(Flag(kWindow, "Minimized", false, &CSettings::m_bMinimized));
    rows.push_back(Integer(kWindow, "Center", 34, &CSettings::m_nCenter));
}

void AddPreferenceRows(std::vector<CSettingRow>& rows) {
    const char* p = kPreferences;
    using S = CSettings;
    rows.push_back(Flag(p, "EOLConversion", false, &S::m_bEOLConversion));
    rows.push_back(Flag(p, "AutoIndentDetect", false, &S::m_bAutoIndentDetect));
    rows.push_back(Flag(p, "AutoDuplicateRemoval", false, &S::m_bAutoDuplicateRemoval));
    rows.push_back(Flag(p, "AutoMultipartDupeRemoval", true, &S::m_bAutoMultipartDupeRemoval));
    rows.push_back(Flag(p, "AutoExtensionDetect", true, &S::m_bAutoExtensionDetect));
    rows.push_back(Flag(p, "Force8", false, &S::m_bForce8));
    rows.push_back(Flag(p, "MimeText", false, &S::m_bMimeText));
    rows.push_back(Flag(p, "ExtendedMatching", true, &S::m_bExtendedMatching));
    rows.push_back(Flag(p, "EnableQP", true, &S::m_bEnableQP));
    // FolderStyle is loaded but never saved back.
    rows.push_back(Integer(p, "FolderStyle", 0, &S::m_nFolderStyle, SettingUse::kLoadedOnly));
    rows.push_back(Flag(p, "SortFiles", false, &S::m_bSortFiles));
    rows.push_back(String(p, "WorkingDir", &S::m_strWorkingDir));
    rows.push_back(Flag(p, "ToolBar", true, &S::m_bToolBar));
    rows.push_back(Flag(p, "StatusBar", true, &S::m_bStatusBar));
    rows.push_back(Integer(p, "FileMask", 1, &S::m_nFileMask));
    rows.push_back(Flag(p, "StreamClose", false, &S::m_bStreamClose));
    rows.push_back(Flag(p, "StreamOrder", false, &S::m_bStreamOrder));
    rows.push_back(Flag(p, "StreamStart", false, &S::m_bStreamStart));
    rows.push_back(Flag(p, "StreamDel", false, &S::m_bStreamDel));
    rows.push_back(Flag(p, "StreamWait1", false, &S::m_bStreamWait1));
    rows.push_back(Flag(p, "StripPercent", true, &S::m_bStripPercent));
    rows.push_back(Flag(p, "AutoMonitor", false, &S::m_bAutoMonitor));
    rows.push_back(Flag(p, "StrictYenc", false, &S::m_bStrictYenc));
    rows.push_back(Flag(p, "EnableXFace", true, &S::m_bEnableXFace));
    rows.push_back(Flag(p, "NoAutoRename", false, &S::m_bNoAutoRename));
    rows.push_back(Flag(p, "OldDragDrop", false, &S::m_bOldDragDrop));
    rows.push_back(Flag(p, "OldExtract", false, &S::m_bOldExtract));
    rows.push_back(Owned(Flag(p, "Overwrite", false, &S::m_bOverwrite),
                         "the extraction dialog and batch extraction"));
    rows.push_back(
        Owned(Flag(p, "IgnoreIncomplete", false, &S::m_bIgnoreIncomplete), kExtractDialog));
}

void AddRecentDirRows(std::vector<CSettingRow>& rows) {
    rows.push_back(String(kRecentDirList, "OpenDir", &CSettings::m_strOpenDir));
    rows.push_back(String(kRecentDirList, "StreamDir", &CSettings::m_strStreamDir));
    // Keys run from "Dir1" up to kRecentDirCount, in the same form RecentDirKey builds. Dir1 is
    // loaded and saved here, while the later entries are owned by the extraction dialog, whose
    // code writes Dir1 to Dir9 itself.
    for (std::size_t i = 0; i < kRecentDirCount; ++i) {
        CSettingRow row =
            String(kRecentDirList, "Dir" + std::to_string(i + 1),
                   CSettingSlot<std::string, kRecentDirCount>{&CSettings::m_strDir, i});
        // The main window keeps "Dir1" as its destination folder; the list
        // behind it is the extraction dialog's.
        rows.push_back(i == 0 ? row : Owned(row, kExtractDialog));
    }
}

void AddDetectTypeRows(std::vector<CSettingRow>& rows) {
    // Every detect type is a flag that defaults to 1 (on), bound to its own slot of
    // m_bDetectTypes.
    for (std::size_t i = 0; i < kDetectTypeCount; ++i)
        rows.push_back({kDetectTypes, kDetectTypeKeys[i], SettingType::kFlag, 1, "",
                        CSettingSlot<bool, kDetectTypeCount>{&CSettings::m_bDetectTypes, i},
                        SettingUse::kLoadedAndSaved, ""});
}

void AddAssociationRows(std::vector<CSettingRow>& rows) {
    // Keys "Pref1" onward, bound to slots of m_strAssociationPref and written only by the file
    // associations code.
    for (std::size_t i = 0; i < kAssociationCount; ++i)
        rows.push_back(String(
            kAssociation, "Pref" + std::to_string(i + 1),
            CSettingSlot<std::string, kAssociationCount>{&CSettings::m_strAssociationPref, i},
            SettingUse::kOwnedByWindow, "the file associations"));
}

void AddSubjectRenameRows(std::vector<CSettingRow>& rows) {
    const char* s = kSubjectRename;
    const char* owner = kRenameDialog;
    constexpr SettingUse kOwned = SettingUse::kOwnedByWindow;
    using S = CSettings;
    rows.push_back(
        Flag(s, "RemoveAngleBrackets", false, &S::m_bRemoveAngleBrackets, kOwned, owner));
    rows.push_back(
        Flag(s, "RemoveSquareBrackets", false, &S::m_bRemoveSquareBrackets, kOwned, owner));
    rows.push_back(
        Flag(s, "RemoveCurlyBrackets", false, &S::m_bRemoveCurlyBrackets, kOwned, owner));
    rows.push_back(Flag(s, "RemoveSquareParens", false, &S::m_bRemoveSquareParens, kOwned, owner));
    rows.push_back(
        Flag(s, "RemoveTrailingDigits", false, &S::m_bRemoveTrailingDigits, kOwned, owner));
    rows.push_back(Flag(s, "RemoveSpaces", false, &S::m_bRemoveSpaces, kOwned, owner));
    rows.push_back(Flag(s, "RemoveFilename", false, &S::m_bRemoveFilename, kOwned, owner));
    rows.push_back(Flag(s, "AddFilename", false, &S::m_bAddFilename, kOwned, owner));
    rows.push_back(String(s, "StartingPosition", &S::m_strStartingPosition, kOwned, owner));
    rows.push_back(String(s, "RemoveChars", &S::m_strRemoveChars, kOwned, owner));
    rows.push_back(String(s, "RemovePattern", &S::m_strRemovePattern, kOwned, owner));
    rows.push_back(String(s, "Coordinates", &S::m_strSubjectRenameCoordinates, kOwned, owner));
}

void AddWindowPlacementRows(std::vector<CSettingRow>& rows) {
    constexpr SettingUse kOwned = SettingUse::kOwnedByWindow;
    rows.push_back(String("DumpWindow", "Coordinates", &CSettings::m_strDumpWindowCoordinates,
                          kOwned, "the catalogue dump window"));
    rows.push_back(String("ExtractWindow", "Coordinates", &CSettings::m_strExtractWindowCoordinates,
                          kOwned, kExtractDialog));
    rows.push_back(String("LogWindow", "Coordinates", &CSettings::m_strLogWindowCoordinates, kOwned,
                          "the log window"));
}

void AddRecentFileRows(std::vector<CSettingRow>& rows) {
    for (std::size_t i = 0; i < kRecentFileCount; ++i)
        rows.push_back(
            String(kRecentFileList, "File" + std::to_string(i + 1),
                   CSettingSlot<std::string, kRecentFileCount>{&CSettings::m_strRecentFile, i},
                   SettingUse::kOwnedByWindow, "the recent-file list of the File menu"));
}

// The order of the rows is the order in which LoadFrom reads them and SaveTo writes them, and the
// order in which FindSettingRow tries them.
std::vector<CSettingRow> BuildTable() {
    std::vector<CSettingRow> rows;
    AddWindowRows(rows);
    AddPreferenceRows(rows);
    AddRecentDirRows(rows);
    AddDetectTypeRows(rows);
    AddAssociationRows(rows);
    AddSubjectRenameRows(rows);
    AddWindowPlacementRows(rows);
    AddRecentFileRows(rows);
    return rows;
}

// Field returns the field a row binds: either a plain member, or element nIndex of an array
// member. The const forms serve SaveTo and TypeOfMember.
template <typename T>
T& Field(CSettings& settings, T CSettings::*member) {
    return settings.*member;
}
template <typename T, std::size_t N>
T& Field(CSettings& settings, const CSettingSlot<T, N>& slot) {
    return (settings.*slot.pArray)[slot.nIndex];
}
template <typename T>
const T& Field(const CSettings& settings, T CSettings::*member) {
    return settings.*member;
}
template <typename T, std::size_t N>
const T& Field(const CSettings& settings, const CSettingSlot<T, N>& slot) {
    return (settings.*slot.pArray)[slot.nIndex];
}

// Any value other than 0 turns a flag on.
void Read(const CProfileStore& store, const CSettingRow& row, bool& value) {
    value = store.GetProfileInt(row.pszSection, row.strKey, row.nDefault) != 0;
}
void Read(const CProfileStore& store, const CSettingRow& row, int& value) {
    value = store.GetProfileInt(row.pszSection, row.strKey, row.nDefault);
}
void Read(const CProfileStore& store, const CSettingRow& row, std::string& value) {
    // A missing string falls back to pszDefault, which is empty for every row built here.
    value = store.GetProfileString(row.pszSection, row.strKey, row.pszDefault);
}

bool Write(CProfileStore& store, const CSettingRow& row, bool value) {
    // Flags are written as 1 or 0, matching how Read turns any nonzero value on.
    return store.WriteProfileInt(row.pszSection, row.strKey, value ? 1 : 0);
}
bool Write(CProfileStore& store, const CSettingRow& row, int value) {
    return store.WriteProfileInt(row.pszSection, row.strKey, value);
}
bool Write(CProfileStore& store, const CSettingRow& row, const std::string& value) {
    return store.WriteProfileString(row.pszSection, row.strKey, std::string_view(value));
}

char FoldCase(char c) {
    // Only ASCII letters fold; every other byte must match exactly.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    return true;
}

}  // namespace

const std::vector<CSettingRow>& SettingsTable() {
    // Being a function-local static, the table is built once, on the first call, with thread-safe
    // initialization. The reference and every row pointer handed out stay valid for the rest of
    // the program.
    static const std::vector<CSettingRow> table = BuildTable();
    return table;
}

// Section and key both compare without case, so "preferences" with "sortfiles" finds the SortFiles
// row. A key such as "Coordinates" that appears in several sections needs its section to tell them
// apart. The result is null when no row matches.
const CSettingRow* FindSettingRow(std::string_view section, std::string_view key) {
    for (const CSettingRow& row : SettingsTable())
        if (EqualNoCase(row.pszSection, section) && EqualNoCase(row.strKey, key)) return &row;
    return nullptr;
}

// Field inside an unevaluated decltype yields the type of the bound field: bool maps to kFlag, int
// to kInteger and anything else to kString.
SettingType TypeOfMember(const SettingMember& member) {
    return std::visit(
        [](const auto& m) {
            using T = std::remove_cvref_t<decltype(Field(std::declval<CSettings&>(), m))>;
            if constexpr (std::is_same_v<T, bool>)
                return SettingType::kFlag;
            else if constexpr (std::is_same_v<T, int>)
                return SettingType::kInteger;
            else
                return SettingType::kString;
        },
        member);
}

void CSettings::LoadFrom(const CProfileStore& store) {
    // Reads every row, owned and loaded-only ones included; the visit picks the Read overload that
    // fits the field's type.
    for (const CSettingRow& row : SettingsTable())
        std::visit([&](const auto& member) { Read(store, row, Field(*this, member)); }, row.member);
}

bool CSettings::SaveTo(CProfileStore& store) const {
    bool bAllStored = true;
    for (const CSettingRow& row : SettingsTable()) {
        // Only loaded-and-saved rows are written, so owned and loaded-only values stay as the file
        // had them in the store.
        if (row.eUse != SettingUse::kLoadedAndSaved) continue;
        std::visit(
            [&](const auto& member) { bAllStored &= Write(store, row, Field(*this, member)); },
            row.member);
    }
    return bAllStored;
}

bool CSettings::Load(const std::string& path) {
    CProfileStore store;
    // LoadFrom runs even when the read failed; the result reports only whether the file was read.
    bool bRead = store.Load(path);
    LoadFrom(store);
    return bRead;
}

bool CSettings::Save(const std::string& path) const {
    CProfileStore store;
    // Save starts from the file's current content and writes nothing when that content cannot be
    // read.
    if (!store.Load(path)) return false;
    bool bAllStored = SaveTo(store);
    // Flush runs even after a row failed to store, and both must succeed for true.
    return store.Flush() && bAllStored;
}

bool CSettings::ApplyLoadChecks(const std::function<int(const std::string&)>& testFolder,
                                const std::string& defaultWorkingFolder, bool bDragDropAvailable) {
    constexpr int kUsableFolder = 2;
    // Thanks to short-circuiting, an empty stream folder is never passed to testFolder. Stream
    // start stays on only for a folder that testFolder reports as usable (2).
    if (m_bStreamStart && (m_strStreamDir.empty() || testFolder(m_strStreamDir) != kUsableFolder))
        m_bStreamStart = false;
    // Only filters 1 to 8 exist; 0 and below would name no filter at all.
    if (m_nFileMask > 8 || m_nFileMask < 1) m_nFileMask = 1;
    // An empty or unusable working folder is replaced by the caller's default, which is not tested
    // here.
    if (m_strWorkingDir.empty() || testFolder(m_strWorkingDir) != kUsableFolder)
        m_strWorkingDir = defaultWorkingFolder;
    // Without drag and drop available, the old drag and drop setting is forced on.
    if (!bDragDropAvailable) m_bOldDragDrop = true;
    // Returns stream start as it stands after the check, so the caller learns whether it survived.
    return m_bStreamStart;
}
