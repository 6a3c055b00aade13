#pragma once
// The doubly linked lists of the display model (sources, variables,
// actions, thresholds, elements, handles, points) all follow one set of
// rules, kept here once. A list is a head pointer held by its owner; a
// record has `prev` and `next`. No function searches the list: a record
// handed in is taken to belong to the list whose head is given. A record
// being inserted has its own links overwritten; a cut record keeps its own.
// NULL records and NULL head addresses change nothing.
#include <cstdlib>

namespace pxlist {

// Appends at the end: next NULL, prev the former last record.
template <class T>
int append(T** head, T* record)
{
    if (!head || !record)
        return 0;
    record->next = nullptr;
    if (!*head) {
        record->prev = nullptr;
        *head = record;
        return 0;
    }
    T* last = *head;
    while (last->next)
        last = last->next;
    last->next = record;
    record->prev = last;
    return 0;
}

// Appends a whole list (from its head on) behind the last record of another.
template <class T>
void appendList(T** head, T* list)
{
    if (!list)
        return;
    T* last = *head;
    while (last && last->next)
        last = last->next;
    if (last) {
        last->next = list;
        list->prev = last;
    } else {
        *head = list;
        list->prev = nullptr;
    }
}

// Appends to a list whose last record it keeps, so building a list of n
// records takes n steps (append walks the list every time). Nothing else
// may change the list while a Tail appends to it.
template <class T>
struct Tail {
    T** head;
    T* last;

    explicit Tail(T** list) : head(list), last(list ? *list : nullptr)
    {
        while (last && last->next)
            last = last->next;
    }
    void append(T* record)
    {
        record->next = nullptr;
        record->prev = last;
        if (last)
            last->next = record;
        else
            *head = record;
        last = record;
    }
};

// False when there is nothing more to do for an insert: no record or head
// address, or an empty list, which the record now starts with both links NULL.
template <class T>
bool startsList(T* record, T** head)
{
    if (!head || !record)
        return false;
    if (*head)
        return true;
    record->prev = record->next = nullptr;
    *head = record;
    return false;
}

// Links the record in front of `reference` (the head when NULL); an empty
// list gets the record as its only entry.
template <class T>
int insertBefore(T* record, T* reference, T** head)
{
    if (!startsList(record, head))
        return 0;
    if (!reference)
        reference = *head;
    record->prev = reference->prev;
    record->next = reference;
    if (reference->prev)
        reference->prev->next = record;
    reference->prev = record;
    if (reference == *head)
        *head = record;
    return 0;
}

// Links the record behind `reference` (the head when NULL); an empty list
// gets the record as its only entry.
template <class T>
int insertAfter(T* record, T* reference, T** head)
{
    if (!startsList(record, head))
        return 0;
    if (!reference)
        reference = *head;
    record->next = reference->next;
    record->prev = reference;
    if (reference->next)
        reference->next->prev = record;
    reference->next = record;
    return 0;
}

// Joins the record's neighbours and moves the head on when the record was
// the head. The record's own links stay as they were.
template <class T>
int cut(T* record, T** head)
{
    if (!head || !*head || !record)
        return 0;
    if (record->prev)
        record->prev->next = record->next;
    if (record->next)
        record->next->prev = record->prev;
    if (*head == record)
        *head = record->next;
    return 0;
}

// Swaps the record with its successor (down) or predecessor (up); nothing
// at the end of the list.
template <class T>
int moveDown(T* record, T** head)
{
    if (!head || !*head || !record || !record->next)
        return 0;
    T* after = record->next;
    cut(record, head);
    return insertAfter(record, after, head);
}

template <class T>
int moveUp(T* record, T** head)
{
    if (!head || !*head || !record || !record->prev)
        return 0;
    T* before = record->prev;
    cut(record, head);
    return insertBefore(record, before, head);
}

// Unlinks a record that owns nothing else and frees it; NULL does nothing.
template <class T>
int removeAndFree(T** head, T* record)
{
    if (!record)
        return 0;
    cut(record, head);
    std::free(record);
    return 0;
}

// Deletes the head with `remove(head, record)` until the list is empty.
template <class T, class Remove>
void removeAll(T** head, Remove remove)
{
    while (head && *head)
        remove(head, *head);
}

} // namespace pxlist
