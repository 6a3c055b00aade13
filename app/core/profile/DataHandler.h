#pragma once
#include <memory>
#include <string>

// Where the program reads and writes: the data directory in the user's home
// (settings, current project, map tiles, terrain), the user-data and profile
// directories (the same place) and the resource directory beside the
// executable. Resolved once, at the first instance() call, which must come
// after the application object exists.
class DataHandler {
public:
    static DataHandler& instance();

    std::string dataPath() const { return mDataPath; }
    std::string userDataPath() const { return mUserDataPath; }
    std::string resourcePath() const { return mResourcePath; }
    std::string profilePath() const { return mProfilePath; }

    // False when HOME was not set: the data paths are then empty and must not
    // be used (appending a file name would point into the file-system root).
    bool hasDataPath() const { return !mDataPath.empty(); }

    // Tests only: forgets the resolved paths, so that the next instance()
    // resolves them again from the HOME of that moment, as a new process
    // would. Test programs run many cases in one process; the program itself
    // resolves once and never calls this.
    static void resetForTests();

private:
    DataHandler();
    DataHandler(const DataHandler&) = delete;
    DataHandler& operator=(const DataHandler&) = delete;
    void init();
    // Empty until the first instance() call and after resetForTests().
    static std::unique_ptr<DataHandler>& slot();

    std::string mDataPath;
    std::string mUserDataPath;
    std::string mResourcePath;
    std::string mProfilePath;
};
