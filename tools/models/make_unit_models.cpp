// Writes the game's unit, satellite and rocket models as binary glTF files:
//
//   make_unit_models <output folder>      (normally client/models/units)
//
// Every model is put together from a few low-poly solids (boxes, cylinders,
// cones, ellipsoids and extruded outlines) with flat normals and one plain
// material per colour. The output is the same on every run: nothing depends
// on time, randomness or the machine.
//
// Models are built facing -Z with +Y up and then turned so that the yaw the
// game applies to each file (180° for most, 0° for the bomber, carrier and
// submarine, 90° for the helicopter) brings them back to -Z.

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <tiny_gltf.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using glm::mat4;
using glm::vec2;
using glm::vec3;

constexpr float PI = 3.14159265358979f;

// The name is more than a label: triangles are grouped by it and it becomes the material's name,
// so two colours must not share one. glTF takes r, g and b as linear values, and metallic and
// roughness from 0 to 1.
struct Colour {
    const char* name;
    float r, g, b;
    float metallic;
    float roughness;
};

const Colour OLIVE{"olive", 0.36f, 0.40f, 0.24f, 0.1f, 0.8f};
const Colour OLIVE_DARK{"olive_dark", 0.26f, 0.29f, 0.18f, 0.1f, 0.85f};
const Colour TRACK{"track", 0.11f, 0.11f, 0.1f, 0.2f, 0.9f};
const Colour TYRE{"tyre", 0.08f, 0.08f, 0.08f, 0.0f, 0.95f};
const Colour NAVY{"navy_grey", 0.56f, 0.6f, 0.64f, 0.3f, 0.6f};
const Colour DECK{"deck", 0.3f, 0.32f, 0.34f, 0.2f, 0.8f};
const Colour HULL_RED{"hull_red", 0.52f, 0.14f, 0.12f, 0.1f, 0.7f};
const Colour AIR_GREY{"air_grey", 0.6f, 0.64f, 0.68f, 0.4f, 0.5f};
const Colour DARK_GREY{"dark_grey", 0.22f, 0.24f, 0.26f, 0.4f, 0.6f};
const Colour CANOPY{"canopy", 0.12f, 0.2f, 0.28f, 0.6f, 0.15f};
const Colour SUB_BLACK{"sub_black", 0.1f, 0.11f, 0.12f, 0.2f, 0.6f};
const Colour WHITE{"white", 0.9f, 0.9f, 0.88f, 0.1f, 0.5f};
const Colour SOLAR{"solar_cell", 0.1f, 0.17f, 0.42f, 0.5f, 0.25f};
const Colour FOIL{"gold_foil", 0.86f, 0.66f, 0.22f, 0.9f, 0.35f};
const Colour SILVER{"silver", 0.75f, 0.77f, 0.8f, 0.9f, 0.3f};
const Colour SKIN{"skin", 0.78f, 0.6f, 0.46f, 0.0f, 0.8f};
const Colour ORANGE{"orange", 0.9f, 0.45f, 0.12f, 0.1f, 0.6f};
const Colour LINE{"line", 0.92f, 0.92f, 0.86f, 0.0f, 0.8f};

// Triangles grouped by colour, with flat normals.
class Model {
public:
    // The corners go counter-clockwise as seen from the side the normal should point to.
    void triangle(const Colour& c, vec3 a, vec3 b, vec3 d)
    {
        Group& g = _group(c);
        // The length of the cross product is twice the triangle's area. Collapsed triangles, such
        // as one half of each side quad at a cone's tip, have no direction to normalise and are
        // dropped.
        const vec3 n = glm::cross(b - a, d - a);
        const float len = glm::length(n);
        if (len < 1e-9f)
            return;
        for (const vec3& p : {a, b, d}) {
            // Each corner is stored anew with the face's normal. Sharing corners between faces
            // would call for averaged normals and lose the flat look.
            g.positions.push_back(p);
            g.normals.push_back(n / len);
        }
    }
    // Split along the diagonal a-d, so the four corners must follow each other around a flat,
    // convex shape.
    void quad(const Colour& c, vec3 a, vec3 b, vec3 d, vec3 e)
    {
        triangle(c, a, b, d);
        triangle(c, a, d, e);
    }

