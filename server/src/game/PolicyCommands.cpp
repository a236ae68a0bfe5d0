/*
 * Applies orders on tax rates, budget and repression, given as JSON, to one country. Each command
 * reads its numbers into local copies, returns a refusal code at the first bad one and writes to
 * the country only after the last check, so a refused order leaves no half-applied state. Tax and
 * budget changes end with a budget refresh.
 */
#include "PolicyCommands.h"

#include "CommandArgs.h"
#include "EconomyModel.h"
#include "PoliticsModel.h"

using command_args::number;

namespace {
const QString BAD_ARGS = QStringLiteral("bad_args");
}

QString PolicyCommands::set_taxes(CountryState& c, const QJsonObject& args)
{
    // Starts from the current rates, so a rate missing from args keeps its value.
    TaxRates t = c.taxes;
    bool present = false;
    if (!number(args, "income", 0.0, 0.8, t.income, present) ||
        !number(args, "corporate", 0.0, 0.8, t.corporate, present) ||
        !number(args, "vat", 0.0, 0.4, t.vat, present))
        return BAD_ARGS;
    c.taxes = t;
    EconomyModel::refresh_budget(c);
    return {};
}

QString PolicyCommands::set_budget(CountryState& c, const QJsonObject& args)
{
    double total = c.budget_total_pct_gdp;
    double repression = c.repression;
    bool present = false, has_repression = false;
    if (!number(args, "total_pct_gdp", 5.0, 70.0, total, present) ||
        !number(args, "repression", 0.0, 1.0, repression, has_repression))
        return BAD_ARGS;
    auto shares = c.shares;
    const QJsonValue sv = args.value(QLatin1String("shares"));
    if (!sv.isUndefined()) {
        if (!sv.isObject())
            return BAD_ARGS;
        const QJsonObject so = sv.toObject();
        // The reading loop below asks for known names alone, so a misspelt share would pass
        // unnoticed without this check.
        for (auto it = so.begin(); it != so.end(); ++it) {
            bool known = false;
            for (const char* key : BUDGET_SHARE_KEYS)
                known = known || it.key() == QLatin1String(key);
            if (!known)
                return BAD_ARGS;
        }
        for (int i = 0; i < BUDGET_SHARE_COUNT; ++i)
            if (!number(so, BUDGET_SHARE_KEYS[i], 0.0, 0.8, shares[i], present))
                return BAD_ARGS;
    }
    // Also runs when no shares were sent, then on the current ones.
    double sum = 0;
    for (double v : shares)
        sum += v;
    // Shares are normalised where they are used; all zero cannot be.
    if (sum < 0.01)
        return QStringLiteral("budget");
    c.budget_total_pct_gdp = total;
    c.shares = shares;
    // Left untouched unless the order named it.
    if (has_repression)
        PoliticsModel::set_repression(c, repression);
    EconomyModel::refresh_budget(c);
    return {};
}

QString PolicyCommands::set_repression(CountryState& c, const QJsonObject& args)
{
    double level = 0;
    bool present = false;
    // Unlike the other commands, an order without its value is refused: there would be nothing to
    // apply.
    if (!number(args, "level", 0.0, 1.0, level, present) || !present)
        return BAD_ARGS;
    PoliticsModel::set_repression(c, level);
    return {};
}
