// Text action formats: the check and the print agree on every format, the
// longest one a view file's field holds included.
#include "actions/actionFormat.h"
#include "sources/pxdDriver.h"

#include <gtest/gtest.h>

#include <string>

// A format the check accepts is printed as it stands, whatever its length
// up to the limit; one character more is refused by both.
TEST(ActionFormat, CheckAndPrintAgreeUpToTheLimit)
{
    for (size_t length = 2; length <= PX_FORMAT_MAX_LENGTH + 40; ++length) {
        for (const int type : {PX_VALUE_DOUBLE, PX_VALUE_INT64, PX_VALUE_STRING}) {
            const char conversion = type == PX_VALUE_STRING ? 's' : (type == PX_VALUE_INT64 ? 'd' : 'f');
            const std::string format = std::string(length - 2, 'a') + '%' + conversion;
            const int kind = pxiCheckFormat(format.c_str(), format.size() + 1, type, nullptr);
            EXPECT_EQ(kind == PX_FORMAT_BAD, length > PX_FORMAT_MAX_LENGTH) << length << " " << type;
            char out[512];
            const int result =
                pxiFormatValue(out, sizeof out, format.c_str(), format.size() + 1, type, 7.0, "seven");
            EXPECT_EQ(result, kind == PX_FORMAT_BAD ? 1 : 0) << length << " " << type;
            if (result == 0) {
                const std::string value = type == PX_VALUE_STRING ? "seven" : (type == PX_VALUE_INT64 ? "7" : "7.000000");
                EXPECT_EQ(out, std::string(length - 2, 'a') + value) << length << " " << type;
            }
        }
    }
}
