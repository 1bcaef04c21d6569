#include "LargestAllocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<bool> watching{false};
std::atomic<std::size_t> largest{0};

void Note(std::size_t size)
{
    if (!watching.load(std::memory_order_relaxed)) {
        return;
    }
    std::size_t seen = largest.load(std::memory_order_relaxed);
    while (size > seen && !largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
    }
}
} // namespace

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TEMPRIL_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TEMPRIL_SANITIZER_ALLOCATOR 1
#endif
#endif

#ifdef TEMPRIL_SANITIZER_ALLOCATOR
// The sanitizer's run-time owns operator new, delete and malloc: a second operator new clashes with the one
// of a run-time linked in statically, and one that only some deletes match trips the check of matching
// pairs. Its hooks see every block it hands out. Declared as the run-time exports it; gcc installs no header.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onAllocation)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));

namespace
{
void OnAllocation(const volatile void*, std::size_t size)
{
    Note(size);
}

void OnFree(const volatile void*) {}

[[maybe_unused]] const bool hooked = [] {
    return __sanitizer_install_malloc_and_free_hooks(&OnAllocation, &OnFree) != 0;
}();
} // namespace
#else
// Replaces the program's operator new; the array and non-throwing forms call this one, and the matching
// deletes free what malloc gave.
void* operator new(std::size_t size)
{
    Note(size);
    for (;;) {
        if (void* block = std::malloc(size == 0 ? 1 : size)) {
            return block;
        }
        const std::new_handler handler = std::get_new_handler();
        if (!handler) {
            throw std::bad_alloc();
        }
        handler();
    }
}
#endif

TLargestAllocation::TLargestAllocation()
{
    largest = 0;
    watching = true;
}

TLargestAllocation::~TLargestAllocation()
{
    watching = false;
}

std::size_t TLargestAllocation::Bytes() const
{
    return largest.load();
}
