#pragma once
// Helpers of the data-source tests: the data side of a view run as the view
// runs it (load, start, cycles, stop), typed access to variable values, a
// System V shared-memory segment under a random key, and UDP over loopback.
#include "elements/element.h"
#include "sources/pxdDriver.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace sourcetest {

// The data side of one view: its sources and elements, driven through the
// runtime's functions in the order the view calls them.
class View
{
public:
    View() = default;
    ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // A source of the type id as a view file reader makes it: max(stored, 10)
    // slots, nPara = stored. Appended at the end of the list.
    DD_DATA_TYPE_STRUCT* addSource(int type, int storedParameters = 0);
    // A variable with the reader's slots; params fill the first slots' texts.
    VARIABLE_STRUCT* addVariable(DD_DATA_TYPE_STRUCT* source, const std::string& name, int type,
                                 const std::vector<std::string>& params = {}, const std::string& defaultText = "");
    // An element appended at the top level (or into a group's members).
    ELEMENT_STRUCT* addElement(int type, ELEMENT_STRUCT* group = nullptr);
    // An action of the element reading the variable(s).
    ACTION_STRUCT* addAction(ELEMENT_STRUCT* element, int kind, const std::string& varName,
                             const std::string& varName2 = "");

    // Load: built-in drivers, plug-ins, binding, the driver list deleted,
    // written variables marked.
    void load();
    // Start: drivers opened and started, variables bound, defaults written.
    void start();
    // One exchange cycle.
    void cycle(int times = 1);
    // Stop: drivers closed, plug-ins unloaded.
    void stop();

    DD_DATA_TYPE_STRUCT* sources = nullptr;
    ELEMENT_STRUCT* elements = nullptr;

private:
    bool m_running = false;
};

void setText(DD_PARAMETER_STRUCT* para, int index, const std::string& text);

template <class T>
T valueOf(const VARIABLE_STRUCT* variable)
{
    T value{};
    std::memcpy(&value, variable->value, sizeof value);
    return value;
}

// Writes a value as the host or an input action does: into the buffer,
// marked dirty.
template <class T>
void putValue(VARIABLE_STRUCT* variable, T value)
{
    std::memcpy(variable->value, &value, sizeof value);
    variable->dirty = 1;
}

std::string textOf(const VARIABLE_STRUCT* variable);
void putText(VARIABLE_STRUCT* variable, const std::string& text);

VARIABLE_STRUCT* findVariable(DD_DATA_TYPE_STRUCT* source, const std::string& name);

// A shared-memory segment of `size` zero bytes under a random free key,
// attached for the test and removed with it.
class Segment
{
public:
    explicit Segment(size_t size);
    ~Segment();
    Segment(const Segment&) = delete;
    Segment& operator=(const Segment&) = delete;

    bool made() const { return m_bytes != nullptr; }
    std::string keyText() const; // "0x..." as a source's SHM KEY parameter
    uint8_t* bytes() const { return m_bytes; }
    size_t size() const { return m_size; }

private:
    int m_key = 0;
    int m_id = -1;
    uint8_t* m_bytes = nullptr;
    size_t m_size = 0;
};

// A UDP port that is free on loopback now.
int freeUdpPort();
// A socket that sends datagrams to 127.0.0.1:port.
class Sender
{
public:
    explicit Sender(int port);
    ~Sender();
    bool send(const std::vector<uint8_t>& datagram) const;

private:
    int m_socket = -1;
    int m_port = 0;
};

// Waits (by default at most 10 s) until the descriptor has something to read.
bool waitReadable(int fd, int milliseconds = 10000);


} // namespace sourcetest
