// Real rendering under Xvfb: pixels where a fault would show.
#include "BillboardNode.h"
#include "Camera.h"
#include "DirectionalLight.h"
#include "Material.h"
#include "MeshNode.h"
#include "MultiMeshNode.h"
#include "OffscreenRenderer.h"
#include "PrimitiveMeshes.h"
#include "Scene.h"
#include "ShaderLibrary.h"
#include "TexturePreloader.h"

#include <QColor>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Draws small scenes with OffscreenRenderer and judges them by single pixels, draw calls and
// upload counts, at points whose colour follows from the scene. A rendering test builds a Fixture,
// stops if there is no valid context, adds nodes under the scene root, takes a shot and reads it
// with at. The scene owns its nodes, while materials, meshes and textures are shared pointers that
// can outlive a Fixture. A change made after one shot is judged by the next one. TexturePreloader
// is tested through files and Texture::load, with no Fixture.
constexpr QSize SIZE(256, 256);

// One renderer with one scene and camera. Member order matters: scene is declared after renderer,
// so it is destroyed first.
struct Fixture {
    OffscreenRenderer renderer;
    Scene scene;
    Camera* camera;

    Fixture()
    {
        // The scene tree owns the camera through the unique_ptr handed over here; the member is
        // only a borrowed pointer, valid as long as the scene is.
        camera = scene.root()->add_child(std::make_unique<Camera>());
        camera->look_at({0, 0, 5}, {0, 0, 0});
        // The clip range has to hold the farthest view used below, a billboard 30 units away; with
        // far under 30 it would be cut off.
        camera->set_near(0.1f);
        camera->set_far(50.0f);
    }
    // The destructor body runs before the members are destroyed, so the renderer and the scene
    // both still exist when the scene is released.
    ~Fixture() { renderer.release_scene(scene); }

    // Draws the scene as it stands now, so tests can call it again after a change. With the
    // default of 0 samples no multisampling blends edge pixels, which is why exact colours can be
    // compared.
    QImage shot(int samples = 0) { return renderer.render(scene, *camera, SIZE, samples); }
};

// Reads one pixel, with y counted from the top row. A QColor made from a QRgb drops the alpha and
// counts as opaque, so comparisons look at red, green and blue only. The point has to lie inside
// the image.
QColor at(const QImage& image, int x, int y)
{
    return QColor(image.pixel(x, y));
}

// Adds a sphere of radius 1, at the origin unless pos is given, where it covers the middle pixel
// (128, 128). The returned pointer is borrowed, as the scene keeps the node.
MeshNode* add_sphere(Scene& scene, const std::shared_ptr<Material>& material, const QVector3D& pos = {})
{
    auto* node = scene.root()->add_child(
        std::make_unique<MeshNode>(PrimitiveMeshes::sphere(1.0f, 32, 16), material));
    node->set_position(pos);
    return node;
}

} // namespace

TEST(Renderer, UnlitSphereCoversCentreAndLeavesCornersClear)
{
    Fixture fx;
    if (!fx.renderer.is_valid())
        GTEST_SKIP() << "no OpenGL 3.3 context";
    fx.scene.set_clear_color(QColor(0, 0, 40));
    add_sphere(fx.scene, Material::unlit(QColor(255, 0, 0)));
    const QImage img = fx.shot();
    ASSERT_EQ(img.size(), SIZE);
    EXPECT_EQ(at(img, 128, 128), QColor(255, 0, 0));
    EXPECT_EQ(at(img, 2, 2), QColor(0, 0, 40));
    // One sphere makes one draw call; clearing the background is not counted.
    EXPECT_EQ(fx.renderer.last_stats().draw_calls, 1);
}

TEST(Renderer, LightReachesOnlyItsRenderLayers)
{
    Fixture fx;
    if (!fx.renderer.is_valid())
        GTEST_SKIP() << "no OpenGL 3.3 context";
    // Without ambient light a sphere the lamp does not reach stays black, so the two spheres
    // differ by the lamp alone.
    fx.scene.set_ambient(QColor(0, 0, 0));
    auto* left = add_sphere(fx.scene, Material::lit(Qt::white), {-1.2f, 0, 0});
    auto* right = add_sphere(fx.scene, Material::lit(Qt::white), {1.2f, 0, 0});
    // Layers 1 and 2 share no bit. The light mask of 1 therefore matches the left sphere (1 & 1 =
    // 1) and not the right one (1 & 2 = 0).
    left->set_layers(1);
    right->set_layers(2);
    auto* light = fx.scene.root()->add_child(std::make_unique<DirectionalLight>());
    light->set_direction({0, 0, -1});
    light->set_light_mask(1);
    const QImage img = fx.shot();
    // Despite its name, unproject_position takes a world point and gives its place in the picture.
    // With centre z = 0 and radius 1, z = 1 is the point of the sphere nearest the camera plane,
    // where the surface faces the light head on and is brightest.
    const int lx = fx.camera->unproject_position({-1.2f, 0, 1}).toPoint().x();
    const int rx = fx.camera->unproject_position({1.2f, 0, 1}).toPoint().x();
    EXPECT_GT(at(img, lx, 128).red(), 200);
    EXPECT_LT(at(img, rx, 128).red(), 10);
}

