#pragma once
#include "Message.h"
#include "SmartPtr.h"

#include <cstddef>
#include <list>
#include <string>

// An ordered batch of shared messages with the name of the interface it comes
// from or goes to. Entries share their messages with the callers; nothing here
// copies a message.
class MessageContainer {
public:
    MessageContainer() = default;
    ~MessageContainer() { clear(); }

    void addMessage(SmartPtr<Message> message) { mMessages.push_back(std::move(message)); }
    // Releases every entry, first to last; the name stays.
    void clear()
    {
        while (!mMessages.empty())
            mMessages.pop_front();
    }
    size_t size() { return mMessages.size(); }
    std::list<SmartPtr<Message>>& messages() { return mMessages; }

    void setSrcDest(const std::string& name) { mSrcDest = name; }
    std::string& srcDest() { return mSrcDest; }

private:
    std::list<SmartPtr<Message>> mMessages;
    std::string mSrcDest = "All Interfaces";
};
