/*
 * Works on lines as unit vectors instead of longitude and latitude, so the antimeridian and the
 * poles need no special case. to_vectors produces that form, douglas_peucker removes points and
 * densify adds points on long segments. The length limit of densify holds for the final line only
 * if no thinning follows it. The methods keep no state between calls.
 */
#include "LineSimplifier.h"

#include "EquirectGrid.h"

#include <algorithm>
#include <cmath>

namespace {

Vec3 sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Distance of p from the segment a-b in 3D, on the unit sphere's scale.
double segment_distance(const Vec3& p, const Vec3& a, const Vec3& b) {
    const Vec3 ab = sub(b, a);
    const Vec3 ap = sub(p, a);
    const double len2 = dot(ab, ab);
    // t is the foot of the perpendicular from p, as a fraction of a-b. If a and b coincide, t is 0
    // and the result is the plain distance to a, which closed lines rely on below.
    double t = len2 > 0 ? dot(ap, ab) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const Vec3 c{a[0] + t * ab[0] - p[0], a[1] + t * ab[1] - p[1], a[2] + t * ab[2] - p[2]};
    return std::sqrt(dot(c, c));
}

} // namespace

std::vector<Vec3> LineSimplifier::to_vectors(const std::vector<toolgeo::LonLat>& points) {
    std::vector<Vec3> out;
    out.reserve(points.size());
    for (const toolgeo::LonLat& p : points) {
        const Vec3 v = toolgeo::EquirectGrid::unit_vector(p.lat, p.lon);
        // Only exactly equal neighbours are dropped, so a ring's closing point survives as long as
        // other points lie between.
        if (!out.empty() && sub(out.back(), v) == Vec3{0, 0, 0}) continue;
        out.push_back(v);
    }
    return out;
}

std::vector<Vec3> LineSimplifier::douglas_peucker(const std::vector<Vec3>& line, double tolerance_km) {
    const size_t n = line.size();
    if (n <= 2) return line;
    // Distances are measured on the unit sphere, so the tolerance is scaled to it: about 6.4 km
    // becomes roughly 0.001.
    const double tol = tolerance_km / toolgeo::EARTH_RADIUS_KM;
    std::vector<char> keep(n, 0);
    keep[0] = keep[n - 1] = 1;
    // An explicit stack of index spans replaces recursion, so long lines cannot exhaust the call
    // stack.
    std::vector<std::pair<size_t, size_t>> stack{{0, n - 1}};
    while (!stack.empty()) {
        const auto [i, j] = stack.back();
        stack.pop_back();
        double worst = -1.0;
        size_t at = i;
        for (size_t k = i + 1; k < j; ++k) {
            const double d = segment_distance(line[k], line[i], line[j]);
            if (d > worst) {
                worst = d;
                at = k;
            }
        }
        // A span without inner points leaves `worst` at -1 and ends here. Otherwise `at` lies
        // strictly between i and j, so both halves are shorter and the loop terminates.
        if (worst > tol) {
            keep[at] = 1;
            stack.emplace_back(i, at);
            stack.emplace_back(at, j);
        }
    }
    const bool closed = line.front() == line.back();
    // A triangle takes four entries, because the start point is stored again at the end.
    if (closed && std::count(keep.begin(), keep.end(), 1) < 4 && n >= 4) {
        // The point farthest from the start, then the one farthest from that chord.
        size_t a = 1, b = 0;
        double da = -1.0, db = 0.0;
        for (size_t k = 1; k + 1 < n; ++k) {
            const double d = segment_distance(line[k], line[0], line[0]);
            if (d > da) {
                da = d;
                a = k;
            }
        }
        for (size_t k = 1; k + 1 < n; ++k) {
            const double d = segment_distance(line[k], line[0], line[a]);
            if (k != a && d > db) {
                db = d;
                b = k;
            }
        }
        // b stays 0 when no other point lies off the chord to a; the result from above then
        // stands.
        if (b != 0) {
            std::fill(keep.begin(), keep.end(), 0);
            keep[0] = keep[n - 1] = keep[a] = keep[b] = 1;
        }
    }
    std::vector<Vec3> out;
    for (size_t k = 0; k < n; ++k)
        if (keep[k]) out.push_back(line[k]);
    return out;
}

std::vector<Vec3> LineSimplifier::densify(const std::vector<Vec3>& line, double max_km) {
    if (line.size() < 2) return line;
    std::vector<Vec3> out{line.front()};
    for (size_t k = 1; k < line.size(); ++k) {
        const Vec3& a = line[k - 1];
        const Vec3& b = line[k];
        const double d = distance_km(a, b);
        // 250 km with a limit of 100 gives 3 parts, so two points are inserted, at 1/3 and 2/3. A
        // segment within the limit gives at most 1 part and skips the loop, so a zero omega is
        // never divided by. max_km must be positive.
        const int parts = static_cast<int>(std::ceil(d / max_km));
        const double omega = d / toolgeo::EARTH_RADIUS_KM;
        for (int s = 1; s < parts; ++s) {
            // Spherical linear interpolation between a and b.
            const double t = static_cast<double>(s) / parts;
            const double wa = std::sin((1 - t) * omega) / std::sin(omega);
            const double wb = std::sin(t * omega) / std::sin(omega);
            out.push_back({wa * a[0] + wb * b[0], wa * a[1] + wb * b[1], wa * a[2] + wb * b[2]});
        }
        out.push_back(b);
    }
    return out;
}

double LineSimplifier::distance_km(const Vec3& a, const Vec3& b) {
    // atan2 of |a × b| and a · b stays accurate for tiny angles.
    const Vec3 c{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    return std::atan2(std::sqrt(dot(c, c)), dot(a, b)) * toolgeo::EARTH_RADIUS_KM;
}