TEST(Renderer, TransparentObjectsFollowRenderPriorityThenDepth)
{
    Fixture fx;
    if (!fx.renderer.is_valid())
        GTEST_SKIP() << "no OpenGL 3.3 context";
    // Two overlapping opaque-looking quads without depth test: the one drawn last wins.
    auto make = [&](const QColor& c, int priority, float z) {
        auto m = Material::unlit(c);
        // Transparent objects are drawn in sorted order. Turning the depth test off as well lets a
        // far quad paint over a near one, so the middle pixel tells which was drawn last.
        m->transparent = true;
        m->depth_test = false;
        m->render_priority = priority;
        auto* n = fx.scene.root()->add_child(std::make_unique<MeshNode>(PrimitiveMeshes::quad(2, 2), m));
        n->set_position({0, 0, z});
        return n;
    };
    make(QColor(255, 0, 0), 2, -1.0f); // far, but drawn after the near one by priority
    make(QColor(0, 255, 0), 1, 1.0f);
    // By depth alone green would be last, being 4 units from the camera against 6 for red.
    // Priority 2 comes after priority 1, so red covers it.
    EXPECT_EQ(at(fx.shot(), 128, 128), QColor(255, 0, 0));

    // A fresh scene, so the quads above cannot cover the ones compared here.
    Fixture same;
    // A plain return rather than a skip: the priority half of the test has already run.
    if (!same.renderer.is_valid())
        return;
    auto make2 = [&](const QColor& c, float z) {
        auto m = Material::unlit(c);
        m->transparent = true;
        m->depth_test = false;
        auto* n = same.scene.root()->add_child(std::make_unique<MeshNode>(PrimitiveMeshes::quad(2, 2), m));
        n->set_position({0, 0, z});
    };
    // The near quad is added first on purpose. If the order of adding decided, yellow would end on
    // top; blue shows the sort from far to near.
    make2(QColor(0, 0, 255), 1.0f); // near: drawn last within one priority
    make2(QColor(255, 255, 0), -1.0f);
    EXPECT_EQ(at(same.shot(), 128, 128), QColor(0, 0, 255));
}

TEST(Renderer, BillboardKeepsItsPixelSizeAtEveryDistance)
{
    // The second distance is ten times the first, so a quad with a fixed world size would shrink
    // to a tenth. The same 20 by 10 pixels are expected both times.
    for (float distance : {3.0f, 30.0f}) {
        Fixture fx;
        if (!fx.renderer.is_valid())
            GTEST_SKIP() << "no OpenGL 3.3 context";
        fx.camera->look_at({0, 0, distance}, {0, 0, 0});
        auto* b = fx.scene.root()->add_child(std::make_unique<BillboardNode>());
        b->set_color(QColor(255, 255, 255));
        b->set_size_px(QSizeF(20, 10));
        const QImage img = fx.shot();
        // Counts the bright pixels along the middle row and the middle column. Each comparison
        // adds 1 or 0, so the sums are the width and height of the white rectangle.
        int width = 0, height = 0;
        for (int x = 0; x < SIZE.width(); ++x)
            width += at(img, x, 128).red() > 128;
        for (int y = 0; y < SIZE.height(); ++y)
            height += at(img, 128, y).red() > 128;
        EXPECT_EQ(width, 20) << distance;
        EXPECT_EQ(height, 10) << distance;
    }
}

