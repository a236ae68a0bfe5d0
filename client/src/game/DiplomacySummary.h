#pragma once
// The texts of the country card's diplomacy tab, composed from the server's
// diplomacy and war data for one country: the relation to the player's
// country, organisations, the seat in the Security Council, treaties, best
// and worst relations, wars and the sanctions it suffers.

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>

class DiplomacySummary {
public:
    DiplomacySummary() = delete;

    using NameLookup = std::function<QString(const QString& code)>;

    // Display names of the treaty kinds; other kinds show their key.
    static const QMap<QString, QString>& TREATY_NAMES();

    struct Inputs {
        QString code;                  // the country described
        QJsonObject live;              // its live record (detail or economy row)
        QString player;                // the player's country, empty for none
        QJsonObject diplomacy;         // GameState::diplomacy()
        QList<QJsonObject> memberships; // its organisations
        QList<QJsonObject> treaties;   // its treaties
        QList<QJsonObject> wars;       // its wars
        NameLookup names;              // code → display name
    };

    // "player", "orgs", "unsc", "treaties", "friends", "rivals", "wars",
    // "sanctions"; entries without a basis are left out.
    static QJsonObject compose(const Inputs& in);
};
