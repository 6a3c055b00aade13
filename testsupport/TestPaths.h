#pragma once
#include <string>

namespace testpaths {

// Folders handed to every test by CTest (see cmake/QarnTesting.cmake).
std::string sourceDir();
std::string binaryDir();

} // namespace testpaths
