/*
 * Tests the base Device through its public calls: the neutral defaults of a new device, a send
 * that leaves the message untouched, how string properties read as integers, how getters and
 * setInfo fill the property map, and a driver overriding send and receive through a Device
 * reference. Each test builds its own devices, so no state passes from one test to the next.
 */
#include "Device.h"
#include "MessageCan.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Builds a property whose label, description, number and choices are fixed while only key and
// value vary, so a test can check that setInfo keeps those other fields in the description it
// returns.
DeviceProperty setting(const std::string& key, const std::string& value)
{
    DeviceProperty p;
    p.label = "Label " + key;
    p.key = key;
    p.description = "About " + key;
    p.number = 7;
    p.choices = {{"one", 1}, {"two", 2}};
    p.value = value;
    return p;
}

} // namespace

TEST(Device, NewDeviceIsNeutral)
{
    Device device;
    const DeviceInfo info = device.info();
    EXPECT_TRUE(info.name.empty());
    EXPECT_TRUE(info.vendor.empty());
    EXPECT_TRUE(info.version.empty());
    EXPECT_TRUE(info.properties.empty());
    EXPECT_TRUE(device.errorMsg().empty());
    // A base device with no driver behind it reports a baud rate of 1000000 and returns 0 from
    // open, close and status.
    EXPECT_EQ(device.baudrate(), 1000000u);
    EXPECT_EQ(device.open(), 0);
    EXPECT_EQ(device.close(), 0);
    EXPECT_EQ(device.status(), 0);
    EXPECT_FALSE(device.recvMessage());
    EXPECT_TRUE(device.properties().empty());

    device.setErrorMsg("no bus");
    EXPECT_EQ(device.errorMsg(), "no bus");
}

TEST(Device, SendingLeavesTheMessageAlone)
{
    Device device;
    jnx::MessageCan frame;
    frame.setId(0x123);
    frame.msg()[0] = 9;
    EXPECT_EQ(device.sendMessage(&frame), 0);
    EXPECT_EQ(frame.id(), 0x123u);
    EXPECT_EQ(frame.msg()[0], 9);
    // A null message is accepted and also gives 0.
    EXPECT_EQ(device.sendMessage(nullptr), 0);
}

TEST(Device, IntegerPropertiesReadAsCConstants)
{
    // The expected values follow C integer constants as strtol reads them with base 0. A 0x or 0X
    // prefix means hexadecimal and a leading 0 means octal. Leading blanks and a sign are allowed,
    // and parsing stops at the first non-digit. Text with no digits gives 0, and out-of-range
    // values saturate at LONG_MAX or LONG_MIN.
    const struct { const char* text; long value; } cases[] = {
        {"0x1F", 31}, {"0X1f", 31}, {"010", 8}, {"12abc", 12}, {" -5", -5}, {"+7", 7},
        {"abc", 0}, {"", 0}, {"99999999999999999999999", LONG_MAX}, {"-99999999999999999999999", LONG_MIN},
    };
    for (const auto& c : cases) {
        // A fresh device per case, so no value is left over from the previous case.
        Device device;
        device.setProperty("value", c.text);
        EXPECT_EQ(device.getIntProp("value"), c.value) << '"' << c.text << '"';
    }
}

TEST(Device, GettersAddMissingKeysEmpty)
{
    Device device;
    EXPECT_EQ(device.getStringProp("missing"), "");
    EXPECT_EQ(device.getIntProp("other"), 0);
    // Reading a missing key, as a string or as an integer, enters it with an empty value, so the
    // two reads leave two keys.
    ASSERT_EQ(device.properties().size(), 2u);
    EXPECT_EQ(device.properties().at("missing"), "");
    EXPECT_EQ(device.properties().at("other"), "");
}

TEST(Device, SetInfoEntersDefaultsAndTheLastOfAKeyWins)
{
    Device device;
    DeviceInfo description;
    description.name = "Loopback";
    description.vendor = "Test";
    description.version = "1.0";
    // Bitrate appears twice: the map keeps the last value, while the description keeps both
    // entries in their order.
    description.properties = {setting("Bitrate", "1"), setting("Bitrate", "2"), setting("Channel", "0")};
    device.setInfo(description);

    EXPECT_EQ(device.getStringProp("Bitrate"), "2");
    EXPECT_EQ(device.getIntProp("Channel"), 0);
    const DeviceInfo info = device.info();
    EXPECT_EQ(info.name, "Loopback");
    EXPECT_EQ(info.vendor, "Test");
    EXPECT_EQ(info.version, "1.0");
    ASSERT_EQ(info.properties.size(), 3u);
    EXPECT_EQ(info.properties.front().value, "1");
    EXPECT_EQ(std::next(info.properties.begin())->value, "2");
    EXPECT_EQ(info.properties.front().choices.size(), 2u);
    EXPECT_EQ(info.properties.front().choices.back().text, "two");
    EXPECT_EQ(info.properties.front().number, 7);

    // A later change shows in the map, not in the description.
    device.setProperty("Bitrate", "3");
    EXPECT_EQ(device.getStringProp("Bitrate"), "3");
    EXPECT_EQ(device.info().properties.back().value, "0");
    EXPECT_EQ(std::next(device.info().properties.begin())->value, "2");

    // A second description keeps the keys it lacks.
    device.setProperty("Extra", "x");
    DeviceInfo second;
    second.properties = {setting("Channel", "5")};
    // The second description replaces the returned description as a whole, name included, but in
    // the map it only overwrites the keys it names.
    device.setInfo(second);
    EXPECT_EQ(device.getStringProp("Bitrate"), "3");
    EXPECT_EQ(device.getStringProp("Extra"), "x");
    EXPECT_EQ(device.getIntProp("Channel"), 5);
    EXPECT_TRUE(device.info().name.empty());
    EXPECT_EQ(device.info().properties.size(), 1u);
}

TEST(Device, DriversOverrideThroughTheBase)
{
    struct Loopback : Device {
        int sendMessage(Message* message) override
        {
            if (!message)
                return -1;
            // Copies the frame onto the heap so the pending message outlives the caller's stack
            // object.
            SmartPtr<Message> copy(new jnx::MessageCan(*static_cast<jnx::MessageCan*>(message)));
            pending = copy;
            return 1;
        }
        // Moving out leaves pending empty, so a second receive returns a pointer without a block.
        SmartPtr<Message> recvMessage() override { return std::move(pending); }
        SmartPtr<Message> pending;
    };
    Loopback loop;
    Device& device = loop;
    jnx::MessageCan frame;
    frame.setId(0x42);
    EXPECT_EQ(device.sendMessage(&frame), 1);
    SmartPtr<Message> received = device.recvMessage();
    ASSERT_TRUE(received);
    EXPECT_EQ(static_cast<jnx::MessageCan*>(received.get())->id(), 0x42u);
    EXPECT_FALSE(device.recvMessage());
}
