/*
 * Drives the data side of a view the way the runtime does, and supplies low-level fixtures for the
 * data-source tests. A View owns a source list and an element list built with the add calls. load
 * then binds them to the loaded drivers, start opens and starts the sources and writes defaults,
 * cycle exchanges data, and stop closes them. The destructor stops a view still running before it
 * frees both lists. Free functions read and write variable buffers and parameter texts, Segment
 * makes and attaches a System V shared-memory segment under a random unused key, and freeUdpPort,
 * Sender and waitReadable cover loopback UDP.
 */
#include "SourceTestSupport.h"

#include "sources/assignVar.h"
#include "sources/dataType.h"
#include "sources/loadDataSources.h"
#include "sources/runmode.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sourcetest {

View::~View()
{
    // Closes the sources first if start ran without a matching stop, and only then frees both
    // lists.
    if (m_running)
        stop();
    elementDeleteAll(&elements);
    delDataTypeAll(&sources, 0);
}

DD_DATA_TYPE_STRUCT* View::addSource(int type, int storedParameters)
{
    // Never fewer than 10 slots: a source stored with 3 parameters still gets 10 and one with 12
    // gets 12, while nPara keeps the stored count.
    DD_DATA_TYPE_STRUCT* source = createDataType(storedParameters > 10 ? storedParameters : 10);
    EXPECT_NE(source, nullptr);
    source->type = type;
    source->nPara = storedParameters;
    appendDataType(&sources, source);
    return source;
}

VARIABLE_STRUCT* View::addVariable(DD_DATA_TYPE_STRUCT* source, const std::string& name, int type,
                                   const std::vector<std::string>& params, const std::string& defaultText)
{
    // Always 10 parameter slots; params fill slots from 0 onwards and nPara counts them.
    VARIABLE_STRUCT* variable = createVariable(10);
    EXPECT_NE(variable, nullptr);
    variable->nPara = static_cast<int32_t>(params.size());
    // snprintf cuts names and defaults that do not fit their fixed buffers and always terminates
    // them.
    std::snprintf(variable->name, sizeof variable->name, "%s", name.c_str());
    std::snprintf(variable->defaultValue, sizeof variable->defaultValue, "%s", defaultText.c_str());
    variable->type = type;
    for (size_t i = 0; i < params.size(); ++i)
        setText(variable->para, static_cast<int>(i), params[i]);
    appendVariable(&source->var, variable);
    return variable;
}

ELEMENT_STRUCT* View::addElement(int type, ELEMENT_STRUCT* group)
{
    ELEMENT_STRUCT* element = elementCreate(type);
    EXPECT_NE(element, nullptr);
    elementAppend(element, group ? &group->children : &elements);
    // parent is set alongside the list membership: the group, or null at the top level.
    element->parent = group;
    return element;
}

ACTION_STRUCT* View::addAction(ELEMENT_STRUCT* element, int kind, const std::string& varName,
                               const std::string& varName2)
{
    ACTION_STRUCT* action = createAction();
    EXPECT_NE(action, nullptr);
    action->type = kind;
    std::snprintf(action->varName, sizeof action->varName, "%s", varName.c_str());
    std::snprintf(action->varName2, sizeof action->varName2, "%s", varName2.c_str());
    appendAction(&element->actions, action);
    return action;
}

void View::load()
{
    DD_DATA_TYPE_STRUCT* drivers = nullptr;
    // Built-in drivers are gathered before plug-ins. Once the view's sources have been matched
    // against them, the driver list itself is freed.
    pxiLoadStaticDataSources(&drivers);
    pxiLoadDataSources(&drivers);
    updateDataTypes(drivers, &sources);
    delDataTypeAll(&drivers, 1);
    assignVariablesReadWrite(elements, sources);
}

void View::start()
{
    openDataSources(sources);
    callStartView(sources);
    // Variables are bound to elements only after the sources are opened and started, and defaults
    // are written last.
    assignVariables(elements, sources);
    writeDefault(sources);
    m_running = true;
}

