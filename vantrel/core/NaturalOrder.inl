// Template part of NaturalOrder.h.
#include <algorithm>
#include <utility>

namespace natural::detail {

template <class T, class Cmp>
void MergeRange(std::vector<T>& items, std::vector<T>& scratch, std::size_t first, std::size_t last, int sign,
                Cmp& compare)
{
    if (last - first < 2)
        return;
    const std::size_t middle = first + (last - first) / 2;
    MergeRange(items, scratch, first, middle, sign, compare);
    MergeRange(items, scratch, middle, last, sign, compare);
    std::size_t left = first, right = middle, out = first;
    while (left < middle && right < last) {
        // The right element goes first only when the left one belongs after it.
        if (sign * compare(items[left], items[right]) > 0)
            scratch[out++] = std::move(items[right++]);
        else
            scratch[out++] = std::move(items[left++]);
    }
    while (left < middle)
        scratch[out++] = std::move(items[left++]);
    while (right < last)
        scratch[out++] = std::move(items[right++]);
    std::move(scratch.begin() + first, scratch.begin() + last, items.begin() + first);
}

}  // namespace natural::detail

template <class T, class Cmp>
void natural::MergeSort(std::vector<T>& items, std::size_t first, std::size_t last, bool ascending, Cmp compare)
{
    last = std::min(last, items.size());
    if (first >= last)
        return;
    std::vector<T> scratch(items.size());
    detail::MergeRange(items, scratch, first, last, ascending ? 1 : -1, compare);
}