    // A box of `size` centred on the origin of `m`.
    void box(const Colour& c, const mat4& m, vec3 size)
    {
        const vec3 h = size * 0.5f;
        // Corners are given as ±1 and scaled to half the size. Normals come later from the
        // transformed points, so m may turn and move freely without a separate normal matrix; a
        // mirroring m would flip the winding and with it the normals.
        auto p = [&](float x, float y, float z) { return vec3(m * glm::vec4(x * h.x, y * h.y, z * h.z, 1)); };
        quad(c, p(-1, -1, 1), p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1));      // +z
        quad(c, p(1, -1, -1), p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1));  // -z
        quad(c, p(1, -1, 1), p(1, -1, -1), p(1, 1, -1), p(1, 1, 1));      // +x
        quad(c, p(-1, -1, -1), p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1));  // -x
        quad(c, p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1), p(-1, 1, -1));      // +y
        quad(c, p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), p(-1, -1, 1));  // -y
    }
    // A cylinder or cone along +y from y = 0 to `height` of `m`.
    void cylinder(const Colour& c, const mat4& m, float r_bottom, float r_top, float height, int segments = 12)
    {
        // The minus sign makes the angle run counter-clockwise seen from above, which is what
        // turns the side faces outward.
        auto p = [&](float r, float a, float y) {
            return vec3(m * glm::vec4(r * std::cos(a), y, -r * std::sin(a), 1));
        };
        for (int i = 0; i < segments; ++i) {
            // The end angle is computed by the same formula as the next step's start, so
            // neighbouring sides meet without a gap.
            const float a0 = 2 * PI * i / segments, a1 = 2 * PI * (i + 1) / segments;
            if (r_top > 0 || r_bottom > 0)
                quad(c, p(r_bottom, a0, 0), p(r_bottom, a1, 0), p(r_top, a1, height), p(r_top, a0, height));
            if (r_top > 0)
                triangle(c, p(0, 0, height), p(r_top, a0, height), p(r_top, a1, height));
            // The two rim points swap places compared with the top cap, so this one faces down. A
            // radius of 0 needs no cap.
            if (r_bottom > 0)
                triangle(c, p(0, 0, 0), p(r_bottom, a1, 0), p(r_bottom, a0, 0));
        }
    }
    // An ellipsoid with radii `r` around the origin of `m`.
    void ellipsoid(const Colour& c, const mat4& m, vec3 r, int segments = 12, int rings = 8)
    {
        // Ring 0 is the pole at +y and ring `rings` the one at -y; the rings between them are
        // evenly spaced in angle.
        auto p = [&](int ring, int seg) {
            const float t = PI * ring / rings, a = 2 * PI * seg / segments;
            return vec3(m * glm::vec4(r.x * std::sin(t) * std::cos(a), r.y * std::cos(t), -r.z * std::sin(t) * std::sin(a), 1));
        };
        for (int i = 0; i < rings; ++i)
            for (int j = 0; j < segments; ++j) {
                // A patch has two triangles, but at each pole one of them would collapse to a
                // line. Leaving those out gives 2 × segments × (rings - 1) triangles, 168 with the
                // defaults.
                if (i > 0)
                    triangle(c, p(i, j), p(i + 1, j), p(i, j + 1));
                if (i < rings - 1)
                    triangle(c, p(i, j + 1), p(i + 1, j), p(i + 1, j + 1));
            }
    }
    // A convex outline in the x-y plane of `m`, extruded from z = 0 to `depth`.
    void extrude(const Colour& c, const mat4& m, const std::vector<vec2>& outline, float depth)
    {
        auto p = [&](vec2 q, float z) { return vec3(m * glm::vec4(q.x, q.y, z, 1)); };
        const size_t n = outline.size();
        // Both end faces are fans from the first point, which is why the outline must be convex.
        // An outline of n points gives n - 2 triangles per end and 2n around the sides, so 20 for
        // a hexagon.
        for (size_t i = 1; i + 1 < n; ++i) {
            triangle(c, p(outline[0], depth), p(outline[i], depth), p(outline[i + 1], depth));
            // Reversed order, so that this end faces away from the other.
            triangle(c, p(outline[0], 0), p(outline[i + 1], 0), p(outline[i], 0));
        }
        for (size_t i = 0; i < n; ++i) {
            const vec2 a = outline[i], b = outline[(i + 1) % n];
            quad(c, p(a, 0), p(b, 0), p(b, depth), p(a, depth));
        }
    }

    // The outline is counter-clockwise in (right, forward) as seen from above,
    // extruded upward from `y0` to `y1`.
    void plan(const Colour& c, const mat4& m, const std::vector<vec2>& outline, float y0, float y1)
    {
        // Local x → right (+x), local y → forward (-z), local z → up (+y).
        const mat4 to_plan(glm::vec4(1, 0, 0, 0), glm::vec4(0, 0, -1, 0), glm::vec4(0, 1, 0, 0), glm::vec4(0, y0, 0, 1));
        // y0 sits in the matrix as a shift, so extrude() can start from 0. y1 has to lie above y0,
        // or the solid turns inside out.
        extrude(c, m * to_plan, outline, y1 - y0);
    }
    // The outline is counter-clockwise in (forward, up) as seen from the right,
    // extruded across from x = -width/2 to +width/2.
    void profile(const Colour& c, const mat4& m, const std::vector<vec2>& outline, float width)
    {
        // Local x → forward (-z), local y → up, local z → left (-x).
        const mat4 to_profile(glm::vec4(0, 0, -1, 0), glm::vec4(0, 1, 0, 0), glm::vec4(-1, 0, 0, 0),
                              glm::vec4(width / 2, 0, 0, 1));
        // The shift by width / 2 puts the extrusion's start at the right-hand side; a width of 0.8
        // runs from x = 0.4 to -0.4 around m's origin.
        extrude(c, m * to_profile, outline, width);
    }

    // Turns every vertex about +y.
    void turn(float yaw_deg)
    {
        // Changes the vertices stored so far, so it belongs after the last solid. A positive yaw
        // swings -z towards -x.
        const mat4 r = glm::rotate(mat4(1), glm::radians(yaw_deg), vec3(0, 1, 0));
        for (auto& [name, g] : _groups) {
            for (vec3& p : g.positions)
                p = vec3(r * glm::vec4(p, 1));
            // With w = 0 a translation would have no effect on normals, and a pure rotation keeps
            // them at unit length.
            for (vec3& n : g.normals)
                n = vec3(r * glm::vec4(n, 0));
        }
    }

    size_t triangle_count() const
    {
        size_t n = 0;
        for (const auto& [name, g] : _groups)
            n += g.positions.size() / 3;
        return n;
    }

    bool write(const std::string& path, const std::string& name) const
    {
        // Builds the whole glTF tree in memory: one mesh with a primitive and a material per
        // colour, all vertex data in one buffer, and a single node in a single scene. Vertices are
        // written without an index list.
        tinygltf::Model gltf;
        gltf.asset.version = "2.0";
        gltf.asset.generator = "veltrion make_unit_models";
        tinygltf::Buffer buffer;
        tinygltf::Mesh mesh;
        mesh.name = name;
        for (const auto& [key, g] : _groups) {
            const size_t count = g.positions.size();
            // Starts inverted so that the first vertex sets both bounds. glTF requires minimum and
            // maximum on position accessors, but not on normals.
            vec3 lo(1e30f), hi(-1e30f);
            for (const vec3& p : g.positions) {
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
            // Appends the vectors to the shared buffer and returns the new view's index. A vec3
            // takes 12 bytes, so each offset stays a multiple of 4, as glTF demands for floats.
            auto add_view = [&](const std::vector<vec3>& data) {
                const size_t offset = buffer.data.size();
                const size_t bytes = data.size() * sizeof(vec3);
                buffer.data.resize(offset + bytes);
                std::memcpy(buffer.data.data() + offset, data.data(), bytes);
                tinygltf::BufferView view;
                view.buffer = 0;
                view.byteOffset = offset;
                view.byteLength = bytes;
                view.target = TINYGLTF_TARGET_ARRAY_BUFFER;
                gltf.bufferViews.push_back(view);
                return int(gltf.bufferViews.size() - 1);
            };
            // Both accessors of a group use the same count, because positions and normals grow
            // together in triangle().
            auto add_accessor = [&](int view, bool with_bounds) {
                tinygltf::Accessor a;
                a.bufferView = view;
                a.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
                a.count = count;
                a.type = TINYGLTF_TYPE_VEC3;
                if (with_bounds) {
                    a.minValues = {lo.x, lo.y, lo.z};
                    a.maxValues = {hi.x, hi.y, hi.z};
                }
                gltf.accessors.push_back(a);
                return int(gltf.accessors.size() - 1);
            };
            tinygltf::Primitive prim;
            // The view is created first, as its index goes into the accessor.
            prim.attributes["POSITION"] = add_accessor(add_view(g.positions), true);
            prim.attributes["NORMAL"] = add_accessor(add_view(g.normals), false);
            prim.mode = TINYGLTF_MODE_TRIANGLES;

            tinygltf::Material material;
            material.name = key;
            material.pbrMetallicRoughness.baseColorFactor = {g.colour.r, g.colour.g, g.colour.b, 1.0};
            material.pbrMetallicRoughness.metallicFactor = g.colour.metallic;
            material.pbrMetallicRoughness.roughnessFactor = g.colour.roughness;
            // Flat parts such as wings and fins are seen from both sides.
            material.doubleSided = true;
            gltf.materials.push_back(material);
            prim.material = int(gltf.materials.size() - 1);
            mesh.primitives.push_back(prim);
        }
        gltf.buffers.push_back(buffer);
        gltf.meshes.push_back(mesh);
        tinygltf::Node node;
        node.name = name;
        node.mesh = 0;
        gltf.nodes.push_back(node);
        tinygltf::Scene scene;
        scene.name = name;
        scene.nodes = {0};
        gltf.scenes.push_back(scene);
        gltf.defaultScene = 0;
        tinygltf::TinyGLTF writer;
        // The flags embed images and buffers, turn pretty printing off and select the binary form,
        // so each model is one self-contained .glb file.
        return writer.WriteGltfSceneToFile(&gltf, path, true, true, false, true);
    }

private:
    // The two vectors run in parallel: entry i of both describes the same corner, and three
    // entries in a row make a triangle.
    struct Group {
        Colour colour;
        std::vector<vec3> positions;
        std::vector<vec3> normals;
    };
    Group& _group(const Colour& c)
    {
        // The first use of a name creates its group and fixes the material values; later calls
        // with the same name just add triangles.
        auto it = _groups.find(c.name);
        if (it == _groups.end())
            it = _groups.emplace(c.name, Group{c, {}, {}}).first;
        return it->second;
    }
    std::map<std::string, Group> _groups; // by colour name: a fixed order
};

