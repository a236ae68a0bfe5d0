#pragma once
// A camera-facing quad of constant size on screen, centred on the node's
// position (plus an offset in pixels): symbols, markers and, through
// TextLabelNode, 3D text. Drawn as a transparent object; its material
// ("builtin/billboard") carries the render priority and depth test.

#include "Material.h"
#include "RenderNode.h"

#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <memory>

class BillboardNode : public RenderNode {
    Q_OBJECT
public:
    explicit BillboardNode(RenderNode* parent = nullptr);

    void set_texture(std::shared_ptr<Texture> texture);
    std::shared_ptr<Texture> texture() const { return _material->texture(QStringLiteral("albedo_texture")); }
    void set_color(const QColor& color);
    QColor color() const { return _material->parameter(QStringLiteral("albedo_color")).value<QColor>(); }
    // Size of the quad in pixels of the render target at render scale 1.
    void set_size_px(const QSizeF& size);
    QSizeF size_px() const { return _size_px; }
    // Offset of the quad's centre from the projected position, in pixels (x right, y down).
    void set_offset_px(const QPointF& offset);
    QPointF offset_px() const { return _offset_px; }

    const std::shared_ptr<Material>& material() const { return _material; }

    Type node_type() const override { return Type::Billboard; }
    // Called by the renderer before it draws the node in a frame.
    virtual void prepare_draw() {}

private:
    std::shared_ptr<Material> _material;
    QSizeF _size_px{16, 16};
    QPointF _offset_px;
};
