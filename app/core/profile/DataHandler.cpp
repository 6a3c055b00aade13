/*
 * Keeps one lazily created DataHandler in a function-local slot and fills its resource, data, user
 * data and profile paths when it is constructed. The resource path lies beside the executable's
 * directory; the other three all point at QARN/data under HOME, which is created when missing, and
 * stay empty without HOME.
 */
#include "DataHandler.h"

#include "FileSystem/Directory.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

using ZOLT::FileSystem::Directory;

std::unique_ptr<DataHandler>& DataHandler::slot()
{
    static std::unique_ptr<DataHandler> handler;
    return handler;
}

DataHandler& DataHandler::instance()
{
    std::unique_ptr<DataHandler>& handler = slot();
    if (!handler)
        handler.reset(new DataHandler());
    return *handler;
}

// The next instance() builds a new handler, which reads HOME again.
void DataHandler::resetForTests()
{
    slot().reset();
}

DataHandler::DataHandler()
{
    init();
}

void DataHandler::init()
{
    // Relative to the executable's directory, so it does not depend on the working directory.
    mResourcePath = (QCoreApplication::applicationDirPath() + QStringLiteral("/../resources/")).toUtf8().toStdString();

    const char* home = std::getenv("HOME");
    if (home && *home) {
        printf("HOME: <%s>\n", home);
        mDataPath = std::string(home) + "/QARN/data/";
        mUserDataPath = mDataPath;
        mProfilePath = mDataPath;

        if (!Directory::exists(mDataPath)) {
            Directory::createDirectoryRecursive(mDataPath);
            printf("DataPath created <%s>\n", mDataPath.c_str());
        }
        // The same path as mDataPath, so after the block above this check finds it in place.
        if (!Directory::exists(mUserDataPath)) {
            Directory::createDirectoryRecursive(mUserDataPath);
            printf("UserDataPath created <%s>\n", mUserDataPath.c_str());
        }
    } else {
        // Without a home directory there is no safe place for the data: an
        // empty path would turn "/QARN.ini" into a file in the root.
        printf("DataHandler::init HOME is not set: no data directory, settings and profile cannot be stored\n");
    }

    // Printed whether or not HOME was set; without it the three data paths print empty.
    printf("Data Path      : <%s>\n", mDataPath.c_str());
    printf("User Data Path : <%s>\n", mUserDataPath.c_str());
    printf("Resource Path  : <%s>\n", mResourcePath.c_str());
    printf("Profile Path  : <%s>\n", mProfilePath.c_str());
}
