/*
 * Replaces the program's global operator new and delete so that allocations can be counted and a
 * chosen one made to fail. Each form of new ends in Allocate, which takes its memory from malloc,
 * so each delete is a plain free. Start clears the shared counters before it switches counting on;
 * Stop leaves them readable.
 */
#include "tests/allocation/CountingNew.h"

#include <cstdlib>
#include <new>

#include "standin/own_work.h"

namespace {

bool counting = false;
long counted = 0;
long failAt = 0;
std::size_t failedSize = 0;

void* Allocate(std::size_t size)
{
    // The order matters: the count goes up only when the first two conditions hold. It is at least
    // 1 when compared, so failAt 0 never matches; with 3, the third allocation throws and the
    // fourth succeeds.
    if (counting && standin::OwnWorkDepth() == 0 && ++counted == failAt) {
        failedSize = size;
        throw std::bad_alloc();
    }
    // malloc(0) may return null, which would pass for exhausted memory.
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

void* AllocateOrNull(std::size_t size) noexcept
{
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace

namespace counting_new {

void Start(long nth)
{
    counted = 0;
    failAt = nth;
    failedSize = 0;
    counting = true;
}

void Stop() { counting = false; }
long Counted() { return counted; }
std::size_t FailedSize() { return failedSize; }

} // namespace counting_new

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
