#pragma once
// Natural order of texts as users read lists of names and part numbers: "a2" before "a10", numbers by value,
// other text by Chinese collation. One comparison and one sort for every list of the program that orders
// this way (the tree grid's columns, the browse dialog's file names).
#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace natural {

// The value of a text that a decimal conversion reads to its end ("1.0", "-3", "2e5"); none otherwise.
std::optional<double> WholeNumber(const QString& text);

// Collation used for runs of non-digits: negative, 0 or positive.
using Collate = int (*)(const QString&, const QString&);

// The run-by-run walk of two trimmed, non-empty texts that are not both numbers: digit runs by value
// (leading zeros skipped, then length, then digit by digit), other runs by `collate`; where a digit run meets
// another character, the rests of both texts are collated. -1, 0 or 1.
int CompareRuns(const QString& a, const QString& b, Collate collate);

// How a missing text ranks: equal to anything, or before every present text (two missing ones are equal).
enum class Missing { Equal, First };

// The whole natural comparison: missing texts, then trimmed texts (an empty one first), texts equal without
// regard to case, two numbers (a value not above the other gives -1, so equal numbers give -1 either way),
// else CompareRuns with case-insensitive collation. -1, 0 or 1.
int Compare(const QString* a, const QString* b, Missing missing);

// Merge sort of [first, last) by `compare` (negative: the first argument goes before). Within bounds and
// O(n log n) compares and O(log n) depth whatever `compare` answers, also when it is not an ordering. An
// element moves before an earlier one only when `compare` puts the earlier one after it (ascending) or, with
// ascending false, before it; so pairs the compare calls equal keep their order either way.
template <class T, class Cmp>
void MergeSort(std::vector<T>& items, std::size_t first, std::size_t last, bool ascending, Cmp compare);

}  // namespace natural

#include "vantrel/core/NaturalOrder.inl"
