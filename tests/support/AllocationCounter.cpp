#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {
bool gCounting = false;
std::int64_t gAllocations = 0;
// Out of line, or GCC pairs the inlined free() with operator new and warns.
[[gnu::noinline]] void release(void* p) noexcept {
    std::free(p);
}
}  // namespace

namespace testsupport {
void AllocationCounter::start() {
    gAllocations = 0;
    gCounting = true;
}
std::int64_t AllocationCounter::stop() {
    gCounting = false;
    return gAllocations;
}
}  // namespace testsupport

void* operator new(std::size_t n) {
    if (gCounting) ++gAllocations;
    if (void* p = std::malloc(n != 0 ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return ::operator new(n);
}
void operator delete(void* p) noexcept {
    release(p);
}
void operator delete[](void* p) noexcept {
    release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    release(p);
}
// The nothrow forms too (std::stable_sort's buffer takes one), so that every allocation this
// file's delete releases came from its own malloc, and each is counted.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    if (gCounting) ++gAllocations;
    return std::malloc(n != 0 ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept {
    return ::operator new(n, t);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    release(p);
}
