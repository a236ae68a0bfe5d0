/*
 * Keeps a process-wide list of objects with the callback each gave, and runs through it when
 * settings change. join() also hooks the object's destroyed() signal to leave(), so entries vanish
 * with their objects. The list has no lock, so the calls belong on one thread.
 */
#include "SettingsListeners.h"

#include <QMetaObject>
#include <QPointer>
#include <algorithm>
#include <vector>

namespace {

struct Member {
    QPointer<QObject> object;
    std::function<void()> apply;
    QMetaObject::Connection on_destroyed;
};

std::vector<Member>& members()
{
    // Never destroyed: members may leave during the process's exit.
    static auto* list = new std::vector<Member>;
    return *list;
}

} // namespace

void SettingsListeners::join(QObject* member, std::function<void()> apply)
{
    if (!member || contains(member))
        return;
    Member m;
    m.object = member;
    m.apply = std::move(apply);
    // destroyed() arrives after the subclass is gone: only drop the entry.
    m.on_destroyed = QObject::connect(member, &QObject::destroyed, [member] { leave(member); });
    members().push_back(std::move(m));
}

void SettingsListeners::leave(QObject* member)
{
    auto& list = members();
    for (auto it = list.begin(); it != list.end();) {
        // Qt clears QPointers before it emits destroyed(), so a dying member is found by the null
        // test and not by its address.
        if (it->object.data() == member || it->object.isNull()) {
            // Otherwise an object that leaves and joins again would keep its old connection too.
            QObject::disconnect(it->on_destroyed);
            it = list.erase(it);
        } else {
            ++it;
        }
    }
}

bool SettingsListeners::contains(const QObject* member)
{
    const auto& list = members();
    return std::any_of(list.begin(), list.end(), [member](const Member& m) { return m.object.data() == member; });
}

int SettingsListeners::count()
{
    const auto& list = members();
    return int(std::count_if(list.begin(), list.end(), [](const Member& m) { return !m.object.isNull(); }));
}

void SettingsListeners::apply_settings()
{
    struct Call {
        QPointer<QObject> object;
        std::function<void()> apply;
    };
    // The callbacks may join or leave, which changes the vector, so the round runs over a copy.
    std::vector<Call> round;
    for (const Member& m : members())
        round.push_back({m.object, m.apply});
    for (const Call& c : round) {
        if (c.object.isNull() || !contains(c.object.data()))
            continue; // destroyed or left by an earlier member's call
        if (c.apply)
            c.apply();
        else if (c.object->metaObject()->indexOfMethod("apply_settings()") >= 0)
            QMetaObject::invokeMethod(c.object.data(), "apply_settings", Qt::DirectConnection);
    }
}
