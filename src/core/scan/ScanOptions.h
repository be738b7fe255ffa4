#pragma once
// The settings that steer a scan, taken from the settings store by the caller.

struct CScanOptions {
    bool bAutoIndentDetect = false; // "AutoIndentDetect"
    bool bAssumeSorted = false;     // "Assume &Sorted Message Order (last chance)"
    bool bMimeText = false;         // "MimeText"; the begin check may switch it off
    bool bEnableXFace = true;       // "EnableXFace"
};
