#pragma once
// The settings the catalogue and the naming rules read, with the defaults of
// the settings table (section "Preferences", and "DetectTypes"). The settings
// store fills one of these; the catalogue keeps its own copy.

#include "core/catalogue/FileTypes.h"

struct CCatalogueSettings {
    bool m_bExtendedMatching = true;          // "ExtendedMatching"
    bool m_bEnableQP = true;                  // "EnableQP"
    bool m_bAutoDuplicateRemoval = false;     // "AutoDuplicateRemoval"
    bool m_bAutoMultipartDupeRemoval = true;  // "AutoMultipartDupeRemoval"
    bool m_bNoAutoRename = false;             // "NoAutoRename"
    bool m_bForce8 = false;                   // "Force8"
    bool m_bStripPercent = true;              // "StripPercent"
    bool m_bAutoExtensionDetect = true;       // "AutoExtensionDetect"
    CDetectTypes m_detectTypes;               // section "DetectTypes"

    // True when naming may repair the extension of this type.
    bool DetectsType(int type) const {
        return m_bAutoExtensionDetect && m_detectTypes.IsEnabled(type);
    }
};
