#pragma once
// A process-wide count of changes to anything a frame shows: nodes added,
// moved, shown or hidden, material parameters and textures, meshes, lights,
// camera lenses, the sky. A view compares it with the count of its last
// frame to draw only when something changed, so a still scene costs nothing.
// Changes that draw the same picture (a parameter set to its current value,
// a node placed where it already is) do not count.

#include <atomic>
#include <cstdint>

class RenderRevision {
public:
    static void bump() { _value.fetch_add(1, std::memory_order_relaxed); }
    static std::uint64_t current() { return _value.load(std::memory_order_relaxed); }

private:
    static inline std::atomic<std::uint64_t> _value{1};
};
