/*
 * Fills a driver list with one record per built-in driver, taken from kBuiltIns, and one per
 * plug-in found by file name in the search directories; a plug-in is opened, described by its Info
 * and closed again before it is registered. updateDataTypes then copies a driver's description,
 * services and entry points into every view source of the same type id, and unbinds a source
 * without a driver. At a start openDataSources reloads each bound plug-in from the libPath and
 * libName copied into the source, resolves mode 1 globals and calls Open; closeDataSources calls
 * Close and unloads again.
 */
#include "sources/loadDataSources.h"

#include "sources/builtinDrivers.h"
#include "sources/dataType.h"
#include "sources/pxdFunctions.h"
#include "util/alloc.h"
#include "util/apiLinux.h"
#include "util/log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <elf.h>
#include <link.h>

namespace {

// A driver's entry points, in the record's order (Version and Info apart).
struct EntryPoints {
    // setEntryPoints copies each field to the record field of the same name, so a
    // value-initialized EntryPoints{} clears all thirteen.
    PXD_SOURCE_FN info;
    PXD_SOURCE_FN open;
    PXD_SOURCE_FN close;
    PXD_SOURCE_FN run;
    PXD_SOURCE_FN postRun;
    PXD_GET_FN get;
    PXD_SET_FN set;
    PXD_SOURCE_FN startView;
    PXD_START_VIEW_ALL_FN startViewAll;
    PXD_SOURCE_FN newData;
    PXD_NEW_VARIABLE_FN newVariable;
    PXD_CALLBACK_DATA_FN callbackData;
    PXD_CALLBACK_VAR_FN callbackVar;
};

// The built-in drivers in registration order; stubs exist and do nothing
// (a Set stub still makes the runtime write defaults).
const EntryPoints kBuiltIns[] = {
    {pxdAutoVarInfo, pxdAutoVarOpen, pxdAutoVarClose, pxdAutoVarRun, nullptr, pxdAutoVarGet, nullptr,
     pxdAutoVarStartView, nullptr, pxdStubSource, pxdAutoVarNewVariable, pxdStubCallbackData, pxdAutoVarCallbackVar},
    {pxdConstVarInfo, pxdStubSource, pxdStubSource, pxdStubSource, nullptr, pxdConstVarGet, nullptr, pxdStubSource,
     nullptr, pxdStubSource, pxdStubNewVariable, pxdStubCallbackData, pxdStubCallbackVar},
    {pxdShmVarInfo, pxdShmVarOpen, pxdShmVarClose, pxdStubSource, nullptr, pxdShmVarGet, pxdShmVarSet,
     pxdShmVarStartView, nullptr, pxdShmVarNewData, pxdShmVarNewVariable, pxdShmVarCallbackData, pxdStubCallbackVar},
    {pxdSocketVarInfo, pxdSocketVarOpen, pxdSocketVarClose, pxdSocketVarRun, nullptr, pxdSocketVarGet,
     pxdSocketVarSet, pxdStubSource, nullptr, pxdSocketVarNewData, pxdSocketVarNewVariable, pxdStubCallbackData,
     pxdStubCallbackVar},
    {pxdIntVarInfo, pxdStubSource, pxdStubSource, pxdStubSource, nullptr, pxdStubGet, pxdStubSet, pxdStubSource,
     nullptr, pxdStubSource, pxdStubNewVariable, pxdStubCallbackData, pxdStubCallbackVar},
    {pxdParserVarInfo, pxdParserVarOpen, pxdParserVarClose, pxdStubSource, nullptr, pxdParserVarGet, pxdStubSet,
     pxdStubSource, pxdParserVarStartViewAll, pxdStubSource, pxdStubNewVariable, pxdStubCallbackData,
     pxdStubCallbackVar},
};

// Also sizes the symbol buffers of lookUp and openDDsource, with 32 bytes to spare for the "pxd"
// prefix and the entry point's suffix.
constexpr size_t kPathLength = 255;   // longest plug-in path opened
constexpr size_t kHomeLength = 511;   // longest search directory
// A variable's name is looked up as a global with at most this many characters; resolveGlobals
// cuts a longer one.
constexpr size_t kGlobalNameLength = 127;
constexpr char kPrefix[] = "libPxd";

// Version is not among the copied fields, so unbind, bind and closeDDsource set it on their own.
void setEntryPoints(DD_DATA_TYPE_STRUCT* source, const EntryPoints& entry)
{
    source->Info = entry.info;
    source->Open = entry.open;
    source->Close = entry.close;
    source->Run = entry.run;
    source->PostRun = entry.postRun;
    source->Get = entry.get;
    source->Set = entry.set;
    source->StartView = entry.startView;
    source->StartViewAll = entry.startViewAll;
    source->NewData = entry.newData;
    source->NewVariable = entry.newVariable;
    source->CallbackData = entry.callbackData;
    source->CallbackVar = entry.callbackVar;
}

// A built-in driver's record carries the first five services, a plug-in's
// all seven.
void setServices(DD_DATA_TYPE_STRUCT* source, bool plugin)
{
    source->init = pxdInit;
    source->option = pxdOption;
    source->addVariable = pxdAddVariable;
    source->deleteAllVariables = pxdDeleteAllVariables;
    source->getAllVariables = pxdGetAllVariables;
    // A built-in record keeps getAllVariablesS and log as createDataType zero-filled them.
    if (plugin) {
        source->getAllVariablesS = pxdGetAllVariablesS;
        source->log = logMsgData;
    }
}

// Returns the first record of the id; registerDriver keeps ids unique in the list, so it is the
// only one.
DD_DATA_TYPE_STRUCT* findDriver(DD_DATA_TYPE_STRUCT* drivers, int type)
{
    for (DD_DATA_TYPE_STRUCT* driver = drivers; driver; driver = driver->next)
        if (driver->type == type)
            return driver;
    return nullptr;
}

// Appends the record unless its type id is taken; a skipped record is freed.
void registerDriver(DD_DATA_TYPE_STRUCT** drivers, DD_DATA_TYPE_STRUCT* driver)
{
    if (checkDataType(*drivers, driver->type)) {
        logMsg(PX_LOG_WARNING, "Data Type <%d> already present. skipped ...\n", driver->type);
        // The record is in no list, hence the NULL head; with freeOptions 1 its choice texts are
        // freed too, since a driver record owns them.
        delDataType(nullptr, driver, 1);
        return;
    }
    appendDataType(drivers, driver);
}

template <class Function>
Function lookUp(void* handle, const char* pattern, const char* typeName)
{
    char symbol[kPathLength + 32];
    // Example: pattern "pxd%sGet" with type name "Foo" asks for "pxdFooGet"; a symbol the plug-in
    // lacks gives NULL.
    std::snprintf(symbol, sizeof symbol, pattern, typeName);
    return reinterpret_cast<Function>(apiDllGetSymbol(handle, symbol));
}

// "libPxd<T>.so" exactly: the part from the last dot is ".so".
bool isPluginName(const char* entry)
{
    // Example: "libPxdFoo.so" passes, "libPxdFoo.so.1" fails since its last dot starts ".1", and
    // "libPxd.so" passes with an empty type name.
    const char* dot = std::strrchr(entry, '.');
    return dot && std::strcmp(dot, ".so") == 0 && std::strncmp(entry, kPrefix, sizeof kPrefix - 1) == 0;
}

void searchDirectory(DD_DATA_TYPE_STRUCT** drivers, const char* directory)
{
    void* listing = apiOpenDir(directory);
    // A directory that cannot be opened is skipped without a message.
    if (!listing)
        return;
    char entry[256];
    while (apiReadDir(listing, entry)) {
        if (!isPluginName(entry))
            continue;
        char path[kPathLength + 1];
        if (std::snprintf(path, sizeof path, "%s/%s", directory, entry) >= static_cast<int>(sizeof path)) {
            logMsg(PX_LOG_WARNING, "Data source path too long, skipped: %s/%s\n", directory, entry);
            continue;
        }
        // The type name lies between the prefix and the last dot: for "libPxdFoo.so" start points
        // at "Foo.so" and length is 3, giving "Foo". isPluginName has guaranteed both the prefix
        // and the dot, and the 256-byte entry keeps length below 256.
        char typeName[256];
        const char* start = entry + sizeof kPrefix - 1;
        const size_t length = static_cast<size_t>(std::strrchr(entry, '.') - start);
        std::memcpy(typeName, start, length);
        typeName[length] = '\0';
        // A plug-in that fails to open is logged and freed there; the search goes on with the next
        // entry.
        pxiAppendDDsource(drivers, path, typeName);
    }
    apiCloseDir(listing);
}

// A copy of the descriptors without their choices (the driver owns those).
bool copyOptions(DD_OPTION_STRUCT*& to, const DD_OPTION_STRUCT* from, int count)
{
    // The old array is freed only after the copy succeeded, so on failure `to` still holds it;
    // with no descriptors or count <= 0 the result is NULL. Choices become NULL so that freeing a
    // view source never touches the driver's texts.
    DD_OPTION_STRUCT* copy = nullptr;
    if (from && count > 0) {
        copy = static_cast<DD_OPTION_STRUCT*>(pxiDuplicate(from, sizeof(DD_OPTION_STRUCT) * static_cast<size_t>(count)));
        if (!copy)
            return false;
        for (int i = 0; i < count; ++i)
            copy[i].choice = nullptr;
    }
    std::free(to);
    to = copy;
    return true;
}

// The source's and its variables' slots, as many as the driver declares.
bool growSlots(DD_DATA_TYPE_STRUCT* source, const DD_DATA_TYPE_STRUCT* driver)
{
    // A NULL result is a failure only when slots are declared, since zero slots are NULL. The
    // source's array is stored before the variables grow, so a later failure leaves it grown
    // rather than lost, and variables already grown keep their new arrays.
    DD_PARAMETER_STRUCT* slots = pxiGrowParameters(source->para, driver->nPara);
    if (!slots && driver->nPara > 0)
        return false;
    source->para = slots;
    for (VARIABLE_STRUCT* variable = source->var; variable; variable = variable->next) {
        DD_PARAMETER_STRUCT* own = pxiGrowParameters(variable->para, driver->nVarPara);
        if (!own && driver->nVarPara > 0)
            return false;
        variable->para = own;
    }
    return true;
}

void warnMismatch(const char* what, const DD_DATA_TYPE_STRUCT* driver, int driverCount, int viewCount)
{
    logMsg(PX_LOG_WARNING, "Warning: nr of %s parameter mismatch\n", what);
    logMsg(PX_LOG_WARNING, "Data type %d %s\n", driver->type, driver->name);
    logMsg(PX_LOG_WARNING, "Library has %d parameters, view has %d parameters\n", driverCount, viewCount);
}

// A source that no driver serves: no entry points, never opened.
void unbind(DD_DATA_TYPE_STRUCT* source)
{
    // Only the entry points and Version are cleared; the services stay as they are.
    setEntryPoints(source, EntryPoints{});
    source->Version = nullptr;
    // isStatic 0 with an empty libPath makes isBound false, so openDataSources skips the source.
    source->isStatic = 0;
    source->libPath[0] = '\0';
    source->libName[0] = '\0';
}

bool isBound(const DD_DATA_TYPE_STRUCT* source)
{
    return source->isStatic || source->libPath[0] != '\0';
}

void bind(DD_DATA_TYPE_STRUCT* source, const DD_DATA_TYPE_STRUCT* driver)
{
    // A count mismatch is only warned about: the driver's counts replace the view's at the end.
    if (driver->nPara != source->nPara)
        warnMismatch("data", driver, driver->nPara, source->nPara);
    if (driver->nVarPara != source->nVarPara)
        warnMismatch("variable", driver, driver->nVarPara, source->nVarPara);
    // The allocations come before any field of the source is taken over. On failure paraOption may
    // already hold the driver's copy, and the source is renamed and unbound like one without a
    // driver.
    if (!copyOptions(source->paraOption, driver->paraOption, driver->nPara) ||
        !copyOptions(source->varParaOption, driver->varParaOption, driver->nVarPara) || !growSlots(source, driver)) {
        logMsg(PX_LOG_ERROR, "updateDataTypes: out of memory\n");
        std::snprintf(source->name, sizeof source->name, "unknown Data Source %d", source->type);
        unbind(source);
        return;
    }
    // Both records are the same struct, so the fixed buffers copy whole, terminator included.
    std::memcpy(source->name, driver->name, sizeof source->name);
    source->type = driver->type;
    std::memcpy(source->libPath, driver->libPath, sizeof source->libPath);
    std::memcpy(source->libName, driver->libName, sizeof source->libName);
    source->isStatic = driver->isStatic;
    source->init = driver->init;
    source->option = driver->option;
    source->addVariable = driver->addVariable;
    source->deleteAllVariables = driver->deleteAllVariables;
    source->getAllVariables = driver->getAllVariables;
    source->getAllVariablesS = driver->getAllVariablesS;
    source->log = driver->log;
    source->Version = driver->Version;
    // For a plug-in driver these are all NULL: its record was closed after Info and never got a
    // StartViewAll. A plug-in source gets its entry points only when openDataSources loads the
    // library again.
    setEntryPoints(source, EntryPoints{driver->Info, driver->Open, driver->Close, driver->Run, driver->PostRun,
                                       driver->Get, driver->Set, driver->StartView, driver->StartViewAll,
                                       driver->NewData, driver->NewVariable, driver->CallbackData,
                                       driver->CallbackVar});
    // The counts come last, after growSlots, so nPara and nVarPara never exceed the slots the
    // arrays hold.
    source->mode = driver->mode;
    source->nPara = driver->nPara;
    source->nVarPara = driver->nVarPara;
}

void resolveGlobals(DD_DATA_TYPE_STRUCT* source)
{
    // variable->name need not end in NUL within its buffer: strnlen bounds the read and "%.*s"
    // copies at most that much, cut to 127 characters. A name not found is logged and leaves the
    // variable with NULL and size 0; the other variables are still resolved.
    for (VARIABLE_STRUCT* variable = source->var; variable; variable = variable->next) {
        char name[kGlobalNameLength + 1];
        const size_t length = strnlen(variable->name, sizeof variable->name);
        std::snprintf(name, sizeof name, "%.*s", static_cast<int>(length), variable->name);
        size_t size = 0;
        variable->global = pxiPluginGlobal(source->handle, name, &size);
        variable->globalSize = variable->global ? size : 0;
        if (!variable->global)
            logMsg(PX_LOG_ERROR, "error global variable %s\n", name);
    }
}

} // namespace