mat4 at(float x, float y, float z)
{
    return glm::translate(mat4(1), vec3(x, y, z));
}
mat4 at(vec3 p)
{
    return glm::translate(mat4(1), p);
}
mat4 turned(const mat4& m, float deg, vec3 axis)
{
    // glm applies the new rotation before m, so turned(at(p), ...) spins a part around p and not
    // around the world's origin. A positive angle about +x lifts the front, -z.
    return glm::rotate(m, glm::radians(deg), axis);
}
// A cylinder's axis (+y) turned to point forward (-z).
mat4 forward_axis(const mat4& m)
{
    // The cylinder's y = 0 end becomes the rear, so r_bottom is the rear radius and r_top the
    // front one. Placed at z = 6 with a height of 9, it reaches forward to z = -3.
    return turned(m, -90.0f, {1, 0, 0});
}
// A cylinder's axis turned to point right (+x).
mat4 side_axis(const mat4& m)
{
    // The cylinder starts at its left end and grows to the right.
    return turned(m, -90.0f, {0, 0, 1});
}

void wheel(Model& m, vec3 centre, float radius, float width)
{
    // side_axis() grows from the left face, so half the width is taken off to keep the wheel
    // centred.
    m.cylinder(TYRE, side_axis(at(centre - vec3(width / 2, 0, 0))), radius, radius, width, 10);
}

// Mirrors a right-hand outline (right, forward) to the left, keeping it counter-clockwise.
std::vector<vec2> mirrored(const std::vector<vec2>& outline)
{
    // Negating x alone would reverse the direction of the outline. Reading it backwards restores
    // it, so the result turns the same way as the input.
    std::vector<vec2> out;
    for (auto it = outline.rbegin(); it != outline.rend(); ++it)
        out.push_back({-it->x, it->y});
    return out;
}

// --- Models, each facing -z ------------------------------------------------------------