TEST(Renderer, InstancesCarryTheirOwnTransformAndColour)
{
    Fixture fx;
    if (!fx.renderer.is_valid())
        GTEST_SKIP() << "no OpenGL 3.3 context";
    auto* multi = fx.scene.root()->add_child(
        std::make_unique<MultiMeshNode>(PrimitiveMeshes::box({0.5f, 0.5f, 0.5f}), Material::unlit(Qt::white)));
    multi->set_instance_count(2);
    QMatrix4x4 a, b;
    a.translate(-1, 0, 0);
    b.translate(1, 0, 0);
    multi->set_instance_transform(0, a);
    multi->set_instance_transform(1, b);
    multi->set_instance_color(0, QColor(255, 0, 0));
    multi->set_instance_color(1, QColor(0, 0, 255));
    const QImage img = fx.shot();
    const QPoint pa = fx.camera->unproject_position({-1, 0, 0}).toPoint();
    const QPoint pb = fx.camera->unproject_position({1, 0, 0}).toPoint();
    EXPECT_EQ(at(img, pa.x(), pa.y()), QColor(255, 0, 0));
    EXPECT_EQ(at(img, pb.x(), pb.y()), QColor(0, 0, 255));
    // The boxes are 0.5 wide and centred at x = -1 and x = 1, which leaves the middle empty. A box
    // here would mean that an instance had lost its transform.
    EXPECT_EQ(at(img, 128, 128), QColor(0, 0, 0));
    // Both instances go out in a single draw call; two calls would mean they were drawn one by
    // one.
    EXPECT_EQ(fx.renderer.last_stats().draw_calls, 1);
}

TEST(Renderer, InstancesTheOccluderHidesAreLeftOutUntilTheCameraSeesThem)
{
    // One sight line from camera to point, tested against a sphere of the given radius around the
    // origin, with the expected answer.
    struct Case {
        QVector3D point, camera;
        float radius;
        bool hidden;
    };
    const Case cases[] = {
        {{0, 0, -3}, {0, 0, 5}, 1.0f, true},    // straight behind the sphere
        {{2.2f, 0, -3}, {0, 0, 5}, 1.0f, false}, // beside it: the sight line passes at 1.33
        {{0, 0, 3}, {0, 0, 5}, 1.0f, false},    // between the camera and the sphere
        {{0, 0, 0.5f}, {0, 0, 5}, 1.0f, true},  // inside it
        {{0, 0, -3}, {0, 0, 0.5f}, 1.0f, false}, // the camera inside: nothing certain
        {{0, 0, -3}, {0, 0, 5}, 0.0f, false},   // no occluder
    };
    // Only the stretch between camera and point counts, not the endless line. For the point at z =
    // 3 the line runs through the centre, but the stretch ends 3 units away from it, outside
    // radius 1, so the point is visible. This part needs no OpenGL and runs before the context
    // check.
    for (const Case& c : cases)
        EXPECT_EQ(MultiMeshNode::hidden_behind(c.point, c.camera, c.radius), c.hidden)
            << c.point.z() << " from " << c.camera.z() << " radius " << c.radius;

    // No sphere is drawn: what the occluder leaves out is simply missing from the picture.
    Fixture fx;
    if (!fx.renderer.is_valid())
        GTEST_SKIP() << "no OpenGL 3.3 context";
    auto* multi = fx.scene.root()->add_child(
        std::make_unique<MultiMeshNode>(PrimitiveMeshes::box({0.5f, 0.5f, 0.5f}), Material::unlit(Qt::white)));
    // Uses the radius from the table above, so the two instances repeat its first two cases, one
    // hidden and one beside the sphere.
    multi->set_occluder_radius(1.0f);
    multi->set_instance_count(2);
    QMatrix4x4 behind, beside;
    behind.translate(0, 0, -3);
    beside.translate(2.2f, 0, -3);
    multi->set_instance_transform(0, behind);
    multi->set_instance_transform(1, beside);
    multi->set_instance_color(0, QColor(255, 0, 0));
    multi->set_instance_color(1, QColor(0, 0, 255));
    QImage img = fx.shot();
    QPoint pa = fx.camera->unproject_position({0, 0, -3}).toPoint();
    const QPoint pb = fx.camera->unproject_position({2.2f, 0, -3}).toPoint();
    EXPECT_EQ(at(img, pa.x(), pa.y()), QColor(0, 0, 0));
    EXPECT_EQ(at(img, pb.x(), pb.y()), QColor(0, 0, 255));
    // The count is that of the last shot: two instances are set and one was drawn.
    EXPECT_EQ(multi->drawn_instance_count(), 1);

    // From the other side both show.
    fx.camera->look_at({0, 0, -8}, {0, 0, 0});
    // Instances are chosen anew for the new camera place. From z = -8 the instance at z = -3 lies
    // in front of the sphere, and the one beside it stays clear as well.
    img = fx.shot();
    pa = fx.camera->unproject_position({0, 0, -3}).toPoint();
    EXPECT_EQ(at(img, pa.x(), pa.y()), QColor(255, 0, 0));
    EXPECT_EQ(multi->drawn_instance_count(), 2);
}

