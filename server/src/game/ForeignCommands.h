#pragma once
// The commands of diplomacy, war and trade: each checks its arguments and
// the right to act, changes nothing when it refuses, and reports its effects
// (world changes to publish, answers to the requester).

#include "World.h"

#include <QJsonObject>
#include <QString>
#include <QVector>
#include <functional>

struct CommandEffects {
    DayResult world;                                  // what the server publishes
    QVector<QPair<QString, QJsonObject>> replies;     // to the requester
};

class ForeignCommands {
public:
    // "" when the session may act for that country, else the error code.
    using MayAct = std::function<QString(const QString& code)>;

    static bool handles(const QString& type);
    // Runs a command; "" when accepted, else the refusal code. `may_act`
    // decides whether the session may act for a country.
    static QString run(World& w, const QString& type, const QJsonObject& args, const MayAct& may_act,
                       CommandEffects& fx);
};
