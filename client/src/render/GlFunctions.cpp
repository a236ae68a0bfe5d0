/*
 * Looks up the OpenGL 3.3 functions of the context current on the calling thread.
 */
#include "GlFunctions.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions_3_3_Core>
#include <QOpenGLVersionFunctionsFactory>

QOpenGLFunctions_3_3_Core* GlFunctions::get()
{
    QOpenGLContext* ctx = QOpenGLContext::currentContext();
    // Without a current context callers get null and must check for it.
    if (!ctx)
        return nullptr;
    // The factory caches one instance per context.
    auto* f = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_3_3_Core>(ctx);
    return f;
}

QOpenGLContext* GlFunctions::current_context()
{
    return QOpenGLContext::currentContext();
}
