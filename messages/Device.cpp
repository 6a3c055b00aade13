/*
 * Copies a driver's description in and out and reads settings from the key-value map that setInfo
 * fills.
 */
#include "Device.h"

#include <cstdlib>

DeviceInfo Device::info()
{
    DeviceInfo info;
    info.name = mName;
    info.vendor = mVendor;
    info.version = mVersion;
    info.properties = mSettings;
    return info;
}

void Device::setInfo(const DeviceInfo& info)
{
    mName = info.name;
    mVendor = info.vendor;
    mVersion = info.version;
    mSettings = info.properties;
    for (const DeviceProperty& setting : mSettings)
        mProperties[setting.key] = setting.value;
}

std::string Device::getStringProp(const std::string& key)
{
    return mProperties[key];
}

long Device::getIntProp(const std::string& key)
{
    // Base 0 reads "0x10" as 16 and "010" as 8; text without digits gives 0.
    return std::strtol(mProperties[key].c_str(), nullptr, 0);
}
