// The cost of the border lines at 1920x1080: a bare sphere with the border
// layer as the game draws it (levels chosen by screen error, each cell of the
// sphere at the level of its own distance), next to the same sphere with the
// same lines thinned the plain way (every 2nd, 3rd and 6th point from 1.5,
// 1.8 and 3.0 globe radii, the whole view at one level), and the sphere
// alone; frame by frame in turn, along bench_globe's flight (2500 to 16000 km)
// and along a low one (500 to 2500 km). Prints per flight the lines' cost
// (frame with lines minus the sphere alone), split into the draw submission
// on the calling thread (where llvmpipe shades the vertices and sets up the
// triangles) and the wait for the rasteriser, and the ratio of both ways.
// Needs a display: xvfb-run -a -s "-screen 0 1920x1080x24" bench_borders
#include "AppPaths.h"
#include "BorderFile.h"
#include "BorderLayer.h"
#include "Camera.h"
#include "GeoMath.h"
#include "GlFunctions.h"
#include "Material.h"
#include "MeshNode.h"
#include "OffscreenRenderer.h"
#include "PrimitiveMeshes.h"
#include "RibbonDecimator.h"
#include "Scene.h"
#include "SphereClusters.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QOpenGLFunctions_3_3_Core>
#include <QSurfaceFormat>
#include <QVector4D>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr QSize FRAME(1920, 1080);
constexpr int SAMPLES = 4;
constexpr int FRAMES = 120;

struct Flight {
    const char* name;
    double low_km, high_km;
};

double place(Camera& camera, const Flight& flight, int i)
{
    const double t = static_cast<double>(i % FRAMES) / FRAMES;
    const double altitude_km = flight.low_km + (flight.high_km - flight.low_km) * (0.5 - 0.5 * std::cos(t * 2 * M_PI));
    const double lon = 10.0 + 80.0 * std::sin(t * M_PI);
    const double lat = 50.0 - 15.0 * t;
    camera.look_at(GeoMath::lat_lon_to_vector(lat, lon) * static_cast<float>(1.0 + altitude_km / 6371.0), {0, 0, 0});
    return altitude_km;
}

// The plain way: every n-th point of each line from a fixed distance on.
std::vector<unsigned> every_nth(const std::vector<unsigned>& indices, unsigned n)
{
    std::vector<unsigned> out;
    const auto lines = RibbonDecimator::lines(indices);
    if (!lines)
        return out;
    for (const RibbonDecimator::Line& line : *lines) {
        unsigned last = line.first;
        for (unsigned k = line.first + 1; k <= line.last; ++k)
            if (k == line.last || (k - line.first) % n == 0) {
                const unsigned a = 2 * last, c = 2 * k;
                out.insert(out.end(), {a, a + 1, c, c, a + 1, c + 1});
                last = k;
            }
    }
    return out;
}

void add_plain_borders(RenderNode* parent)
{
    const BorderFile file = BorderFile::read(AppPaths::asset(QString::fromLatin1(BorderFile::DEFAULT_PATH)));
    for (const BorderFile::Layer& layer : file.layers()) {
        Mesh::Arrays arrays;
        for (int i = 0; i < layer.vertex_count; ++i) {
            const size_t v = static_cast<size_t>(i);
            arrays.positions.emplace_back(layer.positions[v * 3], layer.positions[v * 3 + 1], layer.positions[v * 3 + 2]);
            arrays.normals.emplace_back(layer.sides[v * 3], layer.sides[v * 3 + 1], layer.sides[v * 3 + 2]);
            arrays.uvs.emplace_back(layer.uvs[v * 2], layer.uvs[v * 2 + 1]);
        }
        arrays.indices.assign(layer.indices.begin(), layer.indices.end());
        const int base = static_cast<int>(arrays.indices.size());
        const std::vector<unsigned> full = arrays.indices;
        std::vector<Mesh::Lod> lods;
        for (const auto& [distance, n] : {std::pair{1.5f, 2u}, {1.8f, 3u}, {3.0f, 6u}}) {
            const std::vector<unsigned> coarse = every_nth(full, n);
            lods.push_back({distance, static_cast<int>(arrays.indices.size()), static_cast<int>(coarse.size())});
            arrays.indices.insert(arrays.indices.end(), coarse.begin(), coarse.end());
        }
        std::vector<Mesh::Cluster> clusters = SphereClusters::build(arrays.positions, arrays.indices, 0, base, 6, 0.01f);
        for (const Mesh::Lod& lod : lods) {
            const auto more = SphereClusters::build(arrays.positions, arrays.indices, lod.first, lod.count, 6, 0.01f);
            clusters.insert(clusters.end(), more.begin(), more.end());
        }
        auto mesh = std::make_shared<Mesh>();
        mesh->set_custom_aabb({-1.1f, -1.1f, -1.1f}, {1.1f, 1.1f, 1.1f});
        mesh->set_arrays(std::move(arrays));
        mesh->set_lods(base, std::move(lods));
        mesh->set_clusters(std::move(clusters), 1.0f);
        parent->add_child(std::make_unique<MeshNode>(mesh, BorderLayer::make_material(layer.kind)));
    }
}

