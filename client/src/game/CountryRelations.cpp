/*
 * Classifies one country against the player's; the first match decides, so a war outranks a pact
 * or a shared alliance between the same two countries.
 */
#include "CountryRelations.h"

#include "GameState.h"

#include <QJsonArray>

int CountryRelations::relation_of(const GameState& state, const QString& code)
{
    const QString& player = state.player_country();
    if (player.isEmpty())
        return OTHER;
    if (code == player)
        return OWN;
    if (state.at_war(player, code))
        return ENEMY;
    for (const QJsonObject& treaty : state.treaties_of(player, code))
        if (treaty.value(QStringLiteral("kind")).toString() == QLatin1String("defense_pact"))
            return ALLY;
    // The player's own memberships are searched for the other code, and organisations of a kind
    // other than "alliance" do not count.
    for (const QJsonObject& org : state.memberships(player)) {
        if (org.value(QStringLiteral("kind")).toString() != QLatin1String("alliance"))
            continue;
        if (org.value(QStringLiteral("members")).toArray().contains(QJsonValue(code)))
            return ALLY;
    }
    return OTHER;
}
