/*
 * Copies settings members one by one into the scan, catalogue and extraction option structs; some
 * settings, such as m_bMimeText, m_bEnableQP and m_bForce8, feed more than one struct.
 */
#include "app/EngineOptions.h"

#include "app/Settings.h"

CScanOptions ScanOptionsFrom(const CSettings& s) {
    CScanOptions o;
    o.bAutoIndentDetect = s.m_bAutoIndentDetect;
    o.bAssumeSorted = s.m_bAssumeSortedOrder;
    o.bMimeText = s.m_bMimeText;
    o.bEnableXFace = s.m_bEnableXFace;
    return o;
}

CCatalogueSettings CatalogueSettingsFrom(const CSettings& s) {
    CCatalogueSettings o;
    o.m_bExtendedMatching = s.m_bExtendedMatching;
    o.m_bEnableQP = s.m_bEnableQP;
    o.m_bAutoDuplicateRemoval = s.m_bAutoDuplicateRemoval;
    o.m_bAutoMultipartDupeRemoval = s.m_bAutoMultipartDupeRemoval;
    o.m_bNoAutoRename = s.m_bNoAutoRename;
    o.m_bForce8 = s.m_bForce8;
    o.m_bStripPercent = s.m_bStripPercent;
    o.m_bAutoExtensionDetect = s.m_bAutoExtensionDetect;
    // Only types below both kFileTypeCount and the size of the settings vector are copied; with a
    // shorter vector the remaining types keep what CCatalogueSettings starts with.
    for (int type = 0; type < kFileTypeCount && type < static_cast<int>(s.m_bDetectTypes.size());
         ++type)
        o.m_detectTypes.Enable(type, s.m_bDetectTypes[static_cast<size_t>(type)]);
    return o;
}

CExtractOptions ExtractOptionsFrom(const CSettings& s) {
    CExtractOptions o;
    o.bStrictYenc = s.m_bStrictYenc;
    o.bMimeText = s.m_bMimeText;
    o.bEnableQP = s.m_bEnableQP;
    o.bEOLConversion = s.m_bEOLConversion;
    o.bForce8 = s.m_bForce8;
    o.bStreamClose = s.m_bStreamClose;
    o.strWorkingDir = s.m_strWorkingDir;
    return o;
}
