#pragma once
// The instrument panel of the data window's instrument page, built from the
// gauge table (PanelTable.h) over the sample parameter table.
//
// Data: one internal source whose variables the page writes: per view id of
// the sample table a float64 value and an int32 "<id>_STATE" (0 OK,
// 1 WARNING, 2 LIMIT), then the int32 "VARIANT" and "UNIT" (0 metric,
// 1 imperial); every default "0".
//
// Content, on a page of kViewWidth x kViewHeight units: a full-size
// background rectangle, then per gauge a group with its dial, the arc or
// needle that the value moves, the value text, the unit and the label, and
// a group showing the variant.
#include "PanelModel.h"

#include <string>

namespace instrumentpanel {

inline constexpr float kViewWidth = 1800.0f;
inline constexpr float kViewHeight = 660.0f;
inline constexpr float kCellWidth = 200.0f;
inline constexpr float kCellHeight = 220.0f;

inline constexpr const char* kVariantVariable = "VARIANT";
inline constexpr const char* kUnitVariable = "UNIT";

// The state variable of a view id.
std::string stateVariable(const char* viewId);
// A text of the sample table as the panel shows it: ASCII only, the
// degree sign written "deg ". Throws std::invalid_argument for any other
// byte outside ASCII.
std::string panelText(const char* utf8);

// Builds the whole panel into an empty `panel`; throws std::bad_alloc when
// the runtime cannot allocate a record.
void buildPanel(Panel& panel);

} // namespace instrumentpanel