TEST(Renderer, IndexTextureIsReadWithoutFiltering)
{
    Fixture fx;
    if (!fx.renderer.is_valid())
        GTEST_SKIP() << "no OpenGL 3.3 context";
    // Two texels, black and white, stretched over a quad: a filtered read would give grey in the middle.
    auto tex = Texture::from_bytes(2, 1, 4, QByteArray("\x00\x00\x00\xff\xff\xff\xff\xff", 8));
    // The bytes are two RGBA texels, both opaque. Their length of 8 has to be given, because
    // QByteArray would otherwise stop at the first zero byte and be empty.
    ASSERT_TRUE(tex);
    auto m = Material::unlit(Qt::white);
    m->set_texture(QStringLiteral("albedo_texture"), tex);
    m->set_parameter(QStringLiteral("use_texture"), true);
    fx.scene.root()->add_child(std::make_unique<MeshNode>(PrimitiveMeshes::quad(8, 8), m));
    const QImage img = fx.shot();
    // The border between the texels falls at the middle of the picture, so these 56 columns lie on
    // both sides of it, where linear filtering would blend black into white.
    for (int x = 100; x < 156; ++x) {
        const int r = at(img, x, 128).red();
        EXPECT_TRUE(r == 0 || r == 255) << x << " " << r;
    }
}

TEST(Renderer, IndexRowsUploadBandByBand)
{
    Fixture fx;
    if (!fx.renderer.is_valid())
        GTEST_SKIP() << "no OpenGL 3.3 context";
    // One column, three bands of rows: indices 0x00ff (red) above row 300, 0xff00 (green) from it on.
    const int height = 300 * 2;
    // 600 rows have to be more than two bands, or the test would not reach a third one.
    ASSERT_GT(height, 2 * Texture::UPLOAD_BAND_ROWS);
    int calls = 0;
    auto tex = Texture::from_index_rows(1, height, [&calls](int first, int count, uchar* out) {
        ++calls;
        for (int y = first; y < first + count; ++y) {
            // y counts rows of the whole texture, while out starts at the band's first row, hence
            // y - first. Each row is two bytes, low byte first: 0x00ff is written as ff 00 and
            // reads as full red with no green.
            out[(y - first) * 2] = y < 300 ? 0xff : 0x00;
            out[(y - first) * 2 + 1] = y < 300 ? 0x00 : 0xff;
        }
    });
    ASSERT_TRUE(tex);
    auto m = Material::unlit(Qt::white);
    m->set_texture(QStringLiteral("albedo_texture"), tex);
    m->set_parameter(QStringLiteral("use_texture"), true);
    fx.scene.root()->add_child(std::make_unique<MeshNode>(PrimitiveMeshes::quad(8, 8), m));
    const QImage img = fx.shot();
    const QColor top = at(img, 128, 40), bottom = at(img, 128, 216);
    EXPECT_NE(top, bottom);
    // Either (255, 0, 0) or (0, 255, 0) passes, since red and green add up to 255 in both. Two
    // bands mixed together or a filtered index could still add up, so the rows are read well away
    // from the border.
    for (const QColor& c : {top, bottom}) {
        EXPECT_EQ(c.blue(), 0);
        EXPECT_EQ(c.red() + c.green(), 255) << c.name().toStdString();
    }
    // The number of bands rounded up, so a shorter last band counts too. With bands of 256 rows,
    // for example, (600 + 255) / 256 gives 3 calls.
    EXPECT_EQ(calls, (height + Texture::UPLOAD_BAND_ROWS - 1) / Texture::UPLOAD_BAND_ROWS);
    EXPECT_TRUE(tex->bytes().isEmpty()); // nothing kept in main memory
}

TEST(Renderer, SettingAParameterRebuildsNoGeometry)
{
    Fixture fx;
    if (!fx.renderer.is_valid())
        GTEST_SKIP() << "no OpenGL 3.3 context";
    auto material = Material::unlit(QColor(255, 0, 0));
    auto* node = add_sphere(fx.scene, material);
    // This first shot uploads the mesh. Without it a single upload after the colour change would
    // prove nothing.
    fx.shot();
    material->set_parameter(QStringLiteral("albedo_color"), QColor(0, 255, 0));
    const QImage img = fx.shot();
    EXPECT_EQ(at(img, 128, 128), QColor(0, 255, 0));
    EXPECT_EQ(node->mesh()->upload_count(), 1);
}

