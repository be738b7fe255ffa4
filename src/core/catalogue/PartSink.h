#pragma once
// Where the scanner files the part records it finds.

class CFInfo;

class IPartSink {
  public:
    virtual ~IPartSink() = default;
    // Takes ownership: files the part or deletes it; true when it was added.
    virtual bool AddPart(CFInfo* part) = 0;
};
