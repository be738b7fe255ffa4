#pragma once
// The extensions that can be opened with QDXWin, in the order of their
// settings keys: index i keeps its earlier default application in "Pref<i+1>"
// of section "Association". Each extension has a MIME type of its own.

#include <array>
#include <cstddef>

#include "app/Settings.h"

struct CAssociatedExtension {
    const char* pszExtension;  // ".UUE"
    const char* pszLabel;      // the check box text, with its mnemonic
    const char* pszMimeType;   // "application/x-qdxwin-uue"
};

extern const std::array<CAssociatedExtension, kAssociationCount> kAssociatedExtensions;

// The index of ".UUE", the extension QDXWin takes at start when nothing
// opens it yet.
inline constexpr std::size_t kUueAssociation = 0;

// Where the Preferences dialog shows the boxes: table indexes in box order.
extern const std::array<std::size_t, kAssociationCount> kAssociationBoxOrder;

// The settings key of an index: "Pref1" to "Pref8".
const char* AssociationPrefKey(std::size_t index);

// The section of those keys.
inline constexpr const char* kAssociationSection = "Association";