void tank(Model& m)
{
    // Tracks and running gear.
    for (float side : {-1.0f, 1.0f}) {
        m.profile(TRACK, at(side * 1.45f, 0, 0), {{-3.4f, 0.25f}, {-3.1f, 0.0f}, {3.1f, 0.0f}, {3.6f, 0.4f}, {3.4f, 1.0f}, {-3.5f, 1.0f}},
                  0.8f);
        // Six wheels from z = -2.6 to 2.6. At x = 1.87 they stand 0.06 out of the track, whose
        // outer side is at 1.45 + 0.4 = 1.85.
        for (int i = 0; i < 6; ++i)
            wheel(m, {side * 1.87f, 0.42f, -2.6f + 1.04f * i}, 0.36f, 0.08f);
    }
    // Hull with a sloped front.
    m.profile(OLIVE, mat4(1), {{-3.3f, 0.55f}, {3.1f, 0.55f}, {3.7f, 1.05f}, {3.0f, 1.55f}, {-3.3f, 1.6f}}, 2.3f);
    // 3.7 wide, so the plate ends flush with the outer sides of both tracks.
    m.box(OLIVE_DARK, at(0, 1.05f, 0.1f), {3.7f, 0.1f, 6.9f});
    // Turret, gun and hatch.
    m.plan(OLIVE, at(0, 0, 0.4f), {{-1.2f, -1.7f}, {1.2f, -1.7f}, {1.45f, 0.2f}, {0.9f, 1.5f}, {-0.9f, 1.5f}, {-1.45f, 0.2f}}, 1.6f,
           2.4f);
    // Starts at z = -1.0, just inside the turret, whose front lies at 0.4 - 1.5 = -1.1. The barrel
    // in the next line does the same within this piece and ends at z = -6.0.
    m.cylinder(OLIVE_DARK, forward_axis(at(0, 2.0f, -1.0f)), 0.22f, 0.2f, 0.7f, 10);
    m.cylinder(OLIVE_DARK, forward_axis(at(0, 2.0f, -1.6f)), 0.12f, 0.11f, 4.4f, 10);
    m.cylinder(OLIVE_DARK, forward_axis(at(0, 2.0f, -4.1f)), 0.17f, 0.17f, 0.5f, 10);
    m.cylinder(OLIVE_DARK, at(0.55f, 2.4f, 1.0f), 0.35f, 0.3f, 0.25f, 10);
    // Reaches from z = 1.85 to 2.45 and so overlaps the turret's rear at 2.1, leaving no gap.
    m.box(OLIVE_DARK, at(0, 2.0f, 2.15f), {2.0f, 0.6f, 0.6f});
}

void soldier(Model& m, vec3 feet, float yaw)
{
    // All parts are placed relative to the soles of the feet and turn together by the yaw.
    const mat4 base = turned(at(feet), yaw, {0, 1, 0});
    m.cylinder(OLIVE_DARK, base * at(0.12f, 0, 0), 0.1f, 0.1f, 0.85f, 6);
    m.cylinder(OLIVE_DARK, base * at(-0.12f, 0, 0), 0.1f, 0.1f, 0.85f, 6);
    // Starts at 0.8 while the legs end at 0.85; the overlap hides the joint.
    m.cylinder(OLIVE, base * at(0, 0.8f, 0), 0.26f, 0.22f, 0.75f, 8);
    m.ellipsoid(SKIN, base * at(0, 1.72f, 0), {0.15f, 0.17f, 0.15f}, 8, 6);
    m.ellipsoid(OLIVE_DARK, base * at(0, 1.8f, 0), {0.2f, 0.12f, 0.2f}, 8, 4);
    // The 30° about x raise the front end of this thin box.
    m.box(TYRE, turned(base * at(0.3f, 1.2f, -0.2f), 30, {1, 0, 0}), {0.07f, 0.07f, 0.9f});
}

void infantry(Model& m)
{
    // A covered troop lorry with its squad beside it.
    m.box(OLIVE_DARK, at(0, 0.75f, 0.2f), {2.1f, 0.3f, 6.4f});
    m.profile(OLIVE, at(0, 0.85f, -2.3f), {{-0.9f, 0.0f}, {0.8f, 0.0f}, {0.8f, 1.0f}, {0.5f, 1.6f}, {-0.9f, 1.6f}}, 2.3f);
    m.box(CANOPY, at(0, 2.05f, -2.95f), {2.0f, 0.55f, 0.08f});
    // Its top at 1.05 + 0.2 = 1.25 is where the cover below begins, and both are 4.1 long.
    m.box(OLIVE, at(0, 1.05f, 1.15f), {2.4f, 0.4f, 4.1f});
    m.profile(OLIVE_DARK, at(0, 1.25f, 1.15f), {{-2.05f, 0.0f}, {2.05f, 0.0f}, {2.05f, 1.3f}, {1.8f, 1.6f}, {-1.8f, 1.6f}, {-2.05f, 1.3f}},
              2.45f);
    // The centre height equals the radius, 0.55, so the wheels touch the ground at y = 0.
    for (float side : {-1.0f, 1.0f})
        for (float z : {-2.3f, 1.0f, 2.4f})
            wheel(m, {side * 1.1f, 0.55f, z}, 0.55f, 0.45f);
    soldier(m, {2.3f, 0, -1.2f}, 10);
    soldier(m, {2.5f, 0, 0.3f}, -20);
    soldier(m, {2.2f, 0, 1.8f}, 5);
}

void truck_chassis(Model& m, float length, int axles, const Colour& colour)
{
    // The frame is centred at z = 0.4, so a length of 10 runs from -4.6 to 5.4. The cab,
    // windscreen and wheels derive their places from the same length.
    m.box(OLIVE_DARK, at(0, 0.8f, 0.4f), {2.3f, 0.35f, length});
    m.profile(colour, at(0, 0.95f, -length / 2 + 0.4f), {{-1.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.6f, 1.6f}, {-1.0f, 1.6f}}, 2.5f);
    m.box(CANOPY, at(0, 2.15f, -length / 2 - 0.62f), {2.2f, 0.5f, 0.08f});
    for (int i = 0; i < axles; ++i) {
        // Spreads the axles evenly from front to rear and needs at least two of them, as it
        // divides by axles - 1. A length of 10 with 4 axles gives z = -4.4, -1.4, 1.6 and 4.6.
        const float z = -length / 2 + 0.6f + (length - 1.0f) * i / float(axles - 1);
        for (float side : {-1.0f, 1.0f})
            wheel(m, {side * 1.2f, 0.6f, z}, 0.6f, 0.45f);
    }
}

