#pragma once

#include <cstdint>

// Counts heap operations made by the calling thread while it is armed. The counting
// allocator replaces malloc and friends (and operator new/delete) in this test binary.
namespace allocationcounter
{
struct Counts
{
    std::int64_t allocations = 0;
    std::int64_t frees = 0;
};

void arm() noexcept;
Counts disarm() noexcept;
} // namespace allocationcounter
