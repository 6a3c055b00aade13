#pragma once
// The reader families of the revisions before 3.03: what their layouts
// store differently from today's, read through the shared record frame
// (files/readerFamily.h).
#include "files/readerFamily.h"

namespace viewfile {

extern const Family kFamily100;
extern const Family kFamily101;
extern const Family kFamily102; // 1.02 to 1.06
extern const Family kFamily107; // 1.07 to 1.10
extern const Family kFamily111; // 1.11 and 1.12
extern const Family kFamily113; // 1.13 to 1.16 and 2.00
extern const Family kFamily201;
extern const Family kFamily202;
extern const Family kFamily203;
extern const Family kFamily204; // 2.04 and 3.00
extern const Family kFamily301;
extern const Family kFamily302;

// The data block of 1.00 to 1.10: old fixed source kinds converted.
void dataOldKinds(Cursor& in, SourceTail& sources, int revision);

} // namespace viewfile
