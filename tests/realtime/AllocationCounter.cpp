/*
 * Replaces the C allocation functions and the C++ new and delete operators, so that allocations
 * and frees can be counted on one thread between arm() and disarm(). The operators go through the
 * C wrappers, which count and then call glibc, so each request is counted once. The flag and both
 * counters are thread-local: other threads neither disturb the counts nor appear in them.
 */
#include "AllocationCounter.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

// glibc's own entry points, so the wrappers below never recurse into themselves.
extern "C"
{
    void* __libc_malloc (size_t size);
    void* __libc_calloc (size_t count, size_t size);
    void* __libc_realloc (void* pointer, size_t size);
    void __libc_free (void* pointer);
    void* __libc_memalign (size_t alignment, size_t size);
}

namespace
{
// Initial-exec TLS: reading it never allocates, even on a new thread.
__attribute__ ((tls_model ("initial-exec"))) thread_local bool armed = false;
__attribute__ ((tls_model ("initial-exec"))) thread_local std::int64_t allocations = 0;
__attribute__ ((tls_model ("initial-exec"))) thread_local std::int64_t frees = 0;

// Called before the allocation itself, so a failed attempt counts as well.
inline void countAllocation() noexcept
{
    if (armed)
        ++allocations;
}

inline void countFree (void* pointer) noexcept
{
    // Freeing null does nothing, so it is not counted.
    if (armed && pointer != nullptr)
        ++frees;
}

void* allocateOrThrow (size_t size)
{
    // This malloc is the wrapper below, which does the counting. A size of 0 is raised to 1,
    // because operator new must not return null.
    if (void* p = malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAlignedOrThrow (size_t size, std::align_val_t alignment)
{
    if (void* p = aligned_alloc ((size_t) alignment, size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

namespace allocationcounter
{
void arm() noexcept
{
    // The counters are cleared before counting starts, so each arm() begins at zero.
    allocations = frees = 0;
    armed = true;
}

Counts disarm() noexcept
{
    // Counting stops first; the totals stay in place until the next arm().
    armed = false;
    return { allocations, frees };
}
} // namespace allocationcounter

// C linkage and the standard names make these definitions take the place of the library's own.
extern "C"
{
    void* malloc (size_t size)
    {
        countAllocation();
        return __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size)
    {
        countAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* pointer, size_t size)
    {
        // Counts as one allocation and never as a free, even when the block moves or is released.
        countAllocation();
        return __libc_realloc (pointer, size);
    }

    void free (void* pointer)
    {
        countFree (pointer);
        __libc_free (pointer);
    }

    void* aligned_alloc (size_t alignment, size_t size)
    {
        countAllocation();
        return __libc_memalign (alignment, size);
    }

    void* memalign (size_t alignment, size_t size)
    {
        countAllocation();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, size_t alignment, size_t size)
    {
        countAllocation();
        // Must be a power of two and at least the size of a pointer: 24 fails because 24 & 23 is
        // 16. The rejected call has already been counted.
        if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
            return EINVAL;

        // The result is written only on success, so a failure leaves the caller's pointer as it
        // was.
        void* p = __libc_memalign (alignment, size);
        if (p == nullptr)
            return ENOMEM;

        *result = p;
        return 0;
    }
}

void* operator new (size_t size) { return allocateOrThrow (size); }
void* operator new[] (size_t size) { return allocateOrThrow (size); }
// The nothrow forms return null on failure where the others throw std::bad_alloc.
void* operator new (size_t size, const std::nothrow_t&) noexcept { return malloc (size == 0 ? 1 : size); }
void* operator new[] (size_t size, const std::nothrow_t&) noexcept { return malloc (size == 0 ? 1 : size); }
void* operator new (size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }
void* operator new[] (size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }
// All the delete forms can end in free(), since glibc's free accepts aligned blocks too; the size
// and alignment arguments are not needed.
void operator delete (void* p) noexcept { free (p); }
void operator delete[] (void* p) noexcept { free (p); }
void operator delete (void* p, size_t) noexcept { free (p); }
void operator delete[] (void* p, size_t) noexcept { free (p); }
void operator delete (void* p, std::align_val_t) noexcept { free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { free (p); }
void operator delete (void* p, size_t, std::align_val_t) noexcept { free (p); }
void operator delete[] (void* p, size_t, std::align_val_t) noexcept { free (p); }