TEST(Renderer, PanoramaSkyFillsTheBackgroundBehindOpaqueObjects)
{
    Fixture fx;
    if (!fx.renderer.is_valid())
        GTEST_SKIP() << "no OpenGL 3.3 context";
    // One colour all over, so the corner pixel is the same whichever way the camera looks.
    QImage sky(8, 4, QImage::Format_RGB32);
    sky.fill(QColor(0, 200, 0));
    fx.scene.set_sky_panorama(Texture::from_image(sky));
    add_sphere(fx.scene, Material::unlit(QColor(255, 0, 0)));
    const QImage img = fx.shot();
    EXPECT_EQ(at(img, 128, 128), QColor(255, 0, 0));
    EXPECT_EQ(at(img, 3, 3), QColor(0, 200, 0));
}

TEST(Renderer, FileTextureSurvivesTheLossOfItsContext)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("red.png"));
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    ASSERT_TRUE(red.save(path));
    auto texture = Texture::load(path, Texture::Filter::Linear);
    ASSERT_TRUE(texture);
    auto material = Material::unlit(Qt::white);
    material->set_texture(QStringLiteral("albedo_texture"), texture);
    material->set_parameter(QStringLiteral("use_texture"), true);
    // Texture, material and mesh are made outside the loop and used by both rounds, so what they
    // hold on the GPU has to be made again for the second context.
    auto mesh = PrimitiveMeshes::sphere(1.0f, 16, 8);
    for (int round = 0; round < 2; ++round) {
        // A new context each round; the first one is gone with its GL objects.
        Fixture fx;
        if (!fx.renderer.is_valid())
            GTEST_SKIP() << "no OpenGL 3.3 context";
        fx.scene.root()->add_child(std::make_unique<MeshNode>(mesh, material));
        EXPECT_EQ(at(fx.shot(), 128, 128), QColor(255, 0, 0)) << round;
        // After the first round no pixels are left in bytes(), yet the second round must show red
        // again. The temporary directory therefore has to last until the loop ends.
        EXPECT_TRUE(texture->bytes().isEmpty()); // not kept in memory between uses
    }
}

TEST(TexturePreloader, DecodedImagesAreTakenByTextureLoad)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.png"));
    const QString missing = dir.filePath(QStringLiteral("missing.png"));
    QImage img(8, 4, QImage::Format_RGB32);
    img.fill(QColor(0, 0, 255));
    ASSERT_TRUE(img.save(a));
    TexturePreloader* p = TexturePreloader::instance();
    QSignalSpy done(p, &TexturePreloader::finished);
    p->preload({a, missing});
    // The wait fails if no signal comes within ten seconds; is_done covers work that had finished
    // before the wait began.
    ASSERT_TRUE(done.wait(10000) || p->is_done());
    // The missing file counts as dealt with, otherwise progress would stop short of 1.
    EXPECT_DOUBLE_EQ(p->progress(), 1.0);
    // The image was decoded ahead; replace the file to see that the preloaded one is used.
    QImage other(8, 4, QImage::Format_RGB32);
    other.fill(QColor(255, 0, 0));
    ASSERT_TRUE(other.save(a));
    auto t = Texture::load(a, Texture::Filter::Linear);
    ASSERT_TRUE(t);
    // Bytes are in red, green, blue order. The old blue image has 255 at index 2, while the red
    // file now on disk has 0 there.
    EXPECT_EQ(static_cast<unsigned char>(t->bytes()[2]), 255); // blue, from the preloaded image
    // While it lives, loading the file again gives the same texture.
    EXPECT_EQ(Texture::load(a, Texture::Filter::Linear), t);
    EXPECT_TRUE(Texture::is_loaded(a));
    // Drops the last reference. That is_loaded then turns false shows that the lookup by path does
    // not keep a texture alive.
    t.reset();
    EXPECT_FALSE(Texture::is_loaded(a));
    auto again = Texture::load(a, Texture::Filter::Linear); // taken once: now read from the file
    ASSERT_TRUE(again);
    EXPECT_EQ(static_cast<unsigned char>(again->bytes()[0]), 255);
    EXPECT_FALSE(Texture::load(missing));
}

