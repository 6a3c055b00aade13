#pragma once
#include <locale>
#include <string>

namespace testlocale {

// Switches the whole process (C and C++ locales) to German number formats,
// which print 0.5 as "0,5", for as long as it lives; then both locales are
// put back as they were, so that the cases after it print numbers as usual.
// The locale is compiled into `scratchDir` when the system has none
// installed.
class CommaLocale {
public:
    explicit CommaLocale(const std::string& scratchDir);
    ~CommaLocale();
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    // False when the locale could not be set up.
    bool active() const { return mActive; }

private:
    std::string mPreviousC;
    std::locale mPreviousGlobal;
    bool mActive = false;
};

} // namespace testlocale
