#pragma once
// The desktop's lists of which application opens which MIME type
// (mimeapps.list): the defaults, associations added by the user and
// associations the user removed, each a list of desktop entry ids per type.
// The lists come from several folders, the user's first.

#include <map>
#include <string>
#include <string_view>
#include <vector>

struct CXdgFolders;

struct CMimeAppsList {
    // Keyed by the MIME type in lower case; ids in their order.
    std::map<std::string, std::vector<std::string>> defaults;
    std::map<std::string, std::vector<std::string>> added;
    std::map<std::string, std::vector<std::string>> removed;
};

// The groups [Default Applications], [Added Associations] and [Removed
// Associations] of the text; other groups are passed over.
CMimeAppsList ParseMimeAppsList(std::string_view text);

// One list file in the order of importance, with the applications folder it
// belongs to: -1 for the ones among the settings folders, else the index in
// CXdgFolders::ApplicationFolders().
struct CMimeAppsFile {
    std::string strPath;
    int nApplicationFolder = -1;
};
// Every place a list may be, most important first: for each settings folder
// and then each applications folder, "DESKTOP-mimeapps.list" for each
// current desktop before "mimeapps.list".
std::vector<CMimeAppsFile> MimeAppsListFiles(const CXdgFolders& folders);

// The list of a file; empty when it is missing or unreadable.
CMimeAppsList ReadMimeAppsList(const std::string& path);

// A MIME type in lower case (types compare ignoring case).
std::string LowerMimeType(std::string_view type);
