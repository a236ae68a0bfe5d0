#include "GpuHandle.h"

#include "GlFunctions.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions_3_3_Core>
#include <vector>

namespace {

struct Pending {
    GpuHandle::Kind kind;
    unsigned name;
    QPointer<QOpenGLContext> context;
};

std::vector<Pending>& pending()
{
    static std::vector<Pending> list;
    return list;
}

void delete_now(QOpenGLFunctions_3_3_Core* f, GpuHandle::Kind kind, unsigned name)
{
    switch (kind) {
    case GpuHandle::Kind::Buffer: f->glDeleteBuffers(1, &name); break;
    case GpuHandle::Kind::VertexArray: f->glDeleteVertexArrays(1, &name); break;
    case GpuHandle::Kind::Texture: f->glDeleteTextures(1, &name); break;
    case GpuHandle::Kind::Program: f->glDeleteProgram(name); break;
    }
}

bool same_or_shared(QOpenGLContext* a, QOpenGLContext* b)
{
    if (!a || !b)
        return false;
    if (a == b)
        return true;
    return QOpenGLContext::areSharing(a, b);
}

} // namespace

void GpuHandle::reset(Kind kind, unsigned name)
{
    release();
    _kind = kind;
    _name = name;
    _context = QOpenGLContext::currentContext();
    _has_context = _context != nullptr;
}

void GpuHandle::release()
{
    if (_name == 0)
        return;
    QOpenGLContext* current = QOpenGLContext::currentContext();
    // Vertex arrays are not shared between contexts, so only their own context may delete them.
    const bool here = _kind == Kind::VertexArray ? (current && current == _context.data())
                                                 : same_or_shared(current, _context.data());
    if (here) {
        if (auto* f = GlFunctions::get())
            delete_now(f, _kind, _name);
    } else if (_context) {
        pending().push_back({_kind, _name, _context});
    }
    // A destroyed context took its objects with it.
    _name = 0;
    _context = nullptr;
    _has_context = false;
}

bool GpuHandle::valid_here() const
{
    if (_name == 0 || !_context)
        return false;
    QOpenGLContext* current = QOpenGLContext::currentContext();
    if (_kind == Kind::VertexArray)
        return current == _context.data();
    return same_or_shared(current, _context.data());
}

void GpuHandle::collect_garbage()
{
    QOpenGLContext* current = QOpenGLContext::currentContext();
    auto* f = GlFunctions::get();
    if (!current || !f)
        return;
    auto& list = pending();
    for (size_t i = 0; i < list.size();) {
        Pending& p = list[i];
        const bool gone = !p.context;
        const bool here = p.kind == Kind::VertexArray ? p.context.data() == current
                                                      : same_or_shared(current, p.context.data());
        if (here)
            delete_now(f, p.kind, p.name);
        if (gone || here) {
            list[i] = list.back();
            list.pop_back();
        } else {
            ++i;
        }
    }
}
