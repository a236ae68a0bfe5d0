#pragma once
// The regions of raw-material deposits as coloured circles on the globe,
// each with a caption "<good> · <name>": all of them in the resources map
// mode, the player's deposits of one good while a building that extracts it
// is being placed. Reads the "deposits" of the server's strategic data when
// told to; hidden until then. A child of the globe.

#include "RenderNode.h"

#include <QColor>
#include <QString>
#include <QVector3D>
#include <memory>
#include <vector>

class GameState;
class LineMesh;
class MeshNode;
class TextLabelNode;

class DepositLayer : public RenderNode {
    Q_OBJECT
public:
    static constexpr double LIFT = 1.003;
    static constexpr int SEGMENTS = 48;
    static constexpr int CAPTION_FONT_SIZE = 26;
    static constexpr double CAPTION_PIXEL_WORLD = 0.0007;

    explicit DepositLayer(GameState& state, RenderNode* parent = nullptr);
    ~DepositLayer() override;

    // Draws the deposits whose good and country match ("" matches all).
    void show_regions(const QString& good, const QString& country);
    void hide_regions();

    static QColor color_of(const QString& good);
    static QString good_name(const QString& good);
    // The circle of points at the great-circle distance `radius_km` from the
    // centre, SEGMENTS + 1 points from angle 0 round to 2π, on the unit sphere.
    static std::vector<QVector3D> circle(double lat_deg, double lon_deg, double radius_km);

    int drawn_count() const { return _drawn; }
    const std::vector<TextLabelNode*>& captions() const { return _captions; }
    MeshNode* lines() const { return _lines; }

private:
    GameState& _state;
    std::shared_ptr<LineMesh> _mesh;
    MeshNode* _lines = nullptr;
    std::vector<TextLabelNode*> _captions;
    int _drawn = 0;
};
