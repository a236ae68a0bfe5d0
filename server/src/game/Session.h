#pragma once
// One connected client as the game server sees it.

#include "UnitView.h"

#include <QByteArray>
#include <QString>

struct Session {
    quint64 conn = 0;
    QString id;                 // the "session" of "welcome"
    bool welcomed = false;
    qint64 account_id = 0;
    QString account_name;
    QByteArray token_hash;      // of the token this connection logged in with
    QString subscribed;         // country of "country_economy", "" = none
    int auth_pending = 0;       // password checks running for this client
    UnitView units;             // what it has been told of the units
};
