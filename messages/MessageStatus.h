#pragma once
#include "Message.h"

#include <list>
#include <string>

namespace jnx {

// A status report: an ordered list of text records.
class MessageStatus : public Message {
public:
    struct Record {
        std::string name;
        std::string value;
        std::string detail;
    };

    MessageStatus() : Message(MessageTypeStatus) {}
    ~MessageStatus() override {}

    std::list<Record>& records() { return mRecords; }

private:
    // Plain data ahead of the records that no operation sets or reads; kept
    // so the layout stays what drivers were built against.
    [[maybe_unused]] unsigned char mReserved[20] = {};
    std::list<Record> mRecords;
};

} // namespace jnx
