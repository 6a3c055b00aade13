/*
 * Checks the release functions: the release number, the short text, a one-line banner of at most
 * 127 characters that contains the short text, and the build-time text.
 */
#include "view/rev.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(Release, NumberAndTexts)
{
    EXPECT_EQ(PGet_releasenr(), 304);
    EXPECT_STREQ(PGet_releaseshort(), "3.4.1");
    const std::string banner = PGet_release();
    EXPECT_NE(banner.find("3.4.1"), std::string::npos) << banner;
    EXPECT_NE(banner.find("2024"), std::string::npos) << banner;
    EXPECT_LE(banner.size(), 127u);
    EXPECT_EQ(banner.find('\n'), std::string::npos) << "one line";
    EXPECT_STREQ(get_ctime(), "Feb 27 2025 16:40:00");
}

TEST(Release, TextsShareOneBuffer)
{
    // The banner and the short text come back in one buffer, so the later call overwrites what the
    // earlier pointer shows.
    const char* banner = PGet_release();
    const char* shortText = PGet_releaseshort();
    EXPECT_EQ(banner, shortText);
    EXPECT_STREQ(banner, "3.4.1");
    EXPECT_NE(static_cast<const void*>(get_ctime()), static_cast<const void*>(banner));
}
