/*
 * Ties GL object names to the context or share group they were made in and deletes them only where
 * they are usable. A name released elsewhere waits in one list shared by all handles until
 * collect_garbage() runs in a fitting context. QPointers turn null when a context or group is
 * destroyed, which tells a name that must wait from one that is already gone.
 */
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
    QPointer<QOpenGLContextGroup> group;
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

// Whether a name of `kind` made in `context` or `group` can be used in `current`.
bool usable_in(QOpenGLContext* current, GpuHandle::Kind kind, QOpenGLContext* context, QOpenGLContextGroup* group)
{
    if (!current)
        return false;
    // Vertex arrays compare the context itself, the other kinds the share group, so a buffer made
    // in one view is usable in a sibling view but a vertex array is not.
    if (kind == GpuHandle::Kind::VertexArray)
        return context && current == context;
    return group && current->shareGroup() == group;
}

} // namespace

void GpuHandle::reset(Kind kind, unsigned name)
{
    // Frees the name held so far, which would be lost once _name is overwritten.
    release();
    _kind = kind;
    _name = name;
    QOpenGLContext* current = QOpenGLContext::currentContext();
    _context = current;
    _group = current ? current->shareGroup() : nullptr;
}

void GpuHandle::release()
{
    if (_name == 0)
        return;
    if (usable_in(QOpenGLContext::currentContext(), _kind, _context.data(), _group.data())) {
        if (auto* f = GlFunctions::get())
            delete_now(f, _kind, _name);
    } else if (_kind == Kind::VertexArray ? !_context.isNull() : !_group.isNull()) {
        pending().push_back({_kind, _name, _context, _group});
    }
    // A destroyed context (or share group) took its objects with it.
    _name = 0;
    _context = nullptr;
    _group = nullptr;
}

bool GpuHandle::valid_here() const
{
    return _name != 0 && usable_in(QOpenGLContext::currentContext(), _kind, _context.data(), _group.data());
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
        const bool gone = p.kind == Kind::VertexArray ? p.context.isNull() : p.group.isNull();
        const bool here = !gone && usable_in(current, p.kind, p.context.data(), p.group.data());
        if (here)
            delete_now(f, p.kind, p.name);
        if (gone || here) {
            // Fills the gap with the last entry and leaves i where it is, so the moved entry is
            // examined next: removing A from A, B, C gives C, B and goes on with C.
            list[i] = list.back();
            list.pop_back();
        } else {
            ++i;
        }
    }
}
