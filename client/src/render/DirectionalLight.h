#pragma once
// A light from infinitely far away, shining along the node's -Z axis. It
// reaches only the nodes whose render layers share a bit with its light mask.

#include "RenderNode.h"

#include <QColor>

class DirectionalLight : public RenderNode {
    Q_OBJECT
public:
    explicit DirectionalLight(RenderNode* parent = nullptr);

    void set_color(const QColor& color)
    {
        if (!(_color == color))
            RenderRevision::bump();
        _color = color;
    }
    QColor color() const { return _color; }
    void set_energy(float energy)
    {
        if (!(_energy == energy))
            RenderRevision::bump();
        _energy = energy;
    }
    float energy() const { return _energy; }
    void set_light_mask(quint32 mask)
    {
        if (!(_light_mask == mask))
            RenderRevision::bump();
        _light_mask = mask;
    }
    quint32 light_mask() const { return _light_mask; }
    // Turns the node so that the light travels along `direction` (scene frame).
    void set_direction(const QVector3D& direction, const QVector3D& up = {0, 1, 0});
    // The direction the light travels, in the scene frame.
    QVector3D direction() const;

    Type node_type() const override { return Type::Light; }

private:
    QColor _color = Qt::white;
    float _energy = 1.0f;
    quint32 _light_mask = 0xffffffffu;
};