void launcher(Model& m)
{
    truck_chassis(m, 10.0f, 4, OLIVE);
    // The missile container, raised towards the front on a pivot at the rear.
    const mat4 pivot = turned(at(0, 1.4f, 4.6f), 32.0f, {1, 0, 0});
    // Positions multiplied by pivot are measured in the tilted frame, where -z points forward and
    // up. The container reaches 8.5 ahead of the pivot, and the tip in the next line continues
    // from there.
    m.box(OLIVE, pivot * at(0, 0.6f, -4.2f), {1.3f, 1.3f, 8.6f});
    m.cylinder(WHITE, forward_axis(pivot * at(0, 0.6f, -8.5f)), 0.5f, 0.0f, 1.4f, 10);
    // Placed without pivot, so this support stays upright while the container leans.
    m.box(OLIVE_DARK, at(0, 1.6f, 3.8f), {0.5f, 0.9f, 0.5f});
    m.box(OLIVE_DARK, pivot * at(0, -0.2f, -2.5f), {0.3f, 0.3f, 3.0f});
}

void radar(Model& m)
{
    truck_chassis(m, 8.0f, 3, OLIVE);
    m.box(OLIVE, at(0, 1.8f, 1.3f), {2.4f, 1.6f, 4.4f});
    // Begins at 2.6, the top of the cabin at 1.8 + 0.8.
    m.cylinder(OLIVE_DARK, at(0, 2.6f, 1.6f), 0.2f, 0.16f, 2.6f, 8);
    // The dish on its mast, tilted towards the horizon ahead.
    const mat4 dish = turned(at(0, 5.0f, 1.6f), 60.0f, {1, 0, 0});
    // 60° and 180° about the same axis add up to 240°, which carries the cylinder's +y to about
    // (0, -0.5, -0.87). The dish therefore widens from 0.3 to 2.2 on its forward side.
    m.cylinder(WHITE, turned(dish, 180.0f, {1, 0, 0}), 0.3f, 2.2f, 0.7f, 16);
    // Starts 0.7 along the dish's own axis, exactly where the dish ends. The shift comes after the
    // turn, so it follows the tilt.
    m.cylinder(DARK_GREY, turned(dish, 180.0f, {1, 0, 0}) * at(0, 0.7f, 0), 0.06f, 0.06f, 1.3f, 6);
}

void jet(Model& m)
{
    // Fuselage, nose and nozzle.
    m.cylinder(AIR_GREY, forward_axis(at(0, 1.2f, 6.0f)), 0.75f, 0.8f, 9.0f, 12);
    // Takes over at z = -3.0 with radius 0.8, where the fuselage ends with the same radius, and
    // closes to a point at z = -6.6.
    m.cylinder(AIR_GREY, forward_axis(at(0, 1.2f, -3.0f)), 0.8f, 0.0f, 3.6f, 12);
    // Runs from z = 6.6 forward to 6.0, where the fuselage begins.
    m.cylinder(DARK_GREY, forward_axis(at(0, 1.2f, 6.6f)), 0.55f, 0.72f, 0.6f, 12);
    m.ellipsoid(CANOPY, at(0, 1.95f, -2.4f), {0.5f, 0.45f, 1.5f}, 10, 6);
    // Swept wings and tailplanes.
    const std::vector<vec2> wing{{0.6f, 1.2f}, {6.2f, -2.6f}, {6.2f, -3.5f}, {0.6f, -4.0f}};
    // Outlines are (right, forward), so points behind the origin have a negative second value: the
    // wing tip lies at z = 2.6 to 3.5. The root at x = 0.6 is buried in the fuselage.
    m.plan(AIR_GREY, at(0, 0, 0), wing, 1.05f, 1.25f);
    m.plan(AIR_GREY, at(0, 0, 0), mirrored(wing), 1.05f, 1.25f);
    const std::vector<vec2> tail{{0.5f, -3.6f}, {2.8f, -5.6f}, {2.8f, -6.3f}, {0.5f, -6.4f}};
    m.plan(AIR_GREY, at(0, 0, 0), tail, 1.15f, 1.3f);
    m.plan(AIR_GREY, at(0, 0, 0), mirrored(tail), 1.15f, 1.3f);
    // Twin fins, slightly canted.
    for (float side : {-1.0f, 1.0f})
        m.profile(AIR_GREY, turned(at(side * 0.6f, 1.6f, 0), -side * 12.0f, {0, 0, 1}),
                  {{-4.0f, 0.0f}, {-6.3f, 0.0f}, {-6.7f, 2.4f}, {-5.6f, 2.4f}}, 0.15f);
    // Intakes.
    for (float side : {-1.0f, 1.0f})
        m.box(DARK_GREY, at(side * 0.95f, 1.0f, -0.5f), {0.5f, 0.7f, 2.2f});
}

void bomber(Model& m)
{
    m.cylinder(AIR_GREY, forward_axis(at(0, 2.0f, 11.0f)), 1.0f, 1.4f, 19.0f, 12);
    // Continues the body at z = -8.0 with the same radius and ends at z = -12.5.
    m.cylinder(AIR_GREY, forward_axis(at(0, 2.0f, -8.0f)), 1.4f, 0.0f, 4.5f, 12);
    m.ellipsoid(CANOPY, at(0, 3.1f, -8.2f), {0.8f, 0.5f, 1.6f}, 10, 6);
    const std::vector<vec2> wing{{1.2f, 0.5f}, {16.0f, -5.0f}, {16.0f, -6.6f}, {1.2f, -4.5f}};
    m.plan(AIR_GREY, at(0, 0, 0), wing, 1.7f, 2.1f);
    m.plan(AIR_GREY, at(0, 0, 0), mirrored(wing), 1.7f, 2.1f);
    const std::vector<vec2> tail{{0.8f, -8.0f}, {6.0f, -10.5f}, {6.0f, -11.6f}, {0.8f, -11.2f}};
    m.plan(AIR_GREY, at(0, 0, 0), tail, 2.4f, 2.6f);
    m.plan(AIR_GREY, at(0, 0, 0), mirrored(tail), 2.4f, 2.6f);
    m.profile(AIR_GREY, at(0, 2.6f, 0), {{-7.5f, 0.0f}, {-11.0f, 0.0f}, {-11.6f, 4.6f}, {-9.8f, 4.6f}}, 0.3f);
    // Four engines under the wings.
    for (float x : {-9.0f, -5.0f, 5.0f, 9.0f}) {
        // Moves the outer engines back with the sweep of the wing: z is 2.95 at x = ±5 and 4.35 at
        // ±9. abs() keeps both sides alike.
        const float z = 1.2f + std::abs(x) * 0.35f;
        m.cylinder(DARK_GREY, forward_axis(at(x, 1.1f, z + 1.6f)), 0.45f, 0.55f, 3.4f, 10);
        // The pylon spans y = 1.25 to 1.85, overlapping the engine below it and the wing, whose
        // underside is at 1.7.
        m.box(AIR_GREY, at(x, 1.55f, z), {0.2f, 0.6f, 1.6f});
    }
}

