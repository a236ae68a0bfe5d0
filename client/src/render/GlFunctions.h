#pragma once
// The OpenGL 3.3 core entry points of the current context. Every GL call of
// the renderer goes through this, on the main thread, with the context of the
// view (or of the offscreen renderer) current.

class QOpenGLFunctions_3_3_Core;
class QOpenGLContext;

class GlFunctions {
public:
    // The functions of the current context; nullptr when no 3.3 core context is current.
    static QOpenGLFunctions_3_3_Core* get();
    static QOpenGLContext* current_context();
};
