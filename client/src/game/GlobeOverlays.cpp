/*
 * Puts three overlay nodes on the globe and passes the unit orders' drawing requests on to them
 * through callbacks. Ownership of the nodes moves to the globe; the raw pointers kept here serve
 * all later calls, so they are valid only while the globe holds those children.
 */
#include "GlobeOverlays.h"

#include "DepositLayer.h"
#include "FlagLayer.h"
#include "GeoMath.h"
#include "Globe.h"
#include "MeshNode.h"
#include "PlacementGhost.h"
#include "UnitModels.h"
#include "UnitOrders.h"

GlobeOverlays::GlobeOverlays(GameState& state, Globe& globe, const CountryMap& map, const ProvinceData& provinces)
{
    _deposits = globe.add_child(std::make_unique<DepositLayer>(state));
    _ghost = globe.add_child(std::make_unique<PlacementGhost>());
    _ghost->model_factory = [](const QString& type) {
        std::unique_ptr<RenderNode> model = UnitModels::build_building(type);
        // A null model is returned as it is, without being marked.
        if (model)
            UnitModels::mark(model.get()); // lit by the model light like the units
        return model;
    };
    // The ghost's own ring belongs to the default and the model layers.
    _ghost->ring()->set_layers(1u | UnitModels::MODEL_LAYER);
    _flags = globe.add_child(std::make_unique<FlagLayer>(state));
    // The flag layer keeps these addresses, so the map and the provinces must outlive it.
    _flags->map = &map;
    _flags->provinces = &provinces;
}

void GlobeOverlays::connect_orders(UnitOrders& orders) const
{
    PlacementGhost* ghost = _ghost;
    DepositLayer* deposits = _deposits;
    // The hooks capture the node pointers by value and not this object, so what they depend on is
    // the life of the nodes.
    orders.mark_target = [ghost](double lat, double lon, const QColor& color) {
        ghost->mark_target(GeoMath::lat_lon_to_vector(lat, lon), color);
    };
    orders.show_ghost = [ghost](const QString& type) { ghost->set_building(type); };
    orders.update_ghost = [ghost](double lat, double lon, bool on_globe, bool good) {
        ghost->update_place(GeoMath::lat_lon_to_vector(lat, lon), on_globe, good);
    };
    orders.show_regions = [deposits](const QString& good, const QString& code) { deposits->show_regions(good, code); };
    orders.hide_regions = [deposits] { deposits->hide_regions(); };
}

void GlobeOverlays::refresh_flags() const { _flags->refresh(); }

void GlobeOverlays::refresh_nuclear() const { _flags->refresh_nuclear(); }

void GlobeOverlays::set_altitude(double altitude_km) const
{
    _flags->set_altitude(altitude_km);
    _ghost->set_altitude(altitude_km);
}

bool GlobeOverlays::process(double frame_time_s) const
{
    // Both layers are advanced before the results are combined; calling them inside the || would
    // stop the ghost whenever the ring is animating.
    const bool ring = _flags->process(frame_time_s);
    const bool ghost = _ghost->process(frame_time_s);
    return ring || ghost;
}
