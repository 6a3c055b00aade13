#pragma once
// The arrays the query functions hand out: the records of a list in order.
#include <cstdlib>

// count records of the list from `first` in a malloc'ed array (a zero-length
// allocation for an empty list); *count is set before the allocation, so it
// holds even when the allocation fails and NULL is returned.
template <class T>
T** pxiRecordArray(T* first, int* count)
{
    int n = 0;
    for (T* record = first; record; record = record->next)
        ++n;
    if (count)
        *count = n;
    auto** all = static_cast<T**>(std::malloc(sizeof(T*) * static_cast<size_t>(n)));
    if (!all)
        return nullptr;
    int at = 0;
    for (T* record = first; record; record = record->next)
        all[at++] = record;
    return all;
}
