#pragma once
// Fixtures of the older view file revisions for the tests and the fuzzing
// seeds: every stored field of a block gets a value of its own, so a field
// read into the wrong place or from the wrong offset shows.
#include "OldViewWriter.h"

namespace oldview {

// The fields of an element of `code` as `revision` stores them, each with
// its own value (texts, fonts, pixels and points made valid).
Fields sampleFields(int code, int revision);
// An action with its own value in every field the revision stores and two
// thresholds in each group (the blink group's values 1 and 0).
Action sampleAction(int revision, int seed = 0);
// One element of every type code 0 to 14 (10 an old vector text, 9 a
// record without a type), a group with two members, each element with an
// action, and a data block (old kinds before 1.11).
View sampleView(int revision);

} // namespace oldview