TEST(Renderer, ShaderSwitchesPickAProgramWithTheValueCompiledIn)
{
    Fixture fx;
    if (!fx.renderer.is_valid())
        GTEST_SKIP() << "no OpenGL 3.3 context";
    // The fragment shader gives a different colour for each pair of values: green for neither
    // switch, red for red, blue for blue, magenta for both. The second switch line is indented to
    // check that leading spaces are accepted.
    ShaderLibrary::register_source(QStringLiteral("test/switched"), QStringLiteral(R"(#version 330 core
layout(location = 0) in vec3 a_position;
uniform mat4 u_model_view_projection;
void main() { gl_Position = u_model_view_projection * vec4(a_position, 1.0); }
)"),
                                   QStringLiteral(R"(#version 330 core
#pragma switch red
  #pragma switch blue
out vec4 frag_color;
void main() { frag_color = vec4(red ? 1.0 : 0.0, red || blue ? 0.0 : 1.0, blue ? 1.0 : 0.0, 1.0); }
)"));
    EXPECT_EQ(ShaderLibrary::switches(QStringLiteral("test/switched")), QStringList({"red", "blue"}));
    auto material = Material::custom(QStringLiteral("test/switched"));
    MeshNode* node = add_sphere(fx.scene, material);
    EXPECT_EQ(at(fx.shot(), 128, 128), QColor(0, 255, 0)); // unset switches are false
    // Kept to compare addresses: a new combination has to give another program, and coming back to
    // this one has to give the same pointer.
    ShaderProgram* plain = material->program();
    material->set_parameter(QStringLiteral("red"), true);
    EXPECT_EQ(at(fx.shot(), 128, 128), QColor(255, 0, 0));
    ShaderProgram* red = material->program();
    EXPECT_NE(red, plain);
    EXPECT_EQ(red->uniform_location(QStringLiteral("red")), -1); // a constant, not a uniform
    material->set_parameter(QStringLiteral("red"), false);
    material->set_parameter(QStringLiteral("blue"), true);
    EXPECT_EQ(at(fx.shot(), 128, 128), QColor(0, 0, 255));
    material->set_parameter(QStringLiteral("blue"), false);
    EXPECT_EQ(material->program(), plain); // each combination is made once

    // A variant forces its switches and follows the base's other values as they change.
    auto forced_red = Material::variant(material, {{QStringLiteral("red"), true}});
    // The base has both switches off at this point, so the red picture comes from the forced value
    // alone. Setting blue on the base then turns the variant magenta, as it reads that value
    // through the base.
    node->set_material(forced_red);
    EXPECT_EQ(at(fx.shot(), 128, 128), QColor(255, 0, 0));
    material->set_parameter(QStringLiteral("blue"), true);
    EXPECT_EQ(at(fx.shot(), 128, 128), QColor(255, 0, 255));
    node->set_material(material);
    EXPECT_EQ(at(fx.shot(), 128, 128), QColor(0, 0, 255)); // the base itself is left as it was
    material->set_parameter(QStringLiteral("blue"), false);

    // Without values the switches are ordinary bool uniforms.
    auto uniforms = ShaderLibrary::get(QStringLiteral("test/switched"));
    // With no values given the names stay in the program as uniforms, so red has a location of 0
    // or more, against -1 in the program made for the material.
    ASSERT_TRUE(uniforms->use());
    EXPECT_GE(uniforms->uniform_location(QStringLiteral("red")), 0);
}

TEST(Renderer, GreyscaleImageKeepsOneChannelAndReadsAsGrey)
{
    Fixture fx;
    if (!fx.renderer.is_valid())
        GTEST_SKIP() << "no OpenGL 3.3 context";
    QImage grey(8, 4, QImage::Format_Grayscale8);
    grey.fill(QColor(90, 90, 90));
    auto texture = Texture::from_image(grey, Texture::Filter::Linear);
    ASSERT_TRUE(texture);
    // The image stays at one channel, so the shader has to get that value in all three colours.
    // Read as plain red it would show (90, 0, 0).
    EXPECT_EQ(texture->channels(), 1);
    auto material = Material::unlit(Qt::white);
    material->set_texture(QStringLiteral("albedo_texture"), texture);
    material->set_parameter(QStringLiteral("use_texture"), true);
    add_sphere(fx.scene, material);
    EXPECT_EQ(at(fx.shot(), 128, 128), QColor(90, 90, 90)); // not red only, and opaque
}
