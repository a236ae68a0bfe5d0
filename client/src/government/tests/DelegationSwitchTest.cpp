// The switch "Automatik": it reads the server's flag strictly, shows only
// what the server confirmed, and against a real server hands an area over
// and falls back when the server refuses.
#include "DelegationSwitch.h"
#include "GovernmentFixture.h"

#include <QCheckBox>

namespace {

struct DelegationSwitchTest : GovernmentFixture {
    DelegationSwitch* make(const QString& area)
    {
        auto* s = new DelegationSwitch(area, QStringLiteral("Hinweis."), &layer, net.get());
        QObject::connect(state.get(), &GameState::country_economy_updated, s,
                         [s](const QString&, const QJsonObject& detail) { s->show_state(detail); });
        s->show();
        return s;
    }
};

} // namespace

TEST_F(DelegationSwitchTest, TheFlagIsReadStrictly)
{
    const struct {
        QJsonValue delegation;
        QStringList names;
    } cases[] = {
        {QJsonValue(), {}},
        {QJsonValue("budget"), {}},
        {QJsonObject{{"budget", "true"}, {"trade", 1}, {"policy", QJsonValue::Null}}, {}},
        {QJsonObject{{"policy", true}, {"budget", true}, {"trade", false}, {"army", true}}, {"Haushalt", "Gesetze"}},
    };
    for (const auto& c : cases) {
        QJsonObject detail{{"code", "DEU"}};
        if (!c.delegation.isUndefined())
            detail.insert("delegation", c.delegation);
        EXPECT_EQ(DelegationSwitch::delegated_names(detail), c.names);
    }
}

TEST_F(DelegationSwitchTest, OfflineOrForAnotherCountryNothingChanges)
{
    DelegationSwitch* s = make("budget");
    s->set_country("DEU");
    feed("country_economy", {{"code", "FRA"}, {"delegation", QJsonObject{{"budget", true}}}});
    EXPECT_FALSE(s->delegated());
    EXPECT_FALSE(s->banner_shown());
    // Offline the command cannot go out: the switch stays as the server left it.
    s->toggle()->click();
    EXPECT_FALSE(s->toggle()->isChecked());
    feed("country_economy", {{"code", "DEU"}, {"delegation", QJsonObject{{"budget", true}}}});
    EXPECT_TRUE(s->toggle()->isChecked());
    EXPECT_TRUE(s->banner_shown());
    // Another country forgets the old state.
    s->set_country("FRA");
    EXPECT_FALSE(s->toggle()->isChecked());
    EXPECT_FALSE(s->banner_shown());
}

TEST_F(DelegationSwitchTest, AgainstTheServerAnAreaIsHandedOverAndARefusalFallsBack)
{
    if (!server_built())
        GTEST_SKIP() << "veltriond is not built";
    ASSERT_TRUE(start_world("DEU"));
    DelegationSwitch* s = make("trade");
    s->set_country("DEU");
    s->show_state(state->country_detail());
    ASSERT_FALSE(s->delegated());
    s->toggle()->click();
    ASSERT_TRUE(testsupport::wait_until([&] { return s->delegated(); }, kTimeoutMs));
    EXPECT_TRUE(s->banner_shown());
    s->toggle()->click();
    ASSERT_TRUE(testsupport::wait_until([&] { return !s->delegated(); }, kTimeoutMs));
    EXPECT_FALSE(s->banner_shown());

    // France is not the player's: refused, and the switch shows the server's state again.
    QSignalSpy acks(net.get(), &Net::command_acknowledged);
    s->set_country("FRA");
    s->toggle()->click();
    EXPECT_TRUE(s->toggle()->isChecked());
    QString refusal;
    ASSERT_TRUE(testsupport::wait_until(
        [&] {
            for (const QList<QVariant>& a : acks)
                if (!a.at(1).toBool())
                    refusal = a.at(2).toString();
            return !refusal.isEmpty();
        },
        kTimeoutMs));
    EXPECT_EQ(refusal, QStringLiteral("not_owner"));
    EXPECT_FALSE(s->toggle()->isChecked());
    EXPECT_FALSE(s->banner_shown());
}
