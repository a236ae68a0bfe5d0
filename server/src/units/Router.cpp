/*
 * Finds a unit's way by first settling the cases that need no search, then running a shortest-path
 * search by edge length. The checks on the target come first, so a forbidden destination gets its
 * own error and not a plain "no_route". Aircraft never reach the search: their path is the single
 * destination node. Ships and land units share _search and differ only in the test that says which
 * nodes may be entered.
 */
#include "Router.h"

#include "StaticWorld.h"

#include <limits>
#include <queue>

RouteResult Router::route(const UnitType& type, int from, int to, const AccessFn& has_access) const
{
    RouteResult r;
    if (!_world.valid_node(from) || !_world.valid_node(to)) {
        r.error = QStringLiteral("no_route");
        return r;
    }
    const ProvinceNode& target = _world.nodes[to];
    // An order to the node the unit already stands on gives an empty path and no error. It also
    // keeps _search from being called with equal ends, where prev[to] would stay -1 and read as
    // unreachable.
    if (from == to)
        return r;
    switch (type.domain) {
    case Domain::Air: {
        if (target.sea) {
            r.error = QStringLiteral("no_route");
        } else if (!has_access(target.country)) {
            r.error = QStringLiteral("no_access");
        } else if (type.range_km > 0 && StaticWorld::distance_km(_world.nodes[from], target) > type.range_km) {
            r.error = QStringLiteral("out_of_range");
        } else {
            r.path = {to};
        }
        return r;
    }
    case Domain::Sea: {
        if (!target.sea && !target.coastal) {
            r.error = QStringLiteral("no_route");
            return r;
        }
        if (!target.sea && !has_access(target.country)) {
            r.error = QStringLiteral("no_access");
            return r;
        }
        // Access is checked for the destination alone, and no other land node is passable, so a
        // ship cannot cut through a coastal province on its way.
        return _search(from, to, [&](int n) { return _world.nodes[n].sea || n == to; });
    }
    case Domain::Land: break;
    }
    if (target.sea) {
        r.error = QStringLiteral("no_route");
        return r;
    }
    if (!has_access(target.country)) {
        r.error = QStringLiteral("no_access");
        return r;
    }
    return _search(from, to, [&](int n) {
        const ProvinceNode& p = _world.nodes[n];
        return !p.sea && has_access(p.country);
    });
}

// Dijkstra's algorithm over edge_km, which runs parallel to neighbors. The start is never tested
// with passable, so a ship can leave a port and a land unit can leave a province it may no longer
// enter.
RouteResult Router::_search(int from, int to, const std::function<bool(int)>& passable) const
{
    RouteResult r;
    const int n = _world.nodes.size();
    QVector<double> dist(n, std::numeric_limits<double>::infinity());
    QVector<int> prev(n, -1);
    using Item = std::pair<double, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    dist[from] = 0.0;
    open.push({0.0, from});
    while (!open.empty()) {
        const auto [d, u] = open.top();
        open.pop();
        // The queue cannot lower an entry, so a node found at 300 km and later at 250 km is in it
        // twice; the 300 km entry is dropped here.
        if (d > dist[u])
            continue;
        if (u == to)
            break;
        const ProvinceNode& node = _world.nodes[u];
        for (int i = 0; i < node.neighbors.size(); ++i) {
            const int v = node.neighbors[i];
            if (!passable(v))
                continue;
            const double nd = d + node.edge_km[i];
            if (nd < dist[v]) {
                dist[v] = nd;
                prev[v] = u;
                open.push({nd, v});
            }
        }
    }
    if (prev[to] < 0) {
        r.error = QStringLiteral("no_route");
        return r;
    }
    // Walks back from the destination and prepends each node, which leaves the start out of the
    // path.
    for (int v = to; v != from; v = prev[v])
        r.path.push_front(v);
    return r;
}