extern "C" {

int pxiLoadStaticDataSources(DD_DATA_TYPE_STRUCT** drivers)
{
    for (const EntryPoints& entry : kBuiltIns) {
        // Ten slots, with nPara still 0. Info, called once the record is filled, sets the type and
        // name logged next. A record that cannot be allocated is left out (createDataType logs
        // it).
        DD_DATA_TYPE_STRUCT* driver = createDataType(10);
        if (!driver)
            continue;
        setServices(driver, false);
        setEntryPoints(driver, entry);
        driver->isStatic = 1;
        driver->Info(driver);
        logMsg(PX_LOG_INFO, "Plexa Static Data Source: <type=%d> %s \n", driver->type, driver->name);
        registerDriver(drivers, driver);
    }
    return 0;
}

int pxiLoadDataSources(DD_DATA_TYPE_STRUCT** drivers)
{
    const char* home = std::getenv("PLEXA_HOME");
    // Without PLEXA_HOME no plug-in is loaded at all.
    if (!home || !*home)
        return 0;
    char directory[kHomeLength + 1];
    // "bin" is searched first, and the first driver of an id wins, so a plug-in there shadows one
    // of the same id in PLEXA_HOME. A directory name that would be cut is not searched.
    if (std::snprintf(directory, sizeof directory, "%s/bin", home) < static_cast<int>(sizeof directory))
        searchDirectory(drivers, directory);
    if (std::snprintf(directory, sizeof directory, "%s", home) < static_cast<int>(sizeof directory))
        searchDirectory(drivers, directory);
    return 0;
}

int pxiAppendDDsource(DD_DATA_TYPE_STRUCT** drivers, const char* path, const char* typeName)
{
    DD_DATA_TYPE_STRUCT* driver = createDataType(10);
    if (!driver)
        return -1;
    // A NULL path gives an empty libPath, which openDDsource cannot open.
    std::snprintf(driver->libPath, sizeof driver->libPath, "%s", path ? path : "");
    std::snprintf(driver->libName, sizeof driver->libName, "%s", typeName ? typeName : "");
    driver->isStatic = 0;
    // openDDsource has already unloaded the library on each failure after loading it; delDataType
    // frees the rest.
    if (openDDsource(driver->libPath, driver->libName, driver) != 0) {
        logMsg(PX_LOG_ERROR, "error opening Dynamic Data Source %s\n", driver->libPath);
        delDataType(nullptr, driver, 1);
        return -1;
    }
    driver->Info(driver);
    logMsg(PX_LOG_INFO, "Plexa Dynamic Data Source: <type=%d version %d> <%s> <%s>\n", driver->type,
           driver->libVersion, driver->name, driver->libPath);
    // Unloaded right after Info: a driver record holds no open handle, but keeps libPath, libName
    // and libVersion for the view's sources.
    closeDDsource(driver);
    registerDriver(drivers, driver);
    return 0;
}

int openDDsource(const char* path, const char* typeName, DD_DATA_TYPE_STRUCT* source)
{
    if (!source)
        return -1;
    // A built-in record needs no loading and keeps its table entry points.
    if (source->isStatic)
        return 0;
    path = path ? path : "";
    typeName = typeName ? typeName : "";
    // A path is never cut: a shorter one would name another file.
    source->handle = strnlen(path, kPathLength + 1) <= kPathLength ? apiDllOpen(path) : nullptr;
    if (!source->handle) {
        logMsg(PX_LOG_ERROR, "error opening <%s> <%s>\n", path, typeName);
        return -1;
    }
    // Reset before the check, so a library without pxdVersion leaves 0.
    source->libVersion = 0;
    setServices(source, true);
    source->Version = reinterpret_cast<PXD_VERSION_FN>(apiDllGetSymbol(source->handle, "pxdVersion"));
    if (!source->Version) {
        logMsg(PX_LOG_ERROR, "Module <%s> No Version Information, recompile datasource !\n", path);
        closeDDsource(source);
        return -1;
    }
    source->libVersion = source->Version();
    // The version must equal PXD_VERSION exactly; any other one is unloaded.
    if (static_cast<uint32_t>(source->libVersion) != PXD_VERSION) {
        logMsg(PX_LOG_ERROR, "Module <%s> Wrong version %d, recompile datasource !\n", path, source->libVersion);
        closeDDsource(source);
        return -1;
    }
    // Info is the only entry point that must exist; every later lookup may give NULL. StartViewAll
    // is not looked up and keeps what the record held.
    source->Info = lookUp<PXD_SOURCE_FN>(source->handle, "pxd%sInfo", typeName);
    if (!source->Info) {
        char symbol[kPathLength + 32];
        std::snprintf(symbol, sizeof symbol, "pxd%sInfo", typeName);
        logMsg(PX_LOG_ERROR, "Module <%s> Function <%s> not found !\n", path, symbol);
        closeDDsource(source);
        return -1;
    }
    source->Open = lookUp<PXD_SOURCE_FN>(source->handle, "pxd%sOpen", typeName);
    source->Close = lookUp<PXD_SOURCE_FN>(source->handle, "pxd%sClose", typeName);
    source->Run = lookUp<PXD_SOURCE_FN>(source->handle, "pxd%sRun", typeName);
    source->PostRun = lookUp<PXD_SOURCE_FN>(source->handle, "pxd%sPostRun", typeName);
    source->Get = lookUp<PXD_GET_FN>(source->handle, "pxd%sGet", typeName);
    source->Set = lookUp<PXD_SET_FN>(source->handle, "pxd%sSet", typeName);
    source->StartView = lookUp<PXD_SOURCE_FN>(source->handle, "pxd%sStartView", typeName);
    source->NewData = lookUp<PXD_SOURCE_FN>(source->handle, "pxd%sNewData", typeName);
    source->NewVariable = lookUp<PXD_NEW_VARIABLE_FN>(source->handle, "pxd%sNewVariable", typeName);
    source->CallbackData = lookUp<PXD_CALLBACK_DATA_FN>(source->handle, "pxd%sCallbackData", typeName);
    source->CallbackVar = lookUp<PXD_CALLBACK_VAR_FN>(source->handle, "pxd%sCallbackVar", typeName);
    return 0;
}

int closeDDsource(DD_DATA_TYPE_STRUCT* source)
{
    if (!source || source->isStatic)
        return 0;
    // StartViewAll survives the unload; every other entry point and Version pointed into the
    // library and is cleared.
    const PXD_START_VIEW_ALL_FN startViewAll = source->StartViewAll;
    setEntryPoints(source, EntryPoints{});
    source->StartViewAll = startViewAll;
    source->Version = nullptr;
    // The globals lie in the plug-in that goes away now.
    for (VARIABLE_STRUCT* variable = source->var; variable; variable = variable->next) {
        variable->global = nullptr;
        variable->globalSize = 0;
    }
    // An unbound or never opened source has no handle, so only its fields are cleared.
    if (source->handle)
        apiDllClose(source->handle);
    source->handle = nullptr;
    return 0;
}

int updateDataTypes(DD_DATA_TYPE_STRUCT* drivers, DD_DATA_TYPE_STRUCT** sources)
{
    if (!sources)
        return 0;
    // Sources are bound in list order; one without a driver is logged and unbound but stays in the
    // list with its variables.
    for (DD_DATA_TYPE_STRUCT* source = *sources; source; source = source->next) {
        const DD_DATA_TYPE_STRUCT* driver = findDriver(drivers, source->type);
        if (driver) {
            bind(source, driver);
            continue;
        }
        logMsg(PX_LOG_WARNING, "Warning: data type %d not found. deleted !\n", source->type);
        std::snprintf(source->name, sizeof source->name, "unknown Data Source %d", source->type);
        unbind(source);
    }
    return 0;
}

int openDataSources(DD_DATA_TYPE_STRUCT* first)
{
    for (DD_DATA_TYPE_STRUCT* source = first; source; source = source->next) {
        if (!isBound(source))
            continue;
        // The result is not checked: a plug-in that does not load keeps the NULL entry points of
        // its last close or binding, so its Open is skipped below. For a built-in this returns at
        // once.
        openDDsource(source->libPath, source->libName, source);
        // Only a loaded plug-in has a handle, so built-in sources never resolve globals; they are
        // resolved before Open, so Open already finds them.
        if (source->mode == 1 && source->handle)
            resolveGlobals(source);
        if (source->Open)
            source->Open(source);
    }
    return 0;
}

int callStartView(DD_DATA_TYPE_STRUCT* first)
{
    for (DD_DATA_TYPE_STRUCT* source = first; source; source = source->next)
        if (source->StartView)
            source->StartView(source);
    // StartViewAll receives the whole list head as well as its own source.
    for (DD_DATA_TYPE_STRUCT* source = first; source; source = source->next)
        if (source->StartViewAll)
            source->StartViewAll(first, source);
    return 0;
}

int closeDataSources(DD_DATA_TYPE_STRUCT* first)
{
    for (DD_DATA_TYPE_STRUCT* source = first; source; source = source->next) {
        // Close runs before the unload, since its code lives in the plug-in.
        if (source->Close)
            source->Close(source);
        closeDDsource(source);
    }
    return 0;
}

void* pxiPluginGlobal(void* handle, const char* name, size_t* size)
{
    // *size is written only when an address is returned.
    if (!handle || !name || !size)
        return nullptr;
    void* address = apiDllGetSymbol(handle, name);
    link_map* plugin = nullptr;
    // RTLD_DI_LINKMAP gives the link map of the loaded plug-in, the reference for the owner check
    // below.
    if (!address || dlinfo(handle, RTLD_DI_LINKMAP, &plugin) != 0)
        return nullptr;
    // Defined in the plug-in itself: a name found in a library it links
    // (libc's stdout, say) is not the plug-in's to expose.
    Dl_info info{};
    link_map* owner = nullptr;
    if (!dladdr1(address, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) || owner != plugin)
        return nullptr;
    void* entry = nullptr;
    // RTLD_DL_SYMENT yields the ELF symbol entry; dli_saddr must equal the address, so the name
    // denotes the start of the symbol found.
    if (!dladdr1(address, &info, &entry, RTLD_DL_SYMENT) || !entry || info.dli_saddr != address)
        return nullptr;
    const auto* symbol = static_cast<const ElfW(Sym)*>(entry);
    // A data object with a size: code and size-less symbols take no copies.
    const unsigned kind = ELF64_ST_TYPE(symbol->st_info);
    if ((kind != STT_OBJECT && kind != STT_COMMON) || symbol->st_size == 0)
        return nullptr;
    *size = symbol->st_size;
    return address;
}

} // extern "C"
