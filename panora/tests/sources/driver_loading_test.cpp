// Drivers and plug-ins: the built-in drivers' records, the discovery of
// plug-ins below PLEXA_HOME (and nowhere else), the broken ones left out
// with their reasons, the call order at load, start and stop, sources
// without a driver, and mode 1 sources whose variables mirror plug-in
// globals. The test host's apiDllOpen records every plug-in the runtime
// opens: the runtime's own calls reach the host's definition.
#include "SourceTestSupport.h"

#include "ModelTestSupport.h"
#include "PanoraTestHost.h"
#include "TestTempDir.h"
#include "sources/dataType.h"
#include "sources/loadDataSources.h"
#include "util/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <link.h>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using sourcetest::View;

namespace {

class PluginFolders : public testing::Test
{
protected:
    void SetUp() override
    {
        // Info level for the test so the loader's lines the tests search for reach the log;
        // TearDown puts the level back to error.
        setLogLevel(PX_LOG_INFO);
        // Drains what earlier tests left in the log, so each later takeLog holds only this test's
        // lines.
        modeltest::takeLog();
        testhost::forgetOpenedLibraries();
        // A test only searches plug-ins after it calls useHome, and
        // WithoutPlexaHomeNoFolderIsSearched relies on the variable being unset here.
        unsetenv("PLEXA_HOME");
        m_previousFolder = fs::current_path();
        // Running inside work means a plug-in placed there would be found if the current folder
        // were searched, which the tests show it is not.
        fs::current_path(work.path());
        // Only bin is created; the home root itself can also hold plug-ins, as
        // PluginsAreFoundOnlyBelowPlexaHome shows.
        fs::create_directory(home.path() / "bin");
    }
    void TearDown() override
    {
        fs::current_path(m_previousFolder);
        unsetenv("PLEXA_HOME");
        setLogLevel(PX_LOG_ERROR);
    }

    // Copies a built plug-in, whose path comes from a build define, under a chosen file name; the
    // loader goes by that name and folder, so one built file can act as several plug-ins or
    // decoys.
    static void place(const char* built, const fs::path& to) { fs::copy_file(built, to, fs::copy_options::overwrite_existing); }
    // The last argument 1 replaces any value set earlier in the same test.
    void useHome(const fs::path& folder) { setenv("PLEXA_HOME", folder.c_str(), 1); }
    fs::path bin() const { return home.path() / "bin"; }

    // Walks the next links into a vector in list order, so index i is the i-th driver; a null list
    // gives an empty vector.
    static std::vector<DD_DATA_TYPE_STRUCT*> records(DD_DATA_TYPE_STRUCT* list)
    {
        std::vector<DD_DATA_TYPE_STRUCT*> all;
        for (; list; list = list->next)
            all.push_back(list);
        return all;
    }
    static void deleteAll(DD_DATA_TYPE_STRUCT** list)
    {
        // Frees the whole list the loader built, so no driver records outlive the test.
        delDataTypeAll(list, 1);
    }
    // The log lines that begin with the prefix.
    static std::vector<std::string> linesWith(const std::string& log, const std::string& prefix)
    {
        std::vector<std::string> lines;
        std::istringstream in(log);
        // rfind from position 0 can only match at the start, so this keeps lines that begin with
        // the prefix; an empty prefix would keep every line.
        for (std::string line; std::getline(in, line);)
            if (line.rfind(prefix, 0) == 0)
                lines.push_back(line);
        return lines;
    }

