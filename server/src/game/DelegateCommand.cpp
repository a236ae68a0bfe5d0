/*
 * Translates between area keys, commands and the index into a country's `delegated` flags, and
 * switches those flags. area_of_command() casts GovArea to the same index that area_index() finds
 * in the key table, so the table has to follow the order of the enum.
 */
#include "DelegateCommand.h"

int DelegateCommand::area_index(const QString& key)
{
    for (int a = 0; a < GOV_AREA_COUNT; ++a)
        if (key == QLatin1String(GOV_AREA_KEYS[a]))
            return a;
    return -1;
}

int DelegateCommand::area_of_command(const QString& type)
{
    if (type == QLatin1String("set_taxes") || type == QLatin1String("set_budget") || type == QLatin1String("set_repression"))
        return static_cast<int>(GovArea::Budget);
    if (type == QLatin1String("set_trade_policy"))
        return static_cast<int>(GovArea::Trade);
    if (type == QLatin1String("set_policy"))
        return static_cast<int>(GovArea::Policy);
    return -1;
}

QString DelegateCommand::run(CountryState& c, const QJsonObject& args, int day)
{
    const QJsonValue area = args.value(QLatin1String("area"));
    const QJsonValue active = args.value(QLatin1String("active"));
    // A value that is no string ends up as -1, just like an unknown key, and is refused with it.
    const int a = area.isString() ? area_index(area.toString()) : -1;
    if (a < 0 || !active.isBool())
        return QStringLiteral("bad_args");
    const bool on = active.toBool();
    // Only the change from off to on sets the review day; repeating "active": true does not shift
    // it.
    if (on && !c.delegated[a])
        c.ai_next_review_day = day + 1;
    c.delegated[a] = on;
    return {};
}

QJsonObject DelegateCommand::to_json(const CountryState& c)
{
    QJsonObject o;
    for (int a = 0; a < GOV_AREA_COUNT; ++a)
        o.insert(QLatin1String(GOV_AREA_KEYS[a]), c.delegated[a]);
    return o;
}
