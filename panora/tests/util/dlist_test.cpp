// The list functions of every record family of the display model, through
// their public names: sources, variables, actions, thresholds, elements,
// handles and points follow one set of rules.
#include "actions/action.h"
#include "elements/coord.h"
#include "elements/element.h"
#include "sources/dataType.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Each family's functions under common names; sources, variables, actions
// and thresholds also insert before and after a reference.
template <class T>
struct Family;

// Only this family passes fixed extra arguments, 2 when creating and 0 when deleting; the test
// relies on nothing else about them.
template <>
struct Family<DD_DATA_TYPE_STRUCT> {
    static DD_DATA_TYPE_STRUCT* make() { return createDataType(2); }
    static void append(DD_DATA_TYPE_STRUCT** head, DD_DATA_TYPE_STRUCT* r) { appendDataType(head, r); }
    static void before(DD_DATA_TYPE_STRUCT* r, DD_DATA_TYPE_STRUCT* ref, DD_DATA_TYPE_STRUCT** head)
    {
        PDataInsertBefore(r, ref, head);
    }
    static void after(DD_DATA_TYPE_STRUCT* r, DD_DATA_TYPE_STRUCT* ref, DD_DATA_TYPE_STRUCT** head)
    {
        PDataInsertAfter(r, ref, head);
    }
    static void remove(DD_DATA_TYPE_STRUCT** head, DD_DATA_TYPE_STRUCT* r) { delDataType(head, r, 0); }
};

template <>
struct Family<VARIABLE_STRUCT> {
    static VARIABLE_STRUCT* make() { return createVariable(1); }
    static void append(VARIABLE_STRUCT** head, VARIABLE_STRUCT* r) { appendVariable(head, r); }
    static void before(VARIABLE_STRUCT* r, VARIABLE_STRUCT* ref, VARIABLE_STRUCT** head)
    {
        variableInsertBefore(r, ref, head);
    }
    static void after(VARIABLE_STRUCT* r, VARIABLE_STRUCT* ref, VARIABLE_STRUCT** head)
    {
        variableInsertAfter(r, ref, head);
    }
    static void remove(VARIABLE_STRUCT** head, VARIABLE_STRUCT* r) { delVariable(head, r); }
};

template <>
struct Family<ACTION_STRUCT> {
    static ACTION_STRUCT* make() { return createAction(); }
    static void append(ACTION_STRUCT** head, ACTION_STRUCT* r) { appendAction(head, r); }
    static void before(ACTION_STRUCT* r, ACTION_STRUCT* ref, ACTION_STRUCT** head)
    {
        actionInsertBefore(r, ref, head);
    }
    static void after(ACTION_STRUCT* r, ACTION_STRUCT* ref, ACTION_STRUCT** head) { actionInsertAfter(r, ref, head); }
    static void remove(ACTION_STRUCT** head, ACTION_STRUCT* r) { delAction(head, r); }
};

template <>
struct Family<TH_STRUCT> {
    static TH_STRUCT* make() { return createTh(); }
    static void append(TH_STRUCT** head, TH_STRUCT* r) { appendTh(head, r); }
    static void before(TH_STRUCT* r, TH_STRUCT* ref, TH_STRUCT** head) { thInsertBefore(r, ref, head); }
    static void after(TH_STRUCT* r, TH_STRUCT* ref, TH_STRUCT** head) { thInsertAfter(r, ref, head); }
    static void remove(TH_STRUCT** head, TH_STRUCT* r) { delTh(head, r); }
};

// Elements, stickies and coordinates have no insert functions here, so they join only the
// ListFamily suite; the element functions take the record before the head.
template <>
struct Family<ELEMENT_STRUCT> {
    static ELEMENT_STRUCT* make() { return elementCreate(ELEMENT_RECT); }
    static void append(ELEMENT_STRUCT** head, ELEMENT_STRUCT* r) { elementAppend(r, head); }
    static void remove(ELEMENT_STRUCT** head, ELEMENT_STRUCT* r) { elementDelete(r, head); }
};

template <>
struct Family<STICKY_STRUCT> {
    static STICKY_STRUCT* make() { return createSticky(); }
    static void append(STICKY_STRUCT** head, STICKY_STRUCT* r) { appendSticky(head, r); }
    static void remove(STICKY_STRUCT** head, STICKY_STRUCT* r) { delSticky(head, r); }
};

