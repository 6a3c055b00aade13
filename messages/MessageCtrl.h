#pragma once
#include "Message.h"

namespace jnx {

// One control command for a device or its host.
class MessageCtrl : public Message {
public:
    enum ECtrl {
        CtrlNone = 0,
        CtrlReset = 1,
        CtrlStart = 2,
        CtrlStop = 3,
        CtrlFlush = 4,
    };

    MessageCtrl() : Message(MessageTypeCtrl) {}
    ~MessageCtrl() override {}

    void setId(ECtrl id) { mId = id; }
    ECtrl id() { return mId; }

private:
    // The producer sets the command before handing the message on.
    ECtrl mId = CtrlNone;
};

} // namespace jnx
