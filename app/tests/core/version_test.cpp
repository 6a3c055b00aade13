/*
 * Checks that the version string contains exactly two dots.
 */
#include "Version.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string>

TEST(Version, IsDottedTriple)
{
    std::string v = QARN::versionString();
    EXPECT_EQ(std::count(v.begin(), v.end(), '.'), 2);
}