template <>
struct Family<COORD_STRUCT> {
    static COORD_STRUCT* make() { return createCoord(); }
    static void append(COORD_STRUCT** head, COORD_STRUCT* r) { appendCoord(head, r); }
    static void remove(COORD_STRUCT** head, COORD_STRUCT* r) { delCoord(head, r); }
};

// A list of numbered records; what is left of it is freed at the end.
template <class T>
class Fixture {
public:
    using F = Family<T>;
    // Appends n fresh records, so on return they are numbered 0 to n-1 in list order.
    explicit Fixture(int n)
    {
        for (int i = 0; i < n; ++i)
            F::append(&head, fresh());
    }
    // Removes the head repeatedly until the list is empty, then frees each stray by passing it as
    // the head of its own one-record list.
    ~Fixture()
    {
        while (head)
            F::remove(&head, head);
        for (T* stray : strays)
            F::remove(&stray, stray);
    }
    // A new record whose links point somewhere wrong, so a function that
    // does not overwrite them shows.
    T* fresh()
    {
        T* record = F::make();
        EXPECT_NE(record, nullptr);
        record->next = record;
        record->prev = record;
        // Since C++17 the right side of an assignment is evaluated first, so the size is read
        // before the map entry is added, and the first record gets 0.
        number[record] = int(number.size());
        return record;
    }
    // Follows index next links from the head; gives null when the list has no record at that
    // index.
    T* at(int index)
    {
        T* record = head;
        for (int i = 0; i < index && record; ++i)
            record = record->next;
        return record;
    }
    // The numbers in list order, after checking both directions agree.
    std::vector<int> order()
    {
        std::vector<int> numbers;
        T* previous = nullptr;
        for (T* record = head; record; record = record->next) {
            EXPECT_EQ(record->prev, previous) << "backward link of " << number[record];
            // Records that the fixture did not create show up as -1.
            numbers.push_back(number.count(record) ? number[record] : -1);
            previous = record;
            // A link still pointing at the record itself, as fresh leaves it, would loop forever;
            // stopping after 101 entries turns that into a failed comparison.
            if (numbers.size() > 100)
                break;
        }
        return numbers;
    }
    T* head = nullptr;
    std::vector<T*> strays;
    std::map<T*, int> number;
};

// Empty test classes: ListFamily runs over all seven families, InsertingListFamily over the four
// that have before and after.
template <class T>
class ListFamily : public testing::Test {};
template <class T>
class InsertingListFamily : public testing::Test {};

using Families = testing::Types<DD_DATA_TYPE_STRUCT, VARIABLE_STRUCT, ACTION_STRUCT, TH_STRUCT, ELEMENT_STRUCT,
                                STICKY_STRUCT, COORD_STRUCT>;
using InsertingFamilies = testing::Types<DD_DATA_TYPE_STRUCT, VARIABLE_STRUCT, ACTION_STRUCT, TH_STRUCT>;
TYPED_TEST_SUITE(ListFamily, Families);
TYPED_TEST_SUITE(InsertingListFamily, InsertingFamilies);

} // namespace

TYPED_TEST(ListFamily, AppendGoesToTheEnd)
{
    // For sizes 0, 1 and 3, the new record takes number size, must end up last, and must have its
    // self link from fresh replaced by a null next.
    for (int size : {0, 1, 3}) {
        Fixture<TypeParam> list(size);
        TypeParam* record = list.fresh();
        Fixture<TypeParam>::F::append(&list.head, record);
        std::vector<int> expected;
        for (int i = 0; i <= size; ++i)
            expected.push_back(i);
        EXPECT_EQ(list.order(), expected) << "size " << size;
        EXPECT_EQ(record->next, nullptr);
    }
}

