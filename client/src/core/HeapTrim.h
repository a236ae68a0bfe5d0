#pragma once
// Gives memory that the allocator holds but no longer uses back to the
// system. Loading frees large buffers (decoded maps, rasters, texel copies
// that have gone to the GPU); left in the heap they would keep counting as
// resident memory for the rest of the run. Does nothing off glibc.

class HeapTrim {
public:
    // Blocks from this size on get pages of their own, returned as soon as
    // they are freed (instead of glibc's threshold, which rises to the size
    // of the largest block freed so far and then puts every map in the heap).
    static constexpr int OWN_PAGES_FROM_BYTES = 4 * 1024 * 1024;

    // Sets the threshold above; call once, before the first large allocation.
    static void configure();
    // Returns the heap's free pages now.
    static void release();
    // Returns them once the event loop is idle again, once for any number of
    // calls until then (a burst of texture uploads in one frame trims once).
    static void release_soon();
};
