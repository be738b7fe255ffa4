#pragma once
// The engine's option structs filled from the settings.

#include "core/catalogue/CatalogueSettings.h"
#include "core/extract/ExtractRequest.h"
#include "core/scan/ScanOptions.h"

class CSettings;

CScanOptions ScanOptionsFrom(const CSettings& settings);
CCatalogueSettings CatalogueSettingsFrom(const CSettings& settings);
CExtractOptions ExtractOptionsFrom(const CSettings& settings);
