// SHM DATA: variables at byte offsets of a System V shared-memory segment
// that another program owns, byte-swapped when the segment is big-endian.
// The segment may carry its own variable table, read at start when
// AUTO-LOAD is on. Every access stays inside the segment (blockValues).
#include "sources/blockValues.h"
#include "sources/builtinDrivers.h"
#include "sources/pxdFunctions.h"
#include "sources/valueConvert.h"
#include "util/alloc.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace {

// Slot indices of the source options, in the order pxdShmVarInfo declares them.
enum { PARA_KEY = 0, PARA_ENDIAN = 1, PARA_AUTO_LOAD = 2, PARA_LOAD = 3 };
// Index of Little Endian in the ENDIAN choice; Open takes it as the host order, so values are
// swapped whenever the chosen ENDIAN index differs from 1.
constexpr int kLittleEndian = 1;

void reportKey(const char* what, unsigned key)
{
    std::perror(what);
    std::fprintf(stderr, "key = 0x%x\n", key);
}

// Attaches the segment named by the source's key; NULL after reporting why
// not. The key 0 would make a new private segment, never another program's.
uint8_t* attach(const DD_DATA_TYPE_STRUCT* source, int32_t& id, size_t& size)
{
    id = -1;
    size = 0;
    uint64_t key = 0;
    // The key must be hex, with or without 0x, and fit in 32 bits: 0x1A2B gives key 0x1A2B. The
    // 0x0 that NewData sets, or any text that does not parse, is refused; errno is set so perror
    // names the reason.
    if (pxiParseHex(pxiSlotText(source->para, PARA_KEY), PX_VALUE_STRING_BYTES, UINT32_MAX, &key) != 0 || key == 0) {
        errno = EINVAL;
        reportKey("pxdShmVarOpenShm: shmget", static_cast<unsigned>(key));
        return nullptr;
    }
    // Size 0 without IPC_CREAT only finds a segment that already exists.
    id = shmget(static_cast<key_t>(key), 0, 0666);
    if (id < 0) {
        reportKey("pxdShmVarOpenShm: shmget", static_cast<unsigned>(key));
        return nullptr;
    }
    void* address = shmat(id, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        reportKey("pxdShmVarOpenShm: shmat", static_cast<unsigned>(key));
        return nullptr;
    }
    shmid_ds info{};
    // The real segment size comes from IPC_STAT and bounds every later access; if it cannot be
    // read, the attachment is undone.
    if (shmctl(id, IPC_STAT, &info) != 0) {
        std::perror("pxdShmVarOpenShm: shmctl 1");
        std::fprintf(stderr, "id = %d\n", id);
        shmdt(address);
        return nullptr;
    }
    size = info.shm_segsz;
    return static_cast<uint8_t*>(address);
}

// Rebuilds the variables from the segment's table through an attachment of
// its own.
int loadTable(DD_DATA_TYPE_STRUCT* source)
{
    int32_t id = -1;
    size_t size = 0;
    uint8_t* address = attach(source, id, size);
    if (!address)
        return -1;
    const int made = pxiShmReadTable(source, address, size);
    // The table is read in one pass, so this attachment is dropped whether reading succeeded or
    // not.
    shmdt(address);
    return made < 0 ? -1 : 0;
}

SHM_VAR_STATE* attached(DD_DATA_TYPE_STRUCT* source)
{
    auto* state = source ? static_cast<SHM_VAR_STATE*>(source->data) : nullptr;
    // Only a state holding an attachment counts, so before a successful Open, Get fails and Set
    // does nothing.
    return state && state->address ? state : nullptr;
}

} // namespace

extern "C" {

int pxdShmVarInfo(DD_DATA_TYPE_STRUCT* source)
{
    // Mode 0 puts the source on fillDP's Get and Set path.
    pxdInit(source, "SHM DATA", 3, 0);
    pxdOption(source, 0, PX_OPTION_TEXT, 0, "SHM KEY (Hex)");
    pxdOption(source, 0, PX_OPTION_CHOICE, 0, "ENDIAN", "Big Endian", "Little Endian", (const char*)nullptr);
    pxdOption(source, 0, PX_OPTION_CHOICE, 0, "AUTO-LOAD", "Auto Load PSHM off", "Auto Load PSHM on", (const char*)nullptr);
    pxdOption(source, 0, PX_OPTION_BUTTON, 0, "LOAD PSHM", "Load");
    pxdOption(source, 1, PX_OPTION_TEXT, 0, "OFFSET");
    return 0;
}

int pxdShmVarOpen(DD_DATA_TYPE_STRUCT* source)
{
    if (!source)
        return -1;
    auto* state = static_cast<SHM_VAR_STATE*>(source->data);
    if (!state) {
        state = static_cast<SHM_VAR_STATE*>(pxiAlloc(sizeof(SHM_VAR_STATE)));
        if (!state)
            return -1;
        source->data = state;
    }
    // The endian choice is read again on every Open, so a changed option takes effect on reopen.
    state->hostOrder = kLittleEndian;
    state->endian = pxiSlotValue(source->para, PARA_ENDIAN, 0);
    // A state kept from an earlier Open keeps its attachment instead of attaching a second time.
    if (!state->address)
        state->address = attach(source, state->id, state->size);
    return state->address ? 0 : -1;
}

int pxdShmVarClose(DD_DATA_TYPE_STRUCT* source)
{
    if (!source || !source->data)
        return 0;
    auto* state = static_cast<SHM_VAR_STATE*>(source->data);
    // A failed detach is only reported; the state is freed regardless.
    if (state->address && shmdt(state->address) != 0) {
        std::perror("pxdShmVarCloseShm: shmdt");
        std::fprintf(stderr, "id = %d\n", state->id);
    }
    std::free(state);
    source->data = nullptr;
    return 0;
}

int pxdShmVarStartView(DD_DATA_TYPE_STRUCT* source)
{
    // Only choice 1, Auto Load PSHM on, loads the table at start.
    if (!source || pxiSlotValue(source->para, PARA_AUTO_LOAD, 0) != 1)
        return 0;
    return loadTable(source);
}

int pxdShmVarCallbackData(int index, int value, void* unused, DD_DATA_TYPE_STRUCT* source)
{
    // Only the LOAD PSHM button (slot 3) acts; its value is ignored.
    return index == PARA_LOAD && source ? loadTable(source) : 0;
}

int pxdShmVarGet(VARIABLE_STRUCT* variable, DD_DATA_TYPE_STRUCT* source)
{
    const SHM_VAR_STATE* state = attached(source);
    if (!state)
        return -1;
    return pxiBlockGet(variable, state->address, state->size, state->endian != state->hostOrder);
}

int pxdShmVarSet(VARIABLE_STRUCT* variable, DD_DATA_TYPE_STRUCT* source, void* value, uint64_t previous)
{
    const SHM_VAR_STATE* state = attached(source);
    // Unchanged values are not written back, since fillDP calls Set in every cycle and would
    // otherwise overwrite what the owning program stores there.
    if (!state || !variable || !variable->changed)
        return 0;
    return pxiBlockSet(variable, state->address, state->size, state->endian != state->hostOrder);
}

int pxdShmVarNewData(DD_DATA_TYPE_STRUCT* source)
{
    // Starts with the key 0x0, which attach refuses until a real key is entered.
    return source ? pxiSetSlotText(source->para, PARA_KEY, "0x0") : -1;
}

int pxdShmVarNewVariable(VARIABLE_STRUCT* variable)
{
    return variable ? pxiSetSlotText(variable->para, 0, "0") : -1;
}

} // extern "C"
