#pragma once
// A line mesh rebuilt from a list of points: a strip through the points, or
// separate segments of two points each. Lines are one pixel wide; wide lines
// are triangle meshes widened in a shader (see the globe's border lines).

#include "Mesh.h"

#include <QVector4D>

class LineMesh : public Mesh {
public:
    enum class Mode { Strip, Segments };

    explicit LineMesh(Mode mode = Mode::Strip) : _mode(mode) {}

    // Replaces the points; `colors` is empty or one colour per point.
    void set_points(const std::vector<QVector3D>& points, const std::vector<QVector4D>& colors = {});
    Mode mode() const { return _mode; }

private:
    Mode _mode;
};