    // Two separate temp folders: home plays the PLEXA_HOME folder and work the current folder.
    testfs::TempDir home{"pxd_home"};
    testfs::TempDir work{"pxd_work"};

private:
    // The current folder before the test; TearDown returns there so later tests are not left
    // inside a removed temp folder.
    fs::path m_previousFolder;
};

// Which entry points a record has: O Open, C Close, R Run, P PostRun, G Get,
// S Set, V StartView, A StartViewAll, D NewData, N NewVariable,
// B CallbackData, W CallbackVar.
std::string entryPoints(const DD_DATA_TYPE_STRUCT* d)
{
    std::string present;
    // Letters come out in this fixed order, so a record with only Open, Close and Run gives "OCR"
    // and one with no entry points gives "".
    const std::pair<char, bool> points[] = {
        {'O', d->Open != nullptr},      {'C', d->Close != nullptr},       {'R', d->Run != nullptr},
        {'P', d->PostRun != nullptr},   {'G', d->Get != nullptr},         {'S', d->Set != nullptr},
        {'V', d->StartView != nullptr}, {'A', d->StartViewAll != nullptr}, {'D', d->NewData != nullptr},
        {'N', d->NewVariable != nullptr}, {'B', d->CallbackData != nullptr}, {'W', d->CallbackVar != nullptr}};
    for (const auto& [letter, there] : points)
        if (there)
            present += letter;
    return present;
}

} // namespace

TEST_F(PluginFolders, BuiltInDriversComeFirstWithTheirEntryPoints)
{
    struct Row {
        int type;
        const char* name;
        int nPara;
        int nVarPara;
        const char* points;
    };
    // One row per built-in in list order; only Calculator has A, and only SHM, UDP, Internal and
    // Calculator have S.
    const Row rows[] = {
        {1, "Auto Data", 0, 4, "OCRGVDNBW"},        {2, "Constant Data", 0, 1, "OCRGVDNBW"},
        {3, "SHM DATA", 4, 1, "OCRGSVDNBW"},        {4, "UDP Socket Data", 3, 1, "OCRGSVDNBW"},
        {5, "Internal Data", 0, 0, "OCRGSVDNBW"},   {6, "Calculator", 0, 2, "OCRGSVADNBW"},
    };
    DD_DATA_TYPE_STRUCT* drivers = nullptr;
    ASSERT_EQ(pxiLoadStaticDataSources(&drivers), 0);
    const std::vector<DD_DATA_TYPE_STRUCT*> all = records(drivers);
    ASSERT_EQ(all.size(), 6u);
    // Taken after loading so the log holds each driver's announcement line.
    const std::string log = modeltest::takeLog();
    for (size_t i = 0; i < all.size(); ++i) {
        const Row& row = rows[i];
        const DD_DATA_TYPE_STRUCT* d = all[i];
        EXPECT_EQ(d->type, row.type);
        EXPECT_STREQ(d->name, row.name);
        EXPECT_EQ(d->nPara, row.nPara) << row.name;
        EXPECT_EQ(d->nVarPara, row.nVarPara) << row.name;
        EXPECT_EQ(entryPoints(d), row.points) << row.name;
        EXPECT_NE(d->Info, nullptr);
        EXPECT_EQ(d->Version, nullptr);
        EXPECT_EQ(d->isStatic, 1);
        EXPECT_EQ(d->mode, 0);
        EXPECT_STREQ(d->libPath, "");
        EXPECT_STREQ(d->libName, "");
        EXPECT_NE(d->getAllVariables, nullptr) << "the first five services";
        EXPECT_EQ(d->getAllVariablesS, nullptr);
        EXPECT_EQ(d->log, nullptr);
        // For the SHM row this is "Plexa Static Data Source: <type=3> SHM DATA \n", trailing space
        // included.
        const std::string line = "Plexa Static Data Source: <type=" + std::to_string(row.type) + "> " + row.name + " \n";
        EXPECT_NE(log.find(line), std::string::npos) << line;
    }
    // Spot checks of the option tables: Auto Data's first variable parameter has 12 choices, the
    // last one at index 11.
    EXPECT_EQ(all[0]->varParaOption[0].nChoice, 12);
    EXPECT_STREQ(all[0]->varParaOption[0].choice[11], "TIME");
    EXPECT_STREQ(all[0]->varParaOption[1].choice[9], "10.0 Hz");
    EXPECT_STREQ(all[2]->paraOption[0].name, "SHM KEY (Hex)");
    EXPECT_EQ(all[2]->paraOption[3].kind, PX_OPTION_BUTTON);
    EXPECT_STREQ(all[2]->paraOption[3].choice[0], "Load");
    EXPECT_STREQ(all[3]->paraOption[2].choice[1], "Little Endian");
    EXPECT_EQ(all[5]->varParaOption[0].kind, PX_OPTION_LONGTEXT);
    EXPECT_STREQ(all[5]->varParaOption[0].name, "  Y =");
    EXPECT_STREQ(all[5]->varParaOption[1].name, "OUTPUT");
    deleteAll(&drivers);
}