struct SphereScene {
    Scene scene;
    Camera* camera;
    explicit SphereScene(int borders) // 0 none, 1 the layer, 2 the plain way
    {
        auto material = Material::unlit(QColor(20, 40, 80));
        scene.root()->add_child(std::make_unique<MeshNode>(PrimitiveMeshes::sphere(1.0f, 256, 128), material));
        if (borders == 1) {
            auto* layer = scene.root()->add_child(std::make_unique<BorderLayer>());
            layer->load_borders();
        } else if (borders == 2) {
            add_plain_borders(scene.root());
        }
        camera = scene.root()->add_child(std::make_unique<Camera>());
        camera->set_near(0.004f);
        camera->set_far(40.0f);
        camera->set_fov_deg(50.0f);
    }
};

struct Times {
    double submit_ms = 0, finish_ms = 0, triangles = 0, draws = 0;
};

// The triangles and index ranges the border meshes of a scene draw from its camera
// (they sit at the origin, unturned).
std::pair<double, double> triangles_drawn(SphereScene& s)
{
    s.camera->set_viewport_size(QSizeF(FRAME));
    const QMatrix4x4 clip = s.camera->projection_matrix() * s.camera->view_matrix();
    Mesh::View view;
    view.camera = s.camera->global_position();
    for (int i = 0; i < 6; ++i) {
        const QVector4D p = clip.row(3) + (i % 2 ? -1.0f : 1.0f) * clip.row(i / 2);
        view.planes[static_cast<size_t>(i)] = p / p.toVector3D().length();
    }
    double triangles = 0, draws = 0;
    const std::function<void(RenderNode*)> visit = [&](RenderNode* node) {
        if (auto* mesh_node = qobject_cast<MeshNode*>(node); mesh_node && mesh_node->mesh()->has_clusters())
            for (const auto& [first, count] : mesh_node->mesh()->visible_ranges(view.camera.length(), &view))
            {
                triangles += count / 3;
                draws += 1;
            }
        for (QObject* child : node->children())
            if (auto* n = qobject_cast<RenderNode*>(child))
                visit(n);
    };
    visit(s.scene.root());
    return {triangles, draws};
}

Times frame(OffscreenRenderer& renderer, SphereScene& s, const Flight& flight, int i)
{
    place(*s.camera, flight, i);
    QElapsedTimer t;
    t.start();
    renderer.render_only(s.scene, *s.camera, FRAME, SAMPLES, false);
    const double submit = static_cast<double>(t.nsecsElapsed()) / 1e6;
    GlFunctions::get()->glFinish();
    const auto [triangles, draws] = triangles_drawn(s);
    return {submit, static_cast<double>(t.nsecsElapsed()) / 1e6 - submit, triangles, draws};
}

} // namespace

int main(int argc, char** argv)
{
    QSurfaceFormat format;
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(24);
    QSurfaceFormat::setDefaultFormat(format);
    QApplication app(argc, argv);
    AppPaths::set_client_dir(QStringLiteral(VELTRION_SOURCE_DIR) + QStringLiteral("/client"));
    OffscreenRenderer renderer;
    if (!renderer.is_valid() || !renderer.make_current()) {
        std::fprintf(stderr, "bench_borders: no OpenGL 3.3 context\n");
        return 1;
    }
    SphereScene bare(0), layer(1), plain(2);
    for (const Flight& flight : {Flight{"bench_globe's flight, 2500 to 16000 km", 2500, 16000},
                                 Flight{"low flight, 500 to 2500 km", 500, 2500}}) {
        for (SphereScene* s : {&bare, &layer, &plain})
            frame(renderer, *s, flight, 0); // uploads before timing
        Times sum[3];
        for (int i = 0; i < FRAMES; ++i) {
            SphereScene* scenes[3] = {&bare, &layer, &plain};
            for (int k = 0; k < 3; ++k) {
                const Times t = frame(renderer, *scenes[k], flight, i);
                sum[k].submit_ms += t.submit_ms / FRAMES;
                sum[k].finish_ms += t.finish_ms / FRAMES;
                sum[k].triangles += t.triangles / FRAMES;
                sum[k].draws += t.draws / FRAMES;
            }
        }
        const auto cost = [&](int k, bool submit) {
            return submit ? sum[k].submit_ms - sum[0].submit_ms : sum[k].finish_ms - sum[0].finish_ms;
        };
        const double layer_total = cost(1, true) + cost(1, false), plain_total = cost(2, true) + cost(2, false);
        std::printf("%s: sphere alone %.2f ms; lines by screen error %.2f ms (submit %.2f, raster %.2f, %.0f "
                    "triangles in %.0f ranges), every n-th point %.2f ms (submit %.2f, raster %.2f, %.0f triangles in "
                    "%.0f ranges): ratio %.2f, triangles %.2f\n",
                    flight.name, sum[0].submit_ms + sum[0].finish_ms, layer_total, cost(1, true), cost(1, false),
                    sum[1].triangles, sum[1].draws, plain_total, cost(2, true), cost(2, false), sum[2].triangles,
                    sum[2].draws,
                    plain_total > 0 ? layer_total / plain_total : 0.0,
                    sum[2].triangles > 0 ? sum[1].triangles / sum[2].triangles : 0.0);
    }
    renderer.release_scene(bare.scene);
    renderer.release_scene(layer.scene);
    renderer.release_scene(plain.scene);
    return 0;
}
