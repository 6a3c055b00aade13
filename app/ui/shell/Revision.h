#pragma once
#include <string>

namespace QARN {

// The program's name and version, and the banner printed at start-up.
// Everything here works before the application object exists.
class Revision
{
public:
    static std::string getName();
    static std::string getRevisionString();  // "QARN 2.1.2"
    static std::string getRevisionNumber();  // "2.1.2"
    static std::string compileTime();        // as the compiler reports date and time
    static void printHeader();

private:
    static const int mMajor = 2;
    static const int mMinor = 1;
    static const int mRelease = 2;
};

} // namespace QARN
