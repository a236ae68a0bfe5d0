#pragma once
// Whether this system can give the renderer what it needs, asked once before
// any window with a 3D view exists: an OpenGL 3.3 core context that can be
// made current. Without one the client ends with a message instead of
// failing inside the first view it draws.
//
// Also answers whether the current context is a software rasteriser, whose
// costs differ from a GPU's (some texture filters have no bounded cost there).

#include <QString>

class QOpenGLContext;

class GlSupport {
public:
    // The message shown when the check fails.
    static const QString MISSING_MESSAGE;

    // Empty when an OpenGL 3.3 core context can be created and made current;
    // otherwise a German message that names what is missing.
    static QString check();
    // Whether the context check() made was a software rasteriser's (false
    // before check() and when it failed).
    static bool checked_software();

    // Whether `context` (current or not) is driven by a software rasteriser
    // (Mesa's llvmpipe or softpipe, or another "software" renderer).
    static bool is_software(QOpenGLContext* context);
    // The same for a renderer name as GL_RENDERER reports it.
    static bool is_software_renderer_name(const QString& renderer);
};
