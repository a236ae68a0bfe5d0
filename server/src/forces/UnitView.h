#pragma once
// What one client has been told about the units: everything (a client that
// may see the whole world) or the set of ids it was sent. Turns a change of
// the world into the "units" message this client may receive.

#include "Sensors.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QVector>
#include <algorithm>
#include <optional>
#include <vector>

class World;

class UnitView {
public:
    bool all() const { return _all; }
    bool knows(qint64 id) const { return _all || std::binary_search(_seen.begin(), _seen.end(), id); }
    // The client has just been sent every unit, or none.
    void reset(bool all);
    // The message for a client that sees the whole world: the units it has
    // not been sent yet; nothing when it had them all already (unless `always`).
    std::optional<QJsonObject> to_all(const World& w, bool always);
    // The payload (compact JSON) for a client whose sight is `sight`:
    // changed or newly seen units, and the ids it must forget. Nothing when
    // that is empty (unless `always`). `records` caches the encoded unit
    // records across the clients of one push.
    std::optional<QByteArray> to_sight(const World& w, const UnitFrame& frame, const Sight& sight,
                                       const std::vector<qint64>& changed, const QVector<qint64>& removed, bool always,
                                       QHash<qint64, QByteArray>& records);
    // `changed` as the ascending list to_sight takes.
    static std::vector<qint64> sorted(const QSet<qint64>& changed);

private:
    bool _all = false;
    std::vector<qint64> _seen;   // ascending, like the world's unit map
};
