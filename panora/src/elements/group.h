#pragma once
// The group element (code 8): no type record. Its members are the
// element's `children` (owned; their positions relative to the group's
// centre), its box the union of theirs, its attribute block what they
// inherit while drawn; every edit of the group is applied to each member.
#include "elements/element.h"