TYPED_TEST(InsertingListFamily, InsertBeforeAndAfter)
{
    enum Where { Before, After };
    // kNull passes a null reference; kStray passes a record that was made but never linked into
    // the list.
    constexpr int kNull = -1, kStray = -2;
    struct Case {
        int size;
        Where where;
        int reference;
        std::vector<int> expected; // the new record has number `size`
    };
    // A null reference puts the record at the head for Before but after the head for After; for
    // size 3 that gives 3,0,1,2 and 0,3,1,2. A stray reference on an empty list still leaves the
    // new record as the only member, numbered 1.
    const Case cases[] = {
        {0, Before, kNull, {0}},
        {0, After, kNull, {0}},
        {0, Before, kStray, {1}}, // the stray reference took number 0
        {0, After, kStray, {1}},
        {3, Before, kNull, {3, 0, 1, 2}},
        {3, Before, 0, {3, 0, 1, 2}},
        {3, Before, 2, {0, 1, 3, 2}},
        {3, After, kNull, {0, 3, 1, 2}},
        {3, After, 1, {0, 1, 3, 2}},
        {3, After, 2, {0, 1, 2, 3}},
        {1, After, 0, {0, 1}},
        {1, Before, 0, {1, 0}},
    };
    for (const Case& c : cases) {
        Fixture<TypeParam> list(c.size);
        TypeParam* reference = nullptr;
        if (c.reference == kStray) {
            reference = list.fresh();
            // Kept in strays so that the destructor frees it even though it is never in the list.
            list.strays.push_back(reference);
        } else if (c.reference >= 0) {
            reference = list.at(c.reference);
        }
        TypeParam* record = list.fresh();
        if (c.where == Before)
            Fixture<TypeParam>::F::before(record, reference, &list.head);
        else
            Fixture<TypeParam>::F::after(record, reference, &list.head);
        EXPECT_EQ(list.order(), c.expected) << "size " << c.size << (c.where == Before ? " before " : " after ")
                                            << c.reference;
    }
}

TYPED_TEST(ListFamily, DeleteUnlinksAndMovesTheHead)
{
    struct Case {
        int size, index;
        std::vector<int> expected;
    };
    // Removing index 0 must move the head to record 1; removing the only record leaves an empty
    // list.
    const Case cases[] = {
        {3, 0, {1, 2}}, {3, 1, {0, 2}}, {3, 2, {0, 1}}, {1, 0, {}},
    };
    for (const Case& c : cases) {
        Fixture<TypeParam> list(c.size);
        Fixture<TypeParam>::F::remove(&list.head, list.at(c.index));
        EXPECT_EQ(list.order(), c.expected) << "size " << c.size << " index " << c.index;
    }
    Fixture<TypeParam> list(2);
    // A null record must leave the list as it was, and appending null to a null head pointer must
    // just return.
    Fixture<TypeParam>::F::remove(&list.head, nullptr);
    EXPECT_EQ(list.order(), (std::vector<int>{0, 1})) << "a NULL record changes nothing";
    Fixture<TypeParam>::F::append(nullptr, nullptr);
}

// Cut, up and down exist for actions only; a cut action keeps its links.
TEST(ActionList, CutUpAndDown)
{
    enum Move { Cut, Up, Down };
    struct Case {
        Move move;
        int index;
        std::vector<int> expected;
    };
    // Down on the last action and Up on the first leave the order unchanged; every move, these
    // included, returns 0.
    const Case cases[] = {
        {Down, 0, {1, 0, 2}}, {Down, 1, {0, 2, 1}}, {Down, 2, {0, 1, 2}}, {Up, 0, {0, 1, 2}},
        {Up, 2, {0, 2, 1}},   {Up, 1, {1, 0, 2}},   {Cut, 0, {1, 2}},     {Cut, 1, {0, 2}},
        {Cut, 2, {0, 1}},
    };
    for (const Case& c : cases) {
        Fixture<ACTION_STRUCT> list(3);
        ACTION_STRUCT* action = list.at(c.index);
        ACTION_STRUCT* const prev = action->prev;
        ACTION_STRUCT* const next = action->next;
        const int moved = c.move == Cut ? actionCut(action, &list.head)
            : c.move == Up             ? actionUp(action, &list.head)
                                       : actionDown(action, &list.head);
        EXPECT_EQ(moved, 0);
        EXPECT_EQ(list.order(), c.expected) << "move " << c.move << " index " << c.index;
        // A cut action keeps its old neighbours as links, so it is freed with a null head instead
        // of through the list.
        if (c.move == Cut) {
            EXPECT_EQ(action->prev, prev);
            EXPECT_EQ(action->next, next);
            delAction(nullptr, action);
        }
    }
    ACTION_STRUCT* empty = nullptr;
    // On an empty list, each move of a null action returns 0.
    EXPECT_EQ(actionCut(nullptr, &empty), 0);
    EXPECT_EQ(actionUp(nullptr, &empty), 0);
    EXPECT_EQ(actionDown(nullptr, &empty), 0);
}