void helicopter(Model& m)
{
    m.ellipsoid(OLIVE, at(0, 1.9f, -0.6f), {1.25f, 1.2f, 2.3f}, 12, 8);
    m.ellipsoid(CANOPY, at(0, 2.1f, -2.1f), {0.9f, 0.75f, 1.0f}, 10, 6);
    // 90° would point straight back; the extra 3° let the boom sink slightly, from y = 2.2 to
    // about 1.9 at its end.
    m.cylinder(OLIVE, turned(at(0, 2.2f, 1.0f), 93.0f, {1, 0, 0}), 0.45f, 0.2f, 6.2f, 8);
    m.profile(OLIVE, at(0, 2.3f, 0), {{-6.6f, 0.0f}, {-7.4f, 0.0f}, {-7.8f, 1.6f}, {-7.2f, 1.6f}}, 0.15f);
    // A cylinder only 0.06 high along x makes an upright disc beside the tail.
    m.cylinder(DARK_GREY, side_axis(at(0.12f, 3.0f, 7.4f)), 0.9f, 0.9f, 0.06f, 10);
    // Mast and the main rotor's blades.
    m.cylinder(DARK_GREY, at(0, 3.0f, -0.6f), 0.18f, 0.15f, 0.6f, 8);
    // Each box passes through the hub and forms two opposite blades, so two boxes 90° apart make
    // four.
    for (float angle : {20.0f, 110.0f})
        m.box(DARK_GREY, turned(at(0, 3.65f, -0.6f), angle, {0, 1, 0}), {13.0f, 0.06f, 0.38f});
    // Skids.
    for (float side : {-1.0f, 1.0f}) {
        m.box(DARK_GREY, at(side * 1.1f, 0.08f, -0.6f), {0.14f, 0.14f, 4.4f});
        // The sign of side mirrors the lean of the struts. Their lower ends move outward to x =
        // ±1.07 and meet the skids at ±1.1.
        for (float z : {-1.8f, 0.6f})
            m.box(DARK_GREY, turned(at(side * 0.95f, 0.5f, z), side * 15.0f, {0, 0, 1}), {0.1f, 0.9f, 0.1f});
    }
}

void drone(Model& m)
{
    // Slender body with the bulged nose, long straight wings and a V tail.
    m.cylinder(WHITE, forward_axis(at(0, 1.0f, 6.5f)), 0.35f, 0.55f, 9.5f, 12);
    m.ellipsoid(WHITE, at(0, 1.2f, -3.5f), {0.7f, 0.75f, 2.2f}, 12, 8);
    m.plan(WHITE, at(0, 0, 0), {{0.4f, 0.6f}, {17.5f, -0.4f}, {17.5f, -1.2f}, {0.4f, -1.3f}}, 1.35f, 1.5f);
    // Repeats the right wing's outline, so a change to one wing has to be made in both lines.
    m.plan(WHITE, at(0, 0, 0), mirrored({{0.4f, 0.6f}, {17.5f, -0.4f}, {17.5f, -1.2f}, {0.4f, -1.3f}}), 1.35f, 1.5f);
    // Sits on top of the body and runs from z = 3.4 forward to 0.8; the dark ring below closes its
    // rear end.
    m.cylinder(WHITE, forward_axis(at(0, 1.85f, 3.4f)), 0.5f, 0.45f, 2.6f, 10);
    m.cylinder(DARK_GREY, forward_axis(at(0, 1.85f, 3.6f)), 0.35f, 0.45f, 0.2f, 10);
    for (float side : {-1.0f, 1.0f})
        m.profile(WHITE, turned(at(side * 0.4f, 1.5f, 0), -side * 50.0f, {0, 0, 1}),
                  {{-4.6f, 0.0f}, {-6.4f, 0.0f}, {-6.8f, 2.6f}, {-6.0f, 2.6f}}, 0.12f);
}

void warship(Model& m)
{
    const std::vector<vec2> hull{{0.0f, 8.0f}, {-1.3f, 4.5f}, {-1.65f, 0.0f}, {-1.55f, -6.5f}, {1.55f, -6.5f}, {1.65f, 0.0f}, {1.3f, 4.5f}};
    std::vector<vec2> ccw(hull.rbegin(), hull.rend());
    // The hull is two slices of the same outline, 0 to 0.6 and 0.6 to 1.7, so their edges line up;
    // the deck follows from 1.7.
    m.plan(HULL_RED, mat4(1), ccw, 0.0f, 0.6f);
    m.plan(NAVY, mat4(1), ccw, 0.6f, 1.7f);
    m.plan(DECK, mat4(1), {{-1.45f, -6.4f}, {1.45f, -6.4f}, {1.5f, 0.0f}, {1.15f, 4.5f}, {0.0f, 7.7f}, {-1.15f, 4.5f}, {-1.5f, 0.0f}},
           1.7f, 1.75f);
    // Superstructure, bridge, funnel, mast with radar.
    m.box(NAVY, at(0, 2.5f, 0.5f), {2.2f, 1.6f, 4.6f});
    // Reaches down to 3.2, slightly into the block below, whose top is at 3.3.
    m.box(NAVY, at(0, 3.7f, -1.0f), {1.9f, 1.0f, 1.8f});
    // The bridge's front face is at z = -1.9. This pane extends to -1.95, so it stands out instead
    // of sharing the same plane and flickering.
    m.box(CANOPY, at(0, 3.9f, -1.92f), {1.7f, 0.35f, 0.06f});
    m.box(DARK_GREY, at(0, 3.9f, 1.6f), {1.0f, 1.3f, 1.3f});
    m.cylinder(DARK_GREY, at(0, 4.2f, -0.3f), 0.12f, 0.08f, 3.0f, 6);
    m.box(WHITE, at(0, 6.4f, -0.3f), {1.2f, 0.3f, 0.3f});
    // Gun turret and barrel on the forecastle, launcher cells behind it.
    m.plan(NAVY, at(0, 0, -4.2f), {{-0.6f, -0.5f}, {0.6f, -0.5f}, {0.6f, 0.3f}, {0.3f, 0.8f}, {-0.3f, 0.8f}, {-0.6f, 0.3f}}, 1.75f,
           2.35f);
    // Starts at z = -4.8, inside the turret that ends at -5.0, and reaches -7.0.
    m.cylinder(DARK_GREY, forward_axis(at(0, 2.05f, -4.8f)), 0.08f, 0.07f, 2.2f, 6);
    // Its lower face at 1.75 rests on the deck, as does that of the box in the next line.
    m.box(DARK_GREY, at(0, 1.85f, -2.6f), {1.4f, 0.2f, 1.0f});
    m.box(DARK_GREY, at(0, 2.0f, 4.3f), {1.0f, 0.5f, 1.2f});
}

