#pragma once
// The group element (code 8): no type record. Its members are the
// element's `children` (owned; their positions relative to the group's
// centre), its box the union of theirs, its attribute block what they
// inherit while drawn; every edit of the group is applied to each member.
#include "elements/element.h"

extern "C" {

// Resets the set flags, visible and text as every SetAttr does, copies no
// style and makes the stroke and fill alphas 1.
int groupSetAttr(ELEMENT_STRUCT* element);
// The box of the members' boxes (a zero box without members); handle 9,
// then 1 to 8 and 0; a box narrower than 1 unit either way is picked by
// its diagonal (pickMode 1); every member's handles rebuilt and its x, y
// made relative to the group's centre; then groupSetAttr. Returns 0, or
// -1 for a wrong element or a failed handle allocation.
int groupSetPickSticky(ELEMENT_STRUCT* element);
// Hands the edit to every member with the group's handles, then rebuilds
// the group's own. Returns 0.
int editGroup(ELEMENT_STRUCT* element, STICKY_STRUCT* handles, int code, int phase, EDIT_VALUE_STRUCT* value);
// Only the editor's outline of a selected group drawn statically; the
// traversal draws the members.
int drawGroup(ELEMENT_STRUCT* element, ELEMENT_ATTR_STRUCT* attr);

} // extern "C"
