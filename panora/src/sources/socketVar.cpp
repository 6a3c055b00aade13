// UDP Socket Data: receives datagrams on a port and reads its variables at
// byte offsets of the newest one, byte-swapped when the data is
// big-endian. A datagram is the raw block of values; nothing is sent: a
// value the view writes shows until the next datagram.
#include "sources/blockValues.h"
#include "sources/builtinDrivers.h"
#include "sources/dataType.h"
#include "sources/pxdFunctions.h"
#include "sources/valueConvert.h"
#include "util/alloc.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

enum { PARA_PORT = 0, PARA_SIZE = 1, PARA_ENDIAN = 2 };
constexpr int kLittleEndian = 1;
constexpr uint64_t kLargestPort = 65535;
// The largest datagram a UDP socket can receive.
constexpr uint64_t kLargestSize = 65535;

// A bound, non-blocking socket on the port, or -1 after reporting why not.
int openSocket(uint16_t port)
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        std::perror("Opening receive socket");
        std::perror("opening socket");
        return -1;
    }
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        std::perror("bind socket");
        std::perror("opening socket");
        close(fd);
        return -1;
    }
    int nonBlocking = 1;
    ioctl(fd, FIONBIO, &nonBlocking);
    return fd;
}

bool readNumber(const DD_DATA_TYPE_STRUCT* source, int index, const char* name, uint64_t max, uint64_t& number)
{
    const char* text = pxiSlotText(source->para, index);
    if (pxiParseDecimal(text, PX_VALUE_STRING_BYTES, max, &number) == 0)
        return true;
    std::fprintf(stderr, "socketVar: %s <%s> is not a number from 0 to %llu\n", name, text ? text : "",
                 static_cast<unsigned long long>(max));
    return false;
}

SOCKET_VAR_STATE* stateOf(DD_DATA_TYPE_STRUCT* source)
{
    return source ? static_cast<SOCKET_VAR_STATE*>(source->data) : nullptr;
}

} // namespace

extern "C" {

int pxdSocketVarInfo(DD_DATA_TYPE_STRUCT* source)
{
    pxdInit(source, "UDP Socket Data", 4, 0);
    pxdOption(source, 0, PX_OPTION_TEXT, 0, "PORT");
    pxdOption(source, 0, PX_OPTION_TEXT, 0, "SIZE");
    pxdOption(source, 0, PX_OPTION_CHOICE, 0, "ENDIAN", "Big Endian", "Little Endian", (const char*)nullptr);
    pxdOption(source, 1, PX_OPTION_TEXT, 0, "OFFSET");
    return 0;
}

int pxdSocketVarOpen(DD_DATA_TYPE_STRUCT* source)
{
    if (!source)
        return -1;
    pxdSocketVarClose(source);
    auto* state = static_cast<SOCKET_VAR_STATE*>(pxiAlloc(sizeof(SOCKET_VAR_STATE)));
    if (!state) {
        std::fprintf(stderr, "socketVar: error malloc\n");
        return -1;
    }
    state->socket = -1;
    source->data = state;
    uint64_t port = 0;
    uint64_t size = 0;
    if (!readNumber(source, PARA_PORT, "PORT", kLargestPort, port) ||
        !readNumber(source, PARA_SIZE, "SIZE", kLargestSize, size))
        return -1;
    state->socket = openSocket(static_cast<uint16_t>(port));
    if (state->socket < 0)
        return -1;
    state->buffer = static_cast<uint8_t*>(pxiAlloc(static_cast<size_t>(size)));
    if (!state->buffer) {
        std::fprintf(stderr, "socketVar: error malloc\n");
        return -1;
    }
    state->size = static_cast<size_t>(size);
    state->hostOrder = kLittleEndian;
    state->endian = pxiSlotValue(source->para, PARA_ENDIAN, 0);
    return 0;
}

int pxdSocketVarClose(DD_DATA_TYPE_STRUCT* source)
{
    SOCKET_VAR_STATE* state = stateOf(source);
    if (!state)
        return 0;
    if (state->socket >= 0)
        close(state->socket);
    std::free(state->buffer);
    std::free(state);
    source->data = nullptr;
    return 0;
}

int pxdSocketVarRun(DD_DATA_TYPE_STRUCT* source)
{
    SOCKET_VAR_STATE* state = stateOf(source);
    if (!state || state->socket < 0 || !state->buffer)
        return 0;
    // The newest of at most this many datagrams ends up in the buffer; what
    // is left waits for the next cycle.
    for (int i = 0; i < PX_SOCKET_DATAGRAMS_PER_RUN; ++i)
        if (recv(state->socket, state->buffer, state->size, MSG_DONTWAIT) <= 0)
            break;
    return 0;
}

int pxdSocketVarGet(VARIABLE_STRUCT* variable, DD_DATA_TYPE_STRUCT* source)
{
    SOCKET_VAR_STATE* state = stateOf(source);
    if (!state)
        return -1;
    return pxiBlockGet(variable, state->buffer, state->size, state->endian != state->hostOrder);
}

int pxdSocketVarSet(VARIABLE_STRUCT* variable, DD_DATA_TYPE_STRUCT* source, void* value, uint64_t previous)
{
    SOCKET_VAR_STATE* state = stateOf(source);
    // Only a change goes into the buffer: the view hands a variable it
    // writes to Set in every cycle, right after Run has read the newest
    // datagram, which an unchanged value would hide for good.
    if (!state || !variable || !variable->changed)
        return 0;
    return pxiBlockSet(variable, state->buffer, state->size, state->endian != state->hostOrder);
}

int pxdSocketVarNewData(DD_DATA_TYPE_STRUCT* source)
{
    if (!source || pxiSetSlotText(source->para, PARA_PORT, "0") != 0 || pxiSetSlotText(source->para, PARA_SIZE, "0") != 0 ||
        pxiParameterCount(source->para) <= PARA_ENDIAN)
        return -1;
    source->para[PARA_ENDIAN].value = 0;
    return 0;
}

int pxdSocketVarNewVariable(VARIABLE_STRUCT* variable)
{
    if (!variable || pxiSetSlotText(variable->para, 0, "0") != 0)
        return -1;
    variable->type = PX_VALUE_FLOAT;
    return 0;
}

} // extern "C"
