#pragma once
// The models that the fixtures of the older revisions must load into: each
// stored field set by name from the fixture, then what the format says the
// reader makes of old records (fixed values, converted fonts, texts,
// circles, thresholds and sources). Written from the format's description,
// independent of the readers.
#include "OldViewWriter.h"

#include "elements/element.h"
#include "sources/pxdDriver.h"

namespace oldview {

// The element the reader makes of `e` in `revision` (without its name and
// id when the revision stores none: the caller adopts the defaults), NULL
// for a record the reader drops. Without a GL context no font is made, so
// old texts keep their anchor and old vector corners give the identity.
ELEMENT_STRUCT* expectedElement(const Element& e, int revision);
// The action the reader makes of `a`.
ACTION_STRUCT* expectedAction(const Action& a, int revision);
// The sources of a data block of 1.11 on (old kinds are checked by their own table).
DD_DATA_TYPE_STRUCT* expectedSource(const Source& s, int revision);

} // namespace oldview
