// Once the surface exists and the first frames are drawn, a tick allocates nothing: the
// flood fill's span stack keeps its storage from frame to frame.
#include "Unit1/Scene.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long long> allocations{0};

void *countedAllocation(std::size_t size) noexcept
{
    ++allocations;
    return std::malloc(size ? size : 1);
}
} // namespace

// Every plain allocation function and its matching release is replaced, the nothrow and
// array forms included: a sanitizer interposes each of them, and memory taken from its
// allocator must never be handed to ours (or the other way round). The aligned forms stay
// with the library, together with their releases.
void *operator new(std::size_t size)
{
    if (void *p = countedAllocation(size))
        return p;
    throw std::bad_alloc();
}

void *operator new[](std::size_t size)
{
    if (void *p = countedAllocation(size))
        return p;
    throw std::bad_alloc();
}

void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    return countedAllocation(size);
}

void *operator new[](std::size_t size, const std::nothrow_t &) noexcept
{
    return countedAllocation(size);
}

void operator delete(void *p) noexcept
{
    std::free(p);
}

void operator delete[](void *p) noexcept
{
    std::free(p);
}

void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void *p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete(void *p, const std::nothrow_t &) noexcept
{
    std::free(p);
}

void operator delete[](void *p, const std::nothrow_t &) noexcept
{
    std::free(p);
}

namespace {

TEST(Allocation, ATickAllocatesNothingOnceTheFirstTurnIsDrawn)
{
    for (bool seeThrough : {false, true}) {
        Picture picture;
        Scene scene;
        scene.Image = &picture;
        config(scene, rgbColor(240, 240, 240));
        scene.SeeThrough = seeThrough;
        Zeichnen(scene);
        for (int n = 0; n < 80; ++n) // the first turn may grow the span stack
            renderTick(scene);
        const long long before = allocations.load();
        for (int n = 0; n < 800; ++n)
            renderTick(scene);
        EXPECT_EQ(allocations.load() - before, 0) << (seeThrough ? "see-through" : "solid");
    }
}

} // namespace
