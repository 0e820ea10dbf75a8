#pragma once
// How many entities inside blocks one walk of a drawing (a draw, a scene) may take. References that fan
// out multiply: 24 blocks each inserting the next twice ask for 16 million copies from a file of 27 KB.
// Past the limit the walk ends with the kit's error instead of running for minutes.
#include <cstdint>

namespace drawkit {

class Database;
struct Block;

class EntityBudget {
public:
    static constexpr std::int64_t kLimit = 2'000'000;

    explicit EntityBudget(std::int64_t limit = kLimit) : m_limit(limit) {}
    // Throws at once (as spend would later) when the walk of `top` would take more entities inside blocks
    // than the limit, counted once per block; cycles count once, so spend stays the bound for them.
    void checkWalk(const Database& db, const Block& top) const;
    // Counts one entity; throws Error (InvalidInput) once more than the limit were taken.
    void spend();

private:
    std::int64_t m_limit;
    std::int64_t m_spent = 0;
};

}  // namespace drawkit
