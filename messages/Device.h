#pragma once
#include "Message.h"
#include "SmartPtr.h"

#include <list>
#include <map>
#include <string>

// One choice of a setting's list.
struct ComboEntry {
    std::string text;
    int value = 0;
};

// Description of one setting of a device. Only `key` and `value` mean
// something to the library; the rest is carried for the host.
struct DeviceProperty {
    std::string label;
    std::string key;
    std::string description;
    int number = 0;
    std::list<ComboEntry> choices;
    std::string value; // the setting's default, entered by setInfo
};

// Description of a device: three texts for the host and the settings.
struct DeviceInfo {
    std::string name;
    std::string vendor;
    std::string version;
    std::list<DeviceProperty> properties;
};

// Base class of a message-interface driver. A driver describes itself once
// through setInfo and overrides the operations that do the work; every
// virtual operation has a neutral default that stands for an interface doing
// nothing. Not safe for concurrent use: even the property getters write
// (they add a missing key), so settings are not to be read from several
// threads at once either.
class Device {
public:
    Device() = default;
    virtual ~Device() = default;

    // Copies of the description as setInfo took it over (later setProperty
    // changes show only in the property map).
    virtual DeviceInfo info();
    virtual int open() { return 0; }
    virtual int close() { return 0; }
    virtual int status() { return 0; }
    virtual std::string errorMsg() { return mErrorMsg; }
    virtual void setErrorMsg(const std::string& message) { mErrorMsg = message; }
    virtual unsigned int baudrate() { return 1000000; }
    // Takes no ownership of the message.
    virtual int sendMessage(Message* message) { return 0; }
    // An empty pointer: nothing received.
    virtual SmartPtr<Message> recvMessage() { return SmartPtr<Message>(); }
    virtual void setProperty(std::string key, std::string value) { mProperties[key] = value; }

    // Takes over a description and enters each setting's value under its key
    // (a later setting of the same key wins). Keys already in the map stay.
    void setInfo(const DeviceInfo& info);
    std::map<std::string, std::string>& properties() { return mProperties; }
    // A missing key is added with an empty value, so the result is then "" (0).
    std::string getStringProp(const std::string& key);
    // The value read as a C integer constant (strtol, base 0).
    long getIntProp(const std::string& key);

private:
    std::string mName;
    std::string mVendor;
    std::string mVersion;
    std::list<DeviceProperty> mSettings;
    std::string mErrorMsg;
    std::map<std::string, std::string> mProperties;
};
