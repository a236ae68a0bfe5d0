/*
 * Keeps a billboard's look in the parameters of one material, which the setters write and the
 * shader reads by name. Size and offset are also stored as members, so their getters return the
 * original double precision.
 */
#include "BillboardNode.h"

#include <QVector2D>

BillboardNode::BillboardNode(RenderNode* parent)
    : RenderNode(parent), _material(Material::custom(QStringLiteral("builtin/billboard")))
{
    // Blended quads leave the depth buffer alone, so that their see-through parts do not hide what
    // is drawn later.
    _material->transparent = true;
    _material->depth_write = false;
    _material->cull = Material::Cull::None;
    _material->set_parameter(QStringLiteral("albedo_color"), QColor(Qt::white));
    _material->set_parameter(QStringLiteral("use_texture"), false);
    _material->set_parameter(QStringLiteral("size_px"), QVector2D(16, 16));
    _material->set_parameter(QStringLiteral("offset_px"), QVector2D(0, 0));
}

void BillboardNode::set_texture(std::shared_ptr<Texture> texture)
{
    // The null test has to come before the pointer is moved away. Without a texture the quad shows
    // its plain colour.
    _material->set_parameter(QStringLiteral("use_texture"), texture != nullptr);
    _material->set_texture(QStringLiteral("albedo_texture"), std::move(texture));
}

void BillboardNode::set_color(const QColor& color)
{
    _material->set_parameter(QStringLiteral("albedo_color"), color);
}

void BillboardNode::set_size_px(const QSizeF& size)
{
    _size_px = size;
    _material->set_parameter(QStringLiteral("size_px"),
                             QVector2D(static_cast<float>(size.width()), static_cast<float>(size.height())));
}

void BillboardNode::set_offset_px(const QPointF& offset)
{
    _offset_px = offset;
    _material->set_parameter(QStringLiteral("offset_px"),
                             QVector2D(static_cast<float>(offset.x()), static_cast<float>(offset.y())));
}
