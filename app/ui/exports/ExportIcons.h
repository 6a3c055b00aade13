#pragma once
// Icons of the export wizards, compiled in as XPM text.

namespace QARN {
namespace ExportIcons {

// 24 x 24 open folder of the path pages' directory button.
extern const char* const fileOpenXpm[];

} // namespace ExportIcons
} // namespace QARN