void carrier(Model& m)
{
    const std::vector<vec2> hull{{0.0f, 15.0f}, {-2.6f, 9.0f}, {-3.0f, 0.0f}, {-2.7f, -14.0f}, {2.7f, -14.0f}, {3.0f, 0.0f}, {2.6f, 9.0f}};
    std::vector<vec2> ccw(hull.rbegin(), hull.rend());
    m.plan(HULL_RED, mat4(1), ccw, 0.0f, 0.8f);
    m.plan(NAVY, mat4(1), ccw, 0.8f, 2.6f);
    // The flat flight deck, wider than the hull, with its angled landing strip.
    m.plan(DECK, mat4(1), {{-3.4f, -14.5f}, {4.6f, -14.5f}, {4.8f, 6.0f}, {2.4f, 14.5f}, {-2.4f, 14.5f}, {-5.2f, 2.0f}, {-5.2f, -6.0f}},
           2.6f, 3.0f);
    // The deck's top is at 3.0 and this strip lies from 3.01 to 3.03. The small gap keeps the two
    // surfaces from fighting for the same depth.
    m.box(LINE, turned(at(-1.2f, 3.02f, 2.0f), -9.0f, {0, 1, 0}), {0.15f, 0.02f, 20.0f});
    m.box(LINE, at(1.6f, 3.02f, -5.0f), {0.12f, 0.02f, 14.0f});
    // The island on the starboard side.
    m.box(NAVY, at(3.9f, 4.4f, 2.5f), {1.3f, 2.8f, 4.5f});
    m.box(CANOPY, at(3.9f, 5.5f, 0.23f), {1.2f, 0.4f, 0.06f});
    m.cylinder(DARK_GREY, at(3.9f, 5.8f, 2.8f), 0.15f, 0.1f, 2.6f, 6);
    m.box(WHITE, at(3.9f, 8.0f, 2.8f), {1.4f, 0.25f, 0.3f});
    // Parked aircraft as small crosses.
    for (int i = 0; i < 4; ++i) {
        // Places the four at z = -12.0, -9.4, -6.8 and -4.2, with their undersides just above the
        // deck at 3.025.
        const vec3 p(2.5f, 3.15f, -12.0f + 2.6f * i);
        m.box(AIR_GREY, at(p), {0.3f, 0.25f, 1.8f});
        m.box(AIR_GREY, at(p + vec3(0, 0, 0.2f)), {1.6f, 0.1f, 0.6f});
    }
}

void submarine(Model& m)
{
    m.cylinder(SUB_BLACK, forward_axis(at(0, 1.2f, 5.0f)), 1.2f, 1.2f, 9.0f, 14);
    // Centred on the cylinder's front end with the same radius and number of segments; its front
    // half rounds off the bow at z = -6.4.
    m.ellipsoid(SUB_BLACK, at(0, 1.2f, -4.0f), {1.2f, 1.2f, 2.4f}, 14, 8);
    // Begins thin at z = 9.5 and widens to 1.2 at z = 5.0, where it meets the hull's rear end.
    m.cylinder(SUB_BLACK, forward_axis(at(0, 1.2f, 9.5f)), 0.15f, 1.2f, 4.5f, 14);
    // Sail with its planes, and the cross of stern fins.
    m.plan(SUB_BLACK, at(0, 0, -1.6f), {{-0.4f, -1.4f}, {0.4f, -1.4f}, {0.45f, 0.8f}, {0.0f, 1.6f}, {-0.45f, 0.8f}}, 2.2f, 4.3f);
    m.box(SUB_BLACK, at(0, 3.6f, -2.0f), {2.6f, 0.1f, 0.7f});
    // Two thin boxes through the same centre give four fins, one lying and one upright.
    m.box(SUB_BLACK, at(0, 1.2f, 8.6f), {4.2f, 0.12f, 1.0f});
    m.box(SUB_BLACK, at(0, 1.2f, 8.6f), {0.12f, 4.0f, 1.0f});
    m.cylinder(DARK_GREY, forward_axis(at(0, 1.2f, 10.1f)), 0.5f, 0.5f, 0.12f, 8);
}

void solar_wing(Model& m, const mat4& base, float length, float width)
{
    m.box(SILVER, base * at(0, 0, 0), {length, 0.08f, 0.12f});
    // Divides the length into thirds with a panel in the middle of each. A length of 6 gives
    // centres at x = -2, 0 and 2 and panels 1.9 long, which leaves gaps of 0.1 over the carrier
    // bar.
    for (int i = 0; i < 3; ++i)
        m.box(SOLAR, base * at(-length / 2 + length / 6 + length / 3 * i, 0, 0), {length / 3 - 0.1f, 0.05f, width});
}

