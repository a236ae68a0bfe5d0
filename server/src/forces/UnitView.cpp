/*
 * Keeps track of which units one client holds and turns the difference to the present world into a
 * message. A client is either in the "all" state, where the id list stays empty, or has an
 * ascending list of the ids sent to it. to_all() moves it into the first state and to_sight() into
 * the second, each updating the record as it builds the message, so a message that was built must
 * also be sent.
 */
#include "UnitView.h"

#include "Json.h"
#include "World.h"

#include <QJsonArray>

void UnitView::reset(bool all)
{
    _all = all;
    _seen.clear();
}

std::optional<QJsonObject> UnitView::to_all(const World& w, bool always)
{
    if (_all && !always)
        return std::nullopt;
    QJsonArray list;
    // A client coming from limited sight already holds the units in _seen; only the others are
    // sent.
    if (!_all)
        for (const auto& [id, u] : w.units())
            if (!std::binary_search(_seen.begin(), _seen.end(), id))
                list.push_back(u.to_json());
    _all = true;
    _seen.clear();
    if (list.isEmpty() && !always)
        return std::nullopt;
    return QJsonObject{{QStringLiteral("units"), list}, {QStringLiteral("removed"), QJsonArray()},
                       {QStringLiteral("day"), w.day()}};
}

std::vector<qint64> UnitView::sorted(const QSet<qint64>& changed)
{
    std::vector<qint64> v(changed.begin(), changed.end());
    std::sort(v.begin(), v.end());
    return v;
}

std::optional<QByteArray> UnitView::to_sight(const World& w, const UnitFrame& frame, const Sight& sight,
                                             const std::vector<qint64>& moved, const QVector<qint64>& removed,
                                             bool always, QHash<qint64, QByteArray>& records)
{
    if (_all) {
        // The client holds every unit: from now on its sensors decide.
        _all = false;
        _seen.clear();
        for (const UnitFrame::Entry& e : frame.entries)
            _seen.push_back(e.id);
        // Units just removed are missing from the frame but still held by the client. Listing them
        // here makes the walk below report them as gone.
        for (qint64 id : removed)
            _seen.push_back(id);
        std::sort(_seen.begin(), _seen.end());
    }
    // Written out by hand: the records are encoded once per push, not once
    // per client.
    QByteArray list, gone;
    auto add = [](QByteArray& to, const QByteArray& item) {
        if (!to.isEmpty())
            to += ',';
        to += item;
    };
    std::vector<qint64> seen;
    seen.reserve(_seen.size() + 16);
    // Both lists ascend with the map: one walk, no lookups.
    auto old = _seen.begin();
    auto mv = moved.begin();
    // Example: with _seen 3, 5, 8 and a frame of 5, 8, 9, id 3 is gone from the world; if 8 is out
    // of sight it is reported gone too, and a visible 9 is sent as new.
    for (const UnitFrame::Entry& e : frame.entries) {
        const qint64 id = e.id;
        while (old != _seen.end() && *old < id)
            add(gone, QByteArray::number(*old++));   // removed from the world
        const bool known = old != _seen.end() && *old == id;
        if (known)
            ++old;
        while (mv != moved.end() && *mv < id)
            ++mv;
        const bool visible = sight.sees(e);
        if (visible) {
            seen.push_back(id);
            // A unit the client knows is sent again only if it changed.
            if (!known || (mv != moved.end() && *mv == id)) {
                auto r = records.find(id);
                // Reads through the frame's pointer, so no unit may leave the world between
                // building the frame and this call.
                if (r == records.end())
                    r = records.insert(id, json::compact(e.unit->to_json()));
                add(list, *r);
            }
        } else if (known) {
            add(gone, QByteArray::number(id));
        }
    }
    // Ids left over lie above the last unit of the world, so they have been removed.
    while (old != _seen.end())
        add(gone, QByteArray::number(*old++));
    _seen.swap(seen);
    if (list.isEmpty() && gone.isEmpty() && !always)
        return std::nullopt;
    return "{\"day\":" + QByteArray::number(w.day()) + ",\"removed\":[" + gone + "],\"units\":[" + list + "]}";
}
