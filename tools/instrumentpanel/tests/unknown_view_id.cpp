// Must not compile: a gauge naming a view id that the sample parameter
// table does not hold (see the test instrument_panel_unknown_view_id).
#include "PanelTable.h"

constexpr instrumentpanel::PanelGauge kUnknown{instrumentpanel::sampleRow("NoSuchViewId"), "UNKNOWN", 0.0, 1.0,
                                               instrumentpanel::GaugeStyle::Arc, true};
