// What the GPU keeps of a texture, read back through real draws under Xvfb.
#include "Camera.h"
#include "Material.h"
#include "MeshNode.h"
#include "OffscreenRenderer.h"
#include "PrimitiveMeshes.h"
#include "Scene.h"
#include "Texture.h"

#include <QColor>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// An unlit quad filling a square view, showing one texture.
struct TextureShot {
    OffscreenRenderer renderer;
    Scene scene;
    Camera* camera;
    std::shared_ptr<Material> material = Material::unlit(Qt::white);

    TextureShot()
    {
        camera = scene.root()->add_child(std::make_unique<Camera>());
        camera->look_at({0, 0, 5}, {0, 0, 0});
        camera->set_near(0.1f);
        material->set_parameter(QStringLiteral("use_texture"), true);
    }
    ~TextureShot() { renderer.release_scene(scene); }

    // The colour in the middle of the quad, drawn `side` pixels wide.
    QColor centre(const std::shared_ptr<Texture>& texture, int side = 128)
    {
        material->set_texture(QStringLiteral("albedo_texture"), texture);
        if (!quad)
            quad = scene.root()->add_child(std::make_unique<MeshNode>(PrimitiveMeshes::quad(8, 8), material));
        // The quad is 8 units wide; this distance makes it `side` pixels of a 256 view.
        const float distance = 4.0f / std::tan(camera->fov_deg() * 3.14159265f / 360.0f) * 256.0f / side;
        camera->look_at({0, 0, distance}, {0, 0, 0});
        camera->set_far(distance * 2.0f);
        const QImage image = renderer.render(scene, *camera, QSize(256, 256), 0);
        return QColor(image.pixel(128, 128));
    }

    MeshNode* quad = nullptr;
};

// Restores the default storage path when a test is done with the other one.
struct StoragePath {
    explicit StoragePath(bool immutable) { Texture::set_immutable_storage_allowed(immutable); }
    ~StoragePath() { Texture::set_immutable_storage_allowed(true); }
};

QImage filled(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGBA8888);
    image.fill(colour);
    return image;
}

} // namespace

// Each layout keeps its channels (the others read as 0) on either storage
// path, and a mipmapped texture reads its smaller levels when minified.
TEST(Texture, LayoutsKeepTheirChannelsOnBothStoragePaths)
{
    struct Case {
        Texture::Layout layout;
        int channels;
        QColor seen;
    };
    const Case cases[] = {
        {Texture::Layout::AsImage, 4, QColor(200, 100, 50)},
        {Texture::Layout::RedGreen, 2, QColor(200, 100, 0)},
        {Texture::Layout::Red, 1, QColor(200, 0, 0)},
    };
    for (const bool immutable : {true, false}) {
        StoragePath path(immutable);
        TextureShot shot;
        if (!shot.renderer.is_valid())
            GTEST_SKIP() << "no OpenGL 3.3 context";
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "immutable " << immutable << ", channels " << c.channels);
            auto texture = Texture::from_image(filled(64, 32, QColor(200, 100, 50)), Texture::Filter::Linear,
                                               Texture::Wrap::Clamp, c.layout);
            ASSERT_TRUE(texture);
            EXPECT_EQ(texture->gpu_channels(), c.channels);
            EXPECT_EQ(texture->gpu_bytes(), 64 * 32 * c.channels);
            EXPECT_EQ(shot.centre(texture), c.seen);
        }
        // One-texel stripes of black and white: only a made mip level reads as grey from far away.
        QImage stripes(64, 64, QImage::Format_RGBA8888);
        for (int x = 0; x < 64; ++x)
            for (int y = 0; y < 64; ++y)
                stripes.setPixelColor(x, y, x % 2 ? Qt::white : Qt::black);
        auto mipmapped = Texture::from_image(stripes, Texture::Filter::LinearMipmap, Texture::Wrap::Clamp,
                                             Texture::Layout::Red);
        EXPECT_EQ(mipmapped->gpu_bytes(), 64 * 64 + 32 * 32 + 16 * 16 + 8 * 8 + 4 * 4 + 2 * 2 + 1);
        EXPECT_NEAR(shot.centre(mipmapped, 8).red(), 128, 24);
    }
}

// An index raster whose indices fit in a byte keeps one channel and still
// reads as (index, 0); with larger indices it keeps both bytes.
TEST(Texture, IndexRowsNarrowWhereTheIndicesFitInAByte)
{
    TextureShot shot;
    if (!shot.renderer.is_valid())
        GTEST_SKIP() << "no OpenGL 3.3 context";
    struct Case {
        int max_index;
        int channels;
    };
    for (const Case c : {Case{200, 1}, Case{255, 1}, Case{256, 2}, Case{-1, 2}}) {
        SCOPED_TRACE(c.max_index);
        auto texture = Texture::from_index_rows(3, 600, [](int, int count, uchar* out) {
            for (int i = 0; i < count * 3; ++i) {
                out[2 * i] = 200;
                out[2 * i + 1] = 0;
            }
        }, c.max_index);
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->gpu_channels(), c.channels);
        const QColor seen = shot.centre(texture);
        EXPECT_EQ(seen.red(), 200);
        EXPECT_EQ(seen.green(), 0);
    }
}

// New texels for a texture already on the GPU: immutable storage is filled
// again, not allocated twice.
TEST(Texture, ReplacedTexelsShowInTheNextFrame)
{
    TextureShot shot;
    if (!shot.renderer.is_valid())
        GTEST_SKIP() << "no OpenGL 3.3 context";
    auto texture = Texture::from_bytes(2, 2, 4, QByteArray("\xff\x00\x00\xff", 4).repeated(4),
                                       Texture::Filter::LinearMipmap);
    ASSERT_TRUE(texture);
    EXPECT_EQ(shot.centre(texture), QColor(255, 0, 0));
    texture->set_bytes(QByteArray("\x00\xff\x00\xff", 4).repeated(4));
    EXPECT_EQ(shot.centre(texture), QColor(0, 255, 0));
}

// A packed file texture dropped from main memory after its upload is read
// again, in the same layout, by a context that never had it.
TEST(Texture, PackedFileTextureIsReadAgainForANewContext)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("normal.png"));
    ASSERT_TRUE(filled(16, 8, QColor(40, 220, 255)).save(path));
    auto texture = Texture::load(path, Texture::Filter::LinearMipmapNearest, Texture::Wrap::RepeatXClampY,
                                 Texture::Layout::RedGreen);
    ASSERT_TRUE(texture);
    EXPECT_NE(Texture::load(path, Texture::Filter::LinearMipmapNearest, Texture::Wrap::RepeatXClampY), texture);
    for (int round = 0; round < 2; ++round) {
        TextureShot shot;
        if (!shot.renderer.is_valid())
            GTEST_SKIP() << "no OpenGL 3.3 context";
        EXPECT_EQ(shot.centre(texture), QColor(40, 220, 0)) << round;
        EXPECT_TRUE(texture->bytes().isEmpty()) << round;
    }
}