void View::cycle(int times)
{
    for (int i = 0; i < times; ++i)
        fillDP(sources);
}

void View::stop()
{
    closeDataSources(sources);
    m_running = false;
}

void setText(DD_PARAMETER_STRUCT* para, int index, const std::string& text)
{
    // Writes at most the slot's size in bytes, terminator included, so longer text is cut off.
    std::snprintf(para[index].text, static_cast<size_t>(para[index].size), "%s", text.c_str());
}

std::string textOf(const VARIABLE_STRUCT* variable)
{
    // Stops at the first NUL or after 256 bytes, whichever comes first.
    return std::string(static_cast<const char*>(variable->value), strnlen(static_cast<const char*>(variable->value), 256));
}

void putText(VARIABLE_STRUCT* variable, const std::string& text)
{
    std::snprintf(static_cast<char*>(variable->value), PX_VALUE_STRING_BYTES, "%s", text.c_str());
    // dirty marks the value as written, just as putValue does.
    variable->dirty = 1;
}

VARIABLE_STRUCT* findVariable(DD_DATA_TYPE_STRUCT* source, const std::string& name)
{
    // The first variable with the name wins; returns nullptr if none matches.
    for (VARIABLE_STRUCT* variable = source->var; variable; variable = variable->next)
        if (name == variable->name)
            return variable;
    return nullptr;
}

Segment::Segment(size_t size)
{
    std::random_device device;
    std::mt19937 random(device());
    for (int attempt = 0; attempt < 100 && m_id < 0; ++attempt) {
        // Masking keeps the key positive and the 0x1000 bit makes it non-zero, so it never equals
        // IPC_PRIVATE.
        m_key = static_cast<int>(random() & 0x7FFFFFFF) | 0x1000;
        // IPC_EXCL makes a taken key fail with EEXIST, which leads to a retry with a new key; any
        // other error ends the attempts.
        m_id = shmget(static_cast<key_t>(m_key), size, IPC_CREAT | IPC_EXCL | 0600);
        if (m_id < 0 && errno != EEXIST)
            break;
    }
    if (m_id < 0) {
        ADD_FAILURE() << "no shared-memory segment: " << std::strerror(errno);
        return;
    }
    void* address = shmat(m_id, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        ADD_FAILURE() << "cannot attach the segment: " << std::strerror(errno);
        // The segment is removed and m_id reset so that the destructor does not act on it again.
        shmctl(m_id, IPC_RMID, nullptr);
        m_id = -1;
        return;
    }
    m_bytes = static_cast<uint8_t*>(address);
    m_size = size;
}

Segment::~Segment()
{
    if (m_bytes)
        shmdt(m_bytes);
    if (m_id >= 0)
        shmctl(m_id, IPC_RMID, nullptr);
}

std::string Segment::keyText() const
{
    char text[16];
    // Hex with a 0x prefix: a key of 4096 gives "0x1000".
    std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(m_key));
    return text;
}

int freeUdpPort()
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    // Binding to port 0 lets the kernel pick a free port, which getsockname reads back. The socket
    // is closed afterwards, so the port is free only at this moment. Returns 0 on failure.
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        close(fd);
    EXPECT_NE(port, 0);
    return port;
}

Sender::Sender(int port) : m_socket(socket(AF_INET, SOCK_DGRAM, 0)), m_port(port)
{
    EXPECT_GE(m_socket, 0);
}

Sender::~Sender()
{
    if (m_socket >= 0)
        close(m_socket);
}

bool Sender::send(const std::vector<uint8_t>& datagram) const
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(m_port));
    // True only if the whole datagram went out in one call.
    return sendto(m_socket, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&address),
                  sizeof address) == static_cast<ssize_t>(datagram.size());
}

bool waitReadable(int fd, int milliseconds)
{
    pollfd entry{fd, POLLIN, 0};
    // False on timeout, on error, or when the descriptor is ready only for events other than
    // reading.
    return poll(&entry, 1, milliseconds) == 1 && (entry.revents & POLLIN);
}

} // namespace sourcetest
