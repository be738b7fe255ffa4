#pragma once
// Where the scanner files the part records it finds: the catalogue, or a
// private one when a decoded file is scanned again.

class CFInfo;

class IPartSink {
public:
    virtual ~IPartSink() = default;
    // Takes ownership of part: files it or deletes it. True when added.
    virtual bool AddPart(CFInfo* part) = 0;
    // The encoding already known for the output file the part belongs to
    // (0 when none), for an "end" line closing a part of unknown encoding.
    virtual int InheritEncoding(const CFInfo& part) {
        (void)part;
        return 0;
    }
};
