#pragma once
// Generated meshes with normals and texture coordinates, centred on the origin.

#include "Mesh.h"

#include <memory>

class PrimitiveMeshes {
public:
    // A UV sphere laid out like the globe frame: +Y to the north pole, the
    // point of latitude 0 and longitude 0 on -Z, longitude 90 E on -X; u runs
    // eastward from 180 W (u = 0) to 180 E (u = 1), v from the north pole (0)
    // to the south pole (1), so equirectangular maps fit without conversion.
    static std::shared_ptr<Mesh> sphere(float radius, int radial_segments, int rings);
    // A box of the given edge lengths.
    static std::shared_ptr<Mesh> box(const QVector3D& size);
    // A cylinder (or cone, with one radius 0) along +Y.
    static std::shared_ptr<Mesh> cylinder(float top_radius, float bottom_radius, float height, int radial_segments,
                                          bool caps = true);
    // A prism with a triangular cross section in the XY plane: the apex at the
    // top, at `apex` (0 left .. 1 right) of the width, extruded along Z.
    static std::shared_ptr<Mesh> prism(const QVector3D& size, float apex = 0.5f);
    // A torus around +Y.
    static std::shared_ptr<Mesh> torus(float inner_radius, float outer_radius, int rings, int ring_segments);
    // A quad in the XY plane facing +Z, corners at +-size/2.
    static std::shared_ptr<Mesh> quad(float width, float height);
};
