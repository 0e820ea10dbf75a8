#pragma once
// The 1-based lists of the template model. Any index yields an element: its absolute value is taken, an
// index above the list's limit addresses slot 0, and the list grows when the index is not below its size.
// A deque keeps references to earlier elements valid while the list grows.
#include <cstdint>
#include <cstddef>
#include <deque>

namespace symbrel {

enum class NegativeIndex { Absolute, SlotZero };

template <typename T, int64_t Limit, int64_t Grow, NegativeIndex Negative = NegativeIndex::Absolute>
class SlotList {
public:
    T& at(int64_t index)
    {
        int64_t i = index;
        if (i < 0)
            i = Negative == NegativeIndex::Absolute ? -i : 0;
        if (i > Limit)
            i = 0;
        if (i >= int64_t(m_items.size()))
            m_items.resize(size_t(i + Grow));
        return m_items[size_t(i)];
    }
    T& operator[](int64_t index) { return at(index); }

    // The next element after count, reset to a fresh value and counted.
    T& append()
    {
        setCount(int64_t(count) + 1);
        T& item = at(count);
        item = T{};
        return item;
    }

    // Numbers from statements may be anything: the count stays within the addressable slots, so a loop
    // over the list never runs past them.
    void setCount(int64_t n) { count = int32_t(n > Limit ? Limit : (n < -Limit ? -Limit : n)); }

    // Size 0: every element is destroyed.
    void release() { m_items.clear(); count = 0; }
    int64_t size() const { return int64_t(m_items.size()); }

    int32_t count = 0;

private:
    std::deque<T> m_items;
};

}  // namespace symbrel
