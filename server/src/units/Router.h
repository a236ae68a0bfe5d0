#pragma once
// Routes for unit orders over the province graph: land units over land
// provinces where their country has military access, ships over sea areas
// (entering coastal provinces only at either end), aircraft in one hop
// within their range.

#include "UnitTypes.h"

#include <QString>
#include <QVector>
#include <functional>

class StaticWorld;

struct RouteResult {
    QString error;          // "" = found; else "no_route", "no_access", "out_of_range"
    QVector<int> path;      // nodes after the start, destination last
};

class Router {
public:
    // `has_access(code)`: whether the moving country may enter that
    // country's provinces.
    using AccessFn = std::function<bool(const QString& country)>;

    explicit Router(const StaticWorld& world) : _world(world) {}
    RouteResult route(const UnitType& type, int from, int to, const AccessFn& has_access) const;

private:
    RouteResult _search(int from, int to, const std::function<bool(int)>& passable) const;
    const StaticWorld& _world;
};
