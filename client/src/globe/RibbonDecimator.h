#pragma once
// Coarser border ribbons for distant views. The border tool writes every line
// as consecutive point pairs (vertices 2k and 2k+1 for point k) and every
// segment as the triangles (2k, 2k+1, 2k+2) and (2k+2, 2k+1, 2k+3). Any
// subsequence of a line's points is again a valid ribbon over the same
// vertices, so a distant view can draw every n-th point of each line, with
// its first and last point kept, without new vertices.

#include <vector>

class RibbonDecimator {
public:
    // Indices of the ribbons with every `keep_every`-th point of each line; empty
    // when the indices do not follow the pattern above (then nothing is coarsened).
    static std::vector<unsigned> decimate(const std::vector<unsigned>& indices, int keep_every);
};
