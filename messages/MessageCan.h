#pragma once
#include "Message.h"

#include <cstdint>

namespace jnx {

// Payload of a CAN frame: 64 bytes, byte 0 first.
class MessageData {
public:
    // The index is clamped to 0..63, so no index reaches outside the payload.
    unsigned char& operator[](int index) { return mBytes[clamp(index)]; }
    const unsigned char& operator[](int index) const { return mBytes[clamp(index)]; }

    static constexpr int Size = 64;

private:
    static int clamp(int index) { return index < 0 ? 0 : (index >= Size ? Size - 1 : index); }
    unsigned char mBytes[Size] = {};
};

// One CAN frame (classic or with up to 64 data bytes), a 29-bit identifier and
// a time stamp in ticks of 31.25 ns.
class MessageCan : public Message {
public:
    enum EFrameType {
        FrameStandard = 0, // 11-bit identifier
        FrameExtended = 1, // 29-bit identifier
        FrameRemote = 2,
        FrameError = 3,
    };

    enum EMsgMode {
        ModeReceive = 0,
        ModeTransmit = 1,
    };

    // Low word first, so the stamp needs only a 32-bit word's alignment; its
    // value is high * 2^32 + low ticks. Record files split their stamps alike.
    struct TimeStamp {
        uint32_t low = 0;
        uint32_t high = 0;
    };

    MessageCan() : Message(MessageTypeCan) {}
    ~MessageCan() override {}

    // Counts above 64 are stored as 64.
    void setByteCount(unsigned int count) { mByteCount = static_cast<uint8_t>(count > 64u ? 64u : count); }
    unsigned int byteCount() const { return mByteCount; }

    // Only the low 29 bits are kept.
    void setId(unsigned int id) { mId = id & 0x1FFFFFFFu; }
    unsigned int id() const { return mId; }

    void setFrameType(EFrameType frameType) { mFrameType = frameType; }
    EFrameType frameType() const { return mFrameType; }
    void setMode(EMsgMode mode) { mMode = mode; }
    EMsgMode mode() const { return mMode; }
    void setCpmMode(unsigned int cpmMode) { mCpmMode = cpmMode; }
    unsigned int cpmMode() const { return mCpmMode; }
    void setChannel(unsigned int channel) { mChannel = channel; }
    unsigned int channel() const { return mChannel; }

    void setTimeStamp(TimeStamp stamp) { mTimeStamp = stamp; }
    TimeStamp timeStamp() const { return mTimeStamp; }

    // Seconds to ticks: divided by 31.25 * 1e-9 as computed in double precision
    // (3.1250000000000005e-8, one unit in the last place above 3.125e-8) and
    // truncated, so whole and half seconds come out one tick short (1.0 s is
    // 31,999,999 ticks). Stored stamps and their readers rely on this.
    // Negative or NaN seconds give 0 ticks; seconds beyond the 64-bit range
    // give the largest count.
    void setTimeStamp(double seconds);
    // Ticks to seconds: (low * 31.25) * 1e-9 + high * 134.217728.
    double timeStampDouble() const;

    MessageData& msg() { return mData; }
    const MessageData& msg() const { return mData; }

private:
    MessageData mData;
    // Producers set the count, frame type, mode and identifier before they
    // hand a frame on; the zeros only keep an unset field from being read as
    // indeterminate memory.
    uint8_t mByteCount = 0;
    EFrameType mFrameType = FrameStandard;
    EMsgMode mMode = ModeReceive;
    unsigned int mId = 0;
    TimeStamp mTimeStamp;
    unsigned int mCpmMode = 0;
    unsigned int mChannel = 0;
};

} // namespace jnx
