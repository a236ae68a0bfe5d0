#pragma once
// The game scene's flag, deposit and ghost layers: created on the globe in
// the order of the scene's layer table, wired to the unit orders' hooks
// (ghost, order marks, deposit regions) and advanced every frame. Created
// only when the country map and the province graph were loaded.

class CountryMap;
class DepositLayer;
class FlagLayer;
class GameState;
class Globe;
class PlacementGhost;
class ProvinceData;
class UnitOrders;

class GlobeOverlays {
public:
    GlobeOverlays(GameState& state, Globe& globe, const CountryMap& map, const ProvinceData& provinces);

    DepositLayer* deposits() const { return _deposits; }
    PlacementGhost* ghost() const { return _ghost; }
    FlagLayer* flags() const { return _flags; }

    // Lets the orders draw the ghost, the order marks and the deposit regions.
    void connect_orders(UnitOrders& orders) const;
    void refresh_flags() const;
    void refresh_nuclear() const;
    void set_altitude(double altitude_km) const;
    // Advances the ring pulse and the ghost; true while something animates.
    bool process(double frame_time_s) const;

private:
    DepositLayer* _deposits = nullptr;
    PlacementGhost* _ghost = nullptr;
    FlagLayer* _flags = nullptr;
};
