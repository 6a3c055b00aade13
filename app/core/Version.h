#pragma once

namespace QARN {

// Program version as shown by the revision banner and the about dialog.
const char* versionString();

} // namespace QARN
