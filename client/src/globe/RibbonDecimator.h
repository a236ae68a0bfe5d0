#pragma once
// Coarser border ribbons for distant views. The border tool writes every line
// as consecutive point pairs (vertices 2k and 2k+1 for point k) and every
// segment as the triangles (2k, 2k+1, 2k+2) and (2k+2, 2k+1, 2k+3). Any
// subsequence of a line's points is again a valid ribbon over the same
// vertices, so a coarser level needs new indices only.
//
// The points are chosen by their distance from the simplified line
// (Douglas-Peucker): a level of tolerance t drops only points that lie
// within t of the chord between the points kept around them, so that the
// line moves by less than t, and on screen by less than the pixel error the
// tolerance was derived from. The split order of Douglas-Peucker does not
// depend on the tolerance, so one pass ranks every point and each level is a
// threshold on that rank.

#include <QVector3D>
#include <functional>
#include <optional>
#include <vector>

class RibbonDecimator {
public:
    // One line: the points first..last (point numbers, last > first), joined in order.
    struct Line {
        unsigned first;
        unsigned last;
    };
    // The lines of the ribbon indices, in order; nothing when the indices do
    // not follow the pattern above.
    static std::optional<std::vector<Line>> lines(const std::vector<unsigned>& indices);

    // The ribbon indices at each tolerance (in the units of the positions), in
    // the order given; empty when the indices do not follow the pattern (then
    // nothing is coarsened) or a position is missing. Every line keeps its end
    // points and every point for which `junction` holds, so that lines that
    // meet there still meet; a closed line keeps the point farthest from its start.
    // `positions` holds the two vertices of every point (2k and 2k + 1).
    static std::vector<std::vector<unsigned>> simplify(const std::vector<unsigned>& indices,
                                                       const std::vector<QVector3D>& positions,
                                                       const std::vector<float>& tolerances,
                                                       const std::function<bool(unsigned point)>& junction = {});
};
