// What the renderer asks of the system before it draws.
#include "GlFunctions.h"
#include "GlSupport.h"
#include "OffscreenRenderer.h"
#include "Texture.h"

#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFunctions_3_3_Core>
#include <gtest/gtest.h>

TEST(GlSupport, SoftwareRasterisersAreToldApartByTheirRendererName)
{
    const std::pair<const char*, bool> cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6800 (navi21, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"", false},
    };
    for (const auto& [name, software] : cases)
        EXPECT_EQ(GlSupport::is_software_renderer_name(QString::fromLatin1(name)), software) << name;
}

TEST(GlSupport, TheTestDisplayOffersOpenGl33)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs a display";
    EXPECT_EQ(GlSupport::check(), QString());
}

// Anisotropic filtering on a software rasteriser costs without bound where a
// surface is seen edge-on (it once froze the game at the globe's limb), so a
// mipmapped texture must not ask for it there.
TEST(GlSupport, MipmappedTexturesGetNoAnisotropyFromASoftwareRasteriser)
{
    OffscreenRenderer renderer;
    if (!renderer.is_valid() || !renderer.make_current())
        GTEST_SKIP() << "no OpenGL 3.3 context";
    QOpenGLContext* context = GlFunctions::current_context();
    if (!context->hasExtension("GL_EXT_texture_filter_anisotropic"))
        GTEST_SKIP() << "no anisotropic filtering here";
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    auto texture = Texture::from_image(image, Texture::Filter::LinearMipmap);
    ASSERT_TRUE(texture->bind(0));
    float anisotropy = 0.0f;
    GlFunctions::get()->glGetTexParameterfv(GL_TEXTURE_2D, 0x84FE /* GL_TEXTURE_MAX_ANISOTROPY */, &anisotropy);
    if (GlSupport::is_software(context))
        EXPECT_EQ(anisotropy, 1.0f);
    else
        EXPECT_GT(anisotropy, 1.0f);
}