void sat_tdrs(Model& m)
{
    // The satellites are built around the origin, unlike the ground vehicles, which stand on y =
    // 0.
    m.box(FOIL, at(0, 0, 0), {2.2f, 2.2f, 2.2f});
    m.box(SILVER, at(0, 1.3f, 0), {1.6f, 0.4f, 1.6f});
    // The booms always grow towards +x, so the left one starts at its outer end, x = -2.6, and
    // reaches the body at -1.1.
    for (float side : {-1.0f, 1.0f}) {
        solar_wing(m, at(side * 4.4f, 0, 0), 6.0f, 2.2f);
        // Large dish on a boom.
        m.cylinder(SILVER, side_axis(at(side > 0 ? 1.1f : -2.6f, 0.6f, -1.2f)), 0.08f, 0.08f, 1.5f, 6);
        const mat4 dish = turned(at(side * 2.3f, 0.6f, -2.4f), -70.0f, {1, 0, 0});
        // The -70° carry +y to about (0, 0.34, -0.94), so the dish opens forward and a little
        // upward.
        m.cylinder(WHITE, dish, 0.2f, 2.0f, 0.6f, 16);
    }
    // Turned over by 180°, the cone widens downward from the underside of the body.
    m.cylinder(SILVER, turned(at(0, -1.1f, 0), 180.0f, {1, 0, 0}), 0.2f, 0.7f, 0.4f, 10);
}

void sat_goes(Model& m)
{
    m.box(SILVER, at(0, 0, 0), {2.4f, 2.8f, 2.2f});
    // Sunk 0.05 into the front of the body at z = -1.1, so no gap shows.
    m.box(FOIL, at(0, -0.6f, -1.3f), {1.6f, 1.2f, 0.5f});
    m.cylinder(DARK_GREY, forward_axis(at(0.5f, 0.6f, -1.1f)), 0.4f, 0.4f, 0.5f, 10);
    // One long solar array on a boom to one side.
    m.cylinder(SILVER, side_axis(at(-4.0f, 0.4f, 0)), 0.07f, 0.07f, 2.8f, 6);
    // The array spans x = -11.2 to -4.0, meeting the outer end of the boom. The 30° turn it about
    // its long axis.
    solar_wing(m, turned(at(-7.6f, 0.4f, 0), 30.0f, {1, 0, 0}), 7.2f, 2.8f);
    // Antennas and the magnetometer boom.
    m.cylinder(WHITE, at(0.8f, 1.4f, 0.6f), 0.1f, 0.7f, 0.3f, 10);
    m.cylinder(SILVER, side_axis(at(1.2f, 1.0f, 0.0f)), 0.04f, 0.04f, 4.0f, 6);
}

void rocket(Model& m)
{
    // The rocket stands upright along +y. Each part starts at the height where the one before
    // ends: 0.6, 5.8, 6.1 and 8.7, with the tip at 10.6.
    m.cylinder(DARK_GREY, at(0, 0, 0), 0.42f, 0.3f, 0.6f, 12);
    m.cylinder(WHITE, at(0, 0.6f, 0), 0.55f, 0.55f, 5.2f, 14);
    m.cylinder(DARK_GREY, at(0, 5.8f, 0), 0.56f, 0.56f, 0.3f, 14);
    m.cylinder(WHITE, at(0, 6.1f, 0), 0.5f, 0.5f, 2.6f, 14);
    m.cylinder(ORANGE, at(0, 8.7f, 0), 0.5f, 0.0f, 1.9f, 14);
    // Fins at 45°, 135°, 225° and 315°. Here the outline's first value is the distance from the
    // axis, and starting at 0.5 buries the root in the body of radius 0.55.
    for (int i = 0; i < 4; ++i)
        m.profile(DARK_GREY, turned(mat4(1), 45.0f + 90.0f * i, {0, 1, 0}) * at(0, 0, 0),
                  {{0.5f, 0.6f}, {1.5f, 0.4f}, {1.5f, 1.0f}, {0.5f, 2.2f}}, 0.1f);
}

struct Entry {
    // File name without its ending, also used as the name of the mesh, node and scene.
    const char* file;
    float yaw_deg; // the yaw the game turns the file by
    std::function<void(Model&)> make;
};

} // namespace

int main(int argc, char** argv)
{
    // Exactly one argument is accepted. Exit code 2 marks wrong usage, as opposed to 1 for files
    // that could not be written.
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: make_unit_models <Zielordner>\n");
        return 2;
    }
    const std::string dir = argv[1];
    const std::vector<Entry> entries{
        {"hq_infantry", 180, infantry}, {"hq_armor", 180, tank},           {"hq_launcher", 180, launcher},
        {"hq_radar", 180, radar},       {"hq_air", 180, jet},              {"hq_bomber", 0, bomber},
        {"hq_helicopter", 90, helicopter}, {"drone_globalhawk", 180, drone}, {"hq_fleet", 180, warship},
        {"hq_carrier", 0, carrier},     {"hq_submarine", 0, submarine},    {"sat_tdrs", 0, sat_tdrs},
        {"sat_goes", 0, sat_goes},      {"missile_maskor", 0, rocket},
    };
    int failed = 0;
    for (const Entry& e : entries) {
        // A fresh model per entry, since groups would otherwise carry over into the next file.
        Model m;
        e.make(m);
        // Undoes the game's yaw in advance. The helicopter is stored turned by -90° with its nose
        // towards +x, and the game's 90° bring it back to -z.
        m.turn(-e.yaw_deg);
        const std::string path = dir + "/" + e.file + ".glb";
        if (m.write(path, e.file)) {
            std::printf("%s: %zu Dreiecke\n", path.c_str(), m.triangle_count());
        } else {
            // A failed file is reported and counted but does not stop the others; the exit code
            // tells the caller afterwards.
            std::fprintf(stderr, "make_unit_models: %s konnte nicht geschrieben werden\n", path.c_str());
            ++failed;
        }
    }
    return failed ? 1 : 0;
}