TEST_F(PluginFolders, PluginsAreFoundOnlyBelowPlexaHome)
{
    place(PANORA_PLUGIN_COUNTING, bin() / "libPxdCounting.so");
    place(PANORA_PLUGIN_GLOBALS, bin() / "libPxdGlobals.so");
    place(PANORA_PLUGIN_OLD, bin() / "libPxdOld.so");
    place(PANORA_PLUGIN_NO_INFO, bin() / "libPxdNoInfo.so");
    place(PANORA_PLUGIN_NO_VERSION, bin() / "libPxdNoVersion.so");
    place(PANORA_PLUGIN_TWIN, bin() / "libPxdTwin.so");
    // Each decoy breaks the libPxd<name>.so pattern by an extra suffix, the letter case or the
    // missing lib prefix; none of them shows up among the opened libraries.
    for (const char* decoy : {"libPxdFoo.so.1", "libpxdFoo.so", "libPxdFoo.sox", "PxdFoo.so", "libPxdFoo.so.bak"})
        place(PANORA_PLUGIN_COUNTING, bin() / decoy);
    // libPxd.so matches with an empty name between prefix and suffix; it becomes the type 104
    // plug-in with libName "".
    place(PANORA_PLUGIN_UNNAMED, home.path() / "libPxd.so");
    // Opened as well, but its type 101 is already taken by the copy in bin, giving the "Data Type
    // <101> already present" line.
    place(PANORA_PLUGIN_COUNTING, home.path() / "libPxdCounting.so");
    // Plug-ins are code: one in the working folder is never taken.
    place(PANORA_PLUGIN_COUNTING, work.path() / "libPxdCounting.so");
    // A well-formed name that still must not be opened, because it lies in the working folder.
    place(PANORA_PLUGIN_GLOBALS, work.path() / "libPxdHere.so");
    useHome(home.path());

    DD_DATA_TYPE_STRUCT* drivers = nullptr;
    // Built-ins go in first, so a plug-in that claims type 3 meets "already present" and is
    // skipped.
    pxiLoadStaticDataSources(&drivers);
    ASSERT_EQ(pxiLoadDataSources(&drivers), 0);

    // Sorted because only the set of opened files is checked, not the order; broken plug-ins count
    // too, since they are opened before being judged.
    std::vector<std::string> opened = testhost::openedLibraries();
    std::sort(opened.begin(), opened.end());
    std::vector<std::string> expected = {
        (bin() / "libPxdCounting.so").string(), (bin() / "libPxdGlobals.so").string(),
        (bin() / "libPxdOld.so").string(),      (bin() / "libPxdNoInfo.so").string(),
        (bin() / "libPxdNoVersion.so").string(), (bin() / "libPxdTwin.so").string(),
        (home.path() / "libPxd.so").string(),   (home.path() / "libPxdCounting.so").string()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(opened, expected);

    const std::vector<DD_DATA_TYPE_STRUCT*> all = records(drivers);
    std::vector<int> types;
    for (const DD_DATA_TYPE_STRUCT* d : all)
        types.push_back(d->type);
    // Eight files are opened; the three broken ones and the two whose types 3 and 101 already
    // exist drop out, leaving 101, 102 and 104.
    ASSERT_EQ(types.size(), 9u) << "six built-in drivers and three plug-ins";
    EXPECT_EQ(std::vector<int>(types.begin(), types.begin() + 6), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // Only the plug-in part is sorted: the built-ins must keep their positions 1 to 6, while the
    // plug-ins' order is left open.
    std::sort(types.begin() + 6, types.end());
    EXPECT_EQ(std::vector<int>(types.begin() + 6, types.end()), (std::vector<int>{101, 102, 104}));
    EXPECT_STREQ(all[2]->name, "SHM DATA") << "a plug-in never replaces a built-in driver";

    const std::string log = modeltest::takeLog();
    // One line per reason a plug-in is left out; libPxdOld.so gives both the version complaint and
    // the general opening error.
    const std::string messages[] = {
        "Module <" + (bin() / "libPxdOld.so").string() + "> Wrong version 323, recompile datasource !\n",
        "Module <" + (bin() / "libPxdNoInfo.so").string() + "> Function <pxdNoInfoInfo> not found !\n",
        "Module <" + (bin() / "libPxdNoVersion.so").string() + "> No Version Information, recompile datasource !\n",
        "error opening Dynamic Data Source " + (bin() / "libPxdOld.so").string() + "\n",
        "Data Type <3> already present. skipped ...\n",
        "Data Type <101> already present. skipped ...\n",
        "Plexa Dynamic Data Source: <type=104 version 324> <Variant Data> <" + (home.path() / "libPxd.so").string() + ">\n",
    };
    for (const std::string& message : messages)
        EXPECT_NE(log.find(message), std::string::npos) << message << "\nin\n" << log;

    for (const DD_DATA_TYPE_STRUCT* d : all) {
        if (d->type == 101) {
            EXPECT_STREQ(d->name, "Counting Data");
            // The bin copy is kept rather than the one in the home root, so bin is searched first.
            EXPECT_EQ(d->libPath, (bin() / "libPxdCounting.so").string()) << "the first folder wins";
            EXPECT_STREQ(d->libName, "Counting");
            // 0x144 is 324, the version the accepted type 104 plug-in reports in its log line; the
            // rejected libPxdOld.so reports 323.
            EXPECT_EQ(d->libVersion, 0x144);
            EXPECT_EQ(d->isStatic, 0);
            // With no handle and no entry points after loading, entry points are bound only when a
            // view starts, as CallOrderAtLoadStartAndStop shows.
            EXPECT_EQ(d->handle, nullptr) << "unloaded again after describing itself";
            EXPECT_EQ(entryPoints(d), "");
            EXPECT_EQ(d->Info, nullptr);
            EXPECT_EQ(d->nPara, 12);
            // The parameter array has at least as many slots as the 12 the driver declares.
            EXPECT_GE(pxiParameterCount(d->para), 12);
            EXPECT_EQ(d->nVarPara, 2);
            EXPECT_EQ(d->paraOption[1].flags, 5);
            EXPECT_STREQ(d->paraOption[1].choice[1], "fast");
            EXPECT_STREQ(d->paraOption[2].choice[0], "Reset now");
            EXPECT_EQ(d->paraOption[4].nChoice, 0);
            EXPECT_NE(d->log, nullptr);
            EXPECT_NE(d->getAllVariablesS, nullptr);
        }
        if (d->type == 104) {
            EXPECT_STREQ(d->libName, "") << "libPxd.so has the empty type name";
        }
        if (d->type == 102) {
            EXPECT_EQ(d->mode, 1);
        }
    }
    deleteAll(&drivers);
}

TEST_F(PluginFolders, WithoutPlexaHomeNoFolderIsSearched)
{
    place(PANORA_PLUGIN_COUNTING, work.path() / "libPxdCounting.so");
    // The first pass, with null, leaves the variable unset from SetUp; the second sets it to the
    // empty string. In both, the valid plug-in in the working folder stays unopened and the list
    // stays null.
    for (const char* value : {static_cast<const char*>(nullptr), ""}) {
        if (value)
            setenv("PLEXA_HOME", value, 1);
        DD_DATA_TYPE_STRUCT* drivers = nullptr;
        // Built-ins are not loaded here, so a null list means no plug-in was added either.
        EXPECT_EQ(pxiLoadDataSources(&drivers), 0);
        EXPECT_EQ(drivers, nullptr);
        EXPECT_TRUE(testhost::openedLibraries().empty());
    }
}

// The path of a plug-in is at most 255 characters; a longer one is skipped,
// never cut down to a name that may be another file.
TEST_F(PluginFolders, PathsThatDoNotFitAreSkippedNotCut)
{
    // 22 characters that follow the home folder in the plug-in's path.
    const std::string tail = "/bin/libPxdCounting.so";
    // 255 is the longest path that is taken; 256 is one over.
    for (const size_t length : {size_t(255), size_t(256)}) {
        testhost::forgetOpenedLibraries();
        modeltest::takeLog();
        // A home folder whose plug-in path has exactly `length` characters.
        fs::path folder = work.path() / std::to_string(length);
        // Appends 'd' components of up to 100 characters, the minus one leaving room for the
        // separator /= adds, so the last step lands exactly on length minus the tail.
        while (folder.string().size() + tail.size() < length)
            folder /= std::string(std::min<size_t>(100, length - tail.size() - folder.string().size() - 1), 'd');
        ASSERT_EQ(folder.string().size() + tail.size(), length);
        fs::create_directories(folder / "bin");
        place(PANORA_PLUGIN_COUNTING, folder / "bin" / "libPxdCounting.so");
        useHome(folder);

        DD_DATA_TYPE_STRUCT* drivers = nullptr;
        pxiLoadDataSources(&drivers);
        // Only the 255 path is opened and yields a driver; the 256 one is neither opened nor added
        // and logs the skip message.
        const bool taken = length <= 255;
        EXPECT_EQ(testhost::openedLibraries().size(), taken ? 1u : 0u) << length;
        EXPECT_EQ(drivers != nullptr, taken) << length;
        if (!taken) {
            EXPECT_NE(modeltest::takeLog().find("Data source path too long, skipped"), std::string::npos);
        }
        deleteAll(&drivers);
    }
}

TEST_F(PluginFolders, CallOrderAtLoadStartAndStop)
{
    place(PANORA_PLUGIN_COUNTING, bin() / "libPxdCounting.so");
    useHome(home.path());
    View view;
    // As a view file stores it: two source parameters, two per variable.
    DD_DATA_TYPE_STRUCT* source = view.addSource(101, 2);
    source->nVarPara = 2;
    // Open logs its first parameter, so this text shows up as "Counting Open host-a".
    sourcetest::setText(source->para, 0, "host-a");
    view.addVariable(source, "a", PX_VALUE_DOUBLE);
    // The default "4" reaches the driver through Set at start; the mouse action below makes b a
    // written variable.
    VARIABLE_STRUCT* b = view.addVariable(source, "b", PX_VALUE_DOUBLE, {}, "4");
    view.addAction(view.addElement(ELEMENT_RECT), ACTION_MOUSE, "b");

    // Load calls the plug-in only for Info, then unloads it; the source grows to 12 parameters
    // while keeping the ones it had.
    view.load();
    std::string log = modeltest::takeLog();
    EXPECT_EQ(linesWith(log, "Counting"), std::vector<std::string>{"Counting Info"});
    EXPECT_EQ(linesWith(log, "Library has"), std::vector<std::string>{"Library has 12 parameters, view has 2 parameters"});
    EXPECT_NE(log.find("Warning: nr of data parameter mismatch\nData type 101 Counting Data\n"), std::string::npos);
    EXPECT_EQ(source->nPara, 12);
    EXPECT_GE(pxiParameterCount(source->para), 12) << "as many slots as the driver declares";
    EXPECT_STREQ(source->para[0].text, "host-a") << "the source keeps its values";
    EXPECT_EQ(source->handle, nullptr);
    EXPECT_EQ(b->readWrite, 1);

    // Two starts show that a start after stop loads the plug-in again and repeats the same
    // sequence.
    for (int run = 0; run < 2; ++run) {
        testhost::forgetOpenedLibraries();
        view.start();
        EXPECT_EQ(testhost::openedLibraries(), std::vector<std::string>{(bin() / "libPxdCounting.so").string()});
        // The plug-in's Open writes this into the last of the 12 slots, a slot that only exists
        // because load grew the array.
        EXPECT_STREQ(source->para[11].text, "opened");
        view.cycle();
        sourcetest::putValue(b, 9.0);
        view.cycle();
        view.stop();
        EXPECT_EQ(source->handle, nullptr);
        EXPECT_EQ(entryPoints(source), "");
        log = modeltest::takeLog();
        // a gets only Get, because the view never writes it; b gets Set in every cycle, with
        // changed=1 only at start and after the host's write.
        const std::vector<std::string> expected = {
            // start: Open, StartView, the default through Set, PostRun
            "Counting Open host-a", "Counting StartView", "Counting Set b 4 changed=1", "Counting PostRun",
            // a cycle: Run, Get of a, Set and Get of b, PostRun
            "Counting Run", "Counting Get a", "Counting Set b 4 changed=0", "Counting Get b", "Counting PostRun",
            // the host wrote b
            "Counting Run", "Counting Get a", "Counting Set b 9 changed=1", "Counting Get b", "Counting PostRun",
            "Counting Close"};
        EXPECT_EQ(linesWith(log, "Counting"), expected) << "start " << run;
    }
}

TEST_F(PluginFolders, SourceWithoutDriverStaysUnbound)
{
    useHome(home.path());
    View view;
    // Type 99 has no driver, built-in or plug-in, so load renames the source and leaves it without
    // entry points.
    DD_DATA_TYPE_STRUCT* source = view.addSource(99);
    VARIABLE_STRUCT* variable = view.addVariable(source, "orphan", PX_VALUE_INT32, {}, "5");
    view.load();
    EXPECT_NE(modeltest::takeLog().find("Warning: data type 99 not found. deleted !\n"), std::string::npos);
    EXPECT_STREQ(source->name, "unknown Data Source 99");
    EXPECT_EQ(entryPoints(source), "");
    view.start();
    view.cycle();
    sourcetest::putValue(variable, int32_t{77});
    view.cycle(3);
    // With no driver to overwrite it, a value written by the host survives three cycles; the
    // default is not checked.
    EXPECT_EQ(sourcetest::valueOf<int32_t>(variable), 77) << "its variables keep what they are given";
    view.stop();
    // Nothing is opened for the unbound source during start, cycles or stop.
    EXPECT_TRUE(testhost::openedLibraries().empty());
}

TEST_F(PluginFolders, Mode1VariablesMirrorTheirPluginGlobals)
{
    place(PANORA_PLUGIN_GLOBALS, bin() / "libPxdGlobals.so");
    useHome(home.path());
    View view;
    DD_DATA_TYPE_STRUCT* source = view.addSource(102);
    VARIABLE_STRUCT* speed = view.addVariable(source, "speed", PX_VALUE_DOUBLE);
    VARIABLE_STRUCT* big = view.addVariable(source, "big", PX_VALUE_INT64);
    VARIABLE_STRUCT* label = view.addVariable(source, "label", PX_VALUE_STRING);
    VARIABLE_STRUCT* tag = view.addVariable(source, "tag", PX_VALUE_STRING);
    VARIABLE_STRUCT* narrow = view.addVariable(source, "narrow", PX_VALUE_INT64);
    // Names found only in a library the plug-in links, or naming its code.
    VARIABLE_STRUCT* foreign = view.addVariable(source, "stdout", PX_VALUE_STRING);
    VARIABLE_STRUCT* code = view.addVariable(source, "pxdVersion", PX_VALUE_INT32);
    VARIABLE_STRUCT* missing = view.addVariable(source, "missing", PX_VALUE_INT32);
    ELEMENT_STRUCT* knob = view.addElement(ELEMENT_RECT);
    // Each of these is written by the view, while label and missing are only read.
    for (const char* name : {"speed", "big", "tag", "narrow", "stdout", "pxdVersion"})
        view.addAction(knob, ACTION_MOUSE, name);

    view.load();
    EXPECT_EQ(source->mode, 1);
    view.start();
    const std::string log = modeltest::takeLog();
    for (const char* name : {"stdout", "pxdVersion", "missing"})
        EXPECT_NE(log.find(std::string("error global variable ") + name + "\n"), std::string::npos) << name;
    EXPECT_NE(log.find("Globals Open"), std::string::npos);
    EXPECT_EQ(foreign->global, nullptr);
    EXPECT_EQ(code->global, nullptr);
    EXPECT_EQ(missing->global, nullptr);
    ASSERT_NE(speed->global, nullptr);

    view.cycle();
    // After one cycle each variable holds its plug-in global's starting value.
    EXPECT_EQ(sourcetest::valueOf<double>(speed), 12.5);
    EXPECT_EQ(sourcetest::valueOf<int64_t>(big), 0x0102030405060708LL) << "all 8 bytes";
    EXPECT_EQ(sourcetest::textOf(label), "ready");
    EXPECT_EQ(sourcetest::textOf(tag), "abc");
    // The variable is 8 bytes but the global is 4, so only 4 bytes are copied and the rest of the
    // buffer stays zero.
    EXPECT_EQ(sourcetest::valueOf<int64_t>(narrow), 7) << "4 bytes of the global, the rest of the buffer zero";

    // The plug-in as the runtime loaded it.
    void* plugin = dlopen(source->libPath, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(plugin, nullptr);
    auto* speedGlobal = static_cast<double*>(dlsym(plugin, "speed"));
    auto* bigGlobal = static_cast<int64_t*>(dlsym(plugin, "big"));
    auto* tagGlobal = static_cast<char*>(dlsym(plugin, "tag"));
    auto* narrowGlobal = static_cast<int32_t*>(dlsym(plugin, "narrow"));
    // The runtime copies as many bytes as the symbol table gives a global.
    Dl_info info;
    void* entry = nullptr;
    // RTLD_DL_SYMENT fills entry with the ELF symbol record, whose st_size is the global's size.
    ASSERT_NE(dladdr1(narrowGlobal, &info, &entry, RTLD_DL_SYMENT), 0);
    const auto* symbol = static_cast<const ElfW(Sym)*>(entry);
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->st_size, sizeof(int32_t)) << "the plug-in's globals keep their own sizes";
    *speedGlobal = 99.25;
    // A change made straight to the global reaches the variable on the next cycle.
    view.cycle();
    EXPECT_EQ(sourcetest::valueOf<double>(speed), 99.25);

    // Values the view wrote go into the globals, never past their ends.
    sourcetest::putValue(speed, 1.5);
    sourcetest::putValue(big, int64_t{-2});
    sourcetest::putText(tag, "a long text");
    // Only the first four bytes of this value reach the 4-byte global, here its low half
    // 0x22222222.
    sourcetest::putValue(narrow, int64_t{0x1111111122222222});
    sourcetest::putText(foreign, "keep");
    sourcetest::putText(label, "mine");
    view.cycle();
    EXPECT_EQ(*speedGlobal, 1.5);
    EXPECT_EQ(*bigGlobal, -2);
    // "a long text" arrives cut to "a long ", no more than the global holds.
    EXPECT_EQ(std::string(tagGlobal), "a long ");
    EXPECT_EQ(*narrowGlobal, 0x22222222);
    EXPECT_EQ(speed->dirty, 0);
    EXPECT_EQ(foreign->dirty, 0) << "cleared even though nothing could be copied";
    EXPECT_EQ(sourcetest::textOf(foreign), "keep");
    // label was written here but not marked by an action, so the next cycle copied the global's
    // "ready" over "mine".
    EXPECT_EQ(sourcetest::textOf(label), "ready") << "a variable the view does not write follows its global";
    std::fflush(stdout);

    view.cycle();
    EXPECT_EQ(sourcetest::valueOf<double>(speed), 1.5);
    view.stop();
    // Stop unloads the plug-in, and the pointers into it are cleared with it.
    EXPECT_EQ(speed->global, nullptr) << "the global went with the plug-in";
    // Releases the reference the RTLD_NOLOAD open added.
    dlclose(plugin);
}
