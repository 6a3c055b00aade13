#pragma once
// Base of every message that passes between a message-interface driver and
// its host. Messages are made on the free store by their producer and shared
// through SmartPtr<Message>; the last release deletes them.

// Message kinds (the value of type()).
enum MessageType {
    MessageTypeCan = 12,
    MessageTypeStatus = 13,
    MessageTypeCtrl = 14,
};

class Message {
public:
    // Kind of source a message comes from; stored and returned, never interpreted.
    enum MsgSourceType {
        SourceNone = 0,
        SourceDevice = 1,
        SourceHost = 2,
    };

    // The type is fixed here for the message's life.
    explicit Message(int type) : mType(type) {}
    virtual ~Message() {}

    int type() { return mType; }
    MsgSourceType sourceType() { return mSourceType; }
    unsigned int sourceId() { return mSourceId; }

    void setSourceType(MsgSourceType sourceType) { mSourceType = sourceType; }
    void setSourceId(unsigned int sourceId) { mSourceId = sourceId; }

private:
    int mType;
    MsgSourceType mSourceType = SourceNone;
    unsigned int mSourceId = 0;
};
