/*
 * Probes the system with a throwaway context and an offscreen surface, and turns each failed step
 * into the same German message. While that context is still current it is also asked for its
 * renderer name, and the answer outlives it in a file-wide flag. For other contexts the software
 * answer is stored on the context itself, so it goes away with it.
 */
#include "GlSupport.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLFunctions_3_3_Core>
#include <QOpenGLVersionFunctionsFactory>
#include <QSurfaceFormat>
#include <QVariant>

const QString GlSupport::MISSING_MESSAGE = QStringLiteral(
    "Veltrion braucht OpenGL 3.3 (Core Profile), doch auf diesem System ließ sich kein solcher "
    "Grafikkontext anlegen. Bitte den Grafiktreiber aktualisieren oder das Spiel auf einem "
    "Bildschirm mit OpenGL-3.3-Unterstützung starten.");

namespace {
// Where a context keeps its answer, so that GL_RENDERER is read once per context.
constexpr const char* SOFTWARE_PROPERTY = "veltrion_software_rasteriser";
bool g_checked_software = false;
}

QString GlSupport::check()
{
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    QOpenGLContext context;
    context.setFormat(format);
    if (!context.create())
        return MISSING_MESSAGE;
    // The driver may hand out another version or profile than was requested, so the received
    // format decides. The pair compares major first: (3, 1) fails, while (4, 0) passes.
    const QSurfaceFormat got = context.format();
    if (got.version() < qMakePair(3, 3) || got.profile() != QSurfaceFormat::CoreProfile)
        return MISSING_MESSAGE;
    QOffscreenSurface surface;
    surface.setFormat(got);
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return MISSING_MESSAGE;
    auto* functions = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_3_3_Core>(&context);
    const bool usable = functions && functions->initializeOpenGLFunctions();
    // Has to come before doneCurrent(), because is_software() can read the renderer name only from
    // the current context.
    g_checked_software = usable && is_software(&context);
    context.doneCurrent();
    return usable ? QString() : MISSING_MESSAGE;
}

bool GlSupport::checked_software()
{
    return g_checked_software;
}

bool GlSupport::is_software_renderer_name(const QString& renderer)
{
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "software"})
        if (renderer.contains(QLatin1String(name), Qt::CaseInsensitive))
            return true;
    return false;
}

bool GlSupport::is_software(QOpenGLContext* context)
{
    if (!context)
        return false;
    const QVariant known = context->property(SOFTWARE_PROPERTY);
    if (known.isValid())
        return known.toBool();
    // Nothing is stored on this path, so the false is provisional and a later call can still find
    // the real answer.
    if (QOpenGLContext::currentContext() != context)
        return false; // asked again once it is current
    const auto* name = reinterpret_cast<const char*>(context->functions()->glGetString(GL_RENDERER));
    const bool software = name && is_software_renderer_name(QString::fromLatin1(name));
    context->setProperty(SOFTWARE_PROPERTY, software);
    return software;
}
