#pragma once
// Ownership of OpenGL object names that belong to one context. The renderer's
// resources (meshes, textures, programs) are plain objects that may outlive or
// predate the context they are drawn in; they create their GL objects on first
// use and hand them back here when they die. Names released while their context
// is not current are deleted the next time that context renders a frame.
//
// Buffers, textures and programs belong to the share group of the context
// that made them: every view of the window may use them, and they outlive
// the view that made them as long as another view of the group lives (the
// game scene takes over the menu's uploaded Earth maps). Vertex arrays are
// never shared and belong to their one context.

#include <QPointer>
#include <cstdint>
#include <functional>

class QOpenGLContext;
class QOpenGLContextGroup;

class GpuHandle {
public:
    enum class Kind { Buffer, VertexArray, Texture, Program };

    GpuHandle() = default;
    GpuHandle(const GpuHandle&) = delete;
    GpuHandle& operator=(const GpuHandle&) = delete;
    ~GpuHandle() { release(); }

    // Takes ownership of `name` created in the current context.
    void reset(Kind kind, unsigned name);
    void release();
    unsigned name() const { return _name; }
    // Whether the name exists and can be used in the current context.
    bool valid_here() const;

    // Deletes names released while their context was not current.
    static void collect_garbage();

private:
    Kind _kind = Kind::Buffer;
    unsigned _name = 0;
    QPointer<QOpenGLContext> _context;    // vertex arrays
    QPointer<QOpenGLContextGroup> _group; // everything else
};
