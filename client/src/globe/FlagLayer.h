#pragma once
// National flags pinned over the countries that matter to the player (the
// own country first, then its enemies, then the largest economies up to ten
// flags), a pulsing gold ring around the player's flag, and a radiation
// symbol at the first armed missile site of every nuclear power. All are
// camera-facing images of constant size on screen. A child of the globe;
// it changes only when the game scene calls refresh or refresh_nuclear.

#include "RenderNode.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class BillboardNode;
class CountryMap;
class GameState;
class ProvinceData;
class Texture;

class FlagLayer : public RenderNode {
    Q_OBJECT
public:
    static constexpr double LIFT = 1.012;
    static constexpr int MAX_FLAGS = 10;
    static constexpr double FLAG_PX = 26.0;
    static constexpr double SYMBOL_PX = 22.0;
    static constexpr double RING_PX = 104.0;
    static constexpr double PIXEL_WORLD = 0.0012;
    static constexpr double HIDE_BELOW_KM = 1500.0;
    // Screen pixels per world unit of the fixed on-screen scale (that of the
    // globe's names: 0.00042 world units are half a screen pixel).
    static constexpr double SCREEN_PX_PER_WORLD = 0.5 / 0.00042;

    explicit FlagLayer(GameState& state, RenderNode* parent = nullptr);
    ~FlagLayer() override;

    // Set by the game scene before the first refresh.
    const CountryMap* map = nullptr;
    const ProvinceData* provinces = nullptr;

    void set_altitude(double altitude_km);
    // Rebuilds the flags, then the radiation symbols.
    void refresh();
    void refresh_nuclear();
    // Advances the ring's pulse; true while something animates (the view must redraw).
    bool process(double frame_time_s);

    // The flagged countries in order (those that got a flag), and where the symbols stand.
    const QStringList& flagged() const { return _flagged; }
    const QStringList& nuclear() const { return _nuclear; }
    BillboardNode* ring() const { return _ring; }
    // The codes the flag list is made of, before countries without a flag are skipped.
    QStringList wanted_countries() const;

    static QImage make_ring_image();

private:
    std::shared_ptr<Texture> _flag_texture(const QString& code);
    BillboardNode* _add_image(RenderNode* group, const std::shared_ptr<Texture>& texture, double width_px, int priority);

    GameState& _state;
    RenderNode* _flags = nullptr;
    RenderNode* _symbols = nullptr;
    BillboardNode* _ring = nullptr;
    QStringList _flagged;
    QStringList _nuclear;
    QHash<QString, std::shared_ptr<Texture>> _flag_textures;
    std::shared_ptr<Texture> _symbol_texture;
    double _time = 0.0;
};
