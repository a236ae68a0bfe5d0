// Diplomacy, war and trade over the wire: what a client of a real server
// sees of the real start world, and the pushes that follow its commands.
#include "ServerHarness.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

// Looks for the ordered pair a, b in an array of two-element arrays. The order counts: an entry
// CHN, DEU does not match a search for DEU, CHN, so a sanction is not confused with the answer to
// it. An empty array gives false.
bool has_pair(const QJsonArray& pairs, const QString& a, const QString& b)
{
    for (const QJsonValue& v : pairs)
        if (v.toArray().at(0).toString() == a && v.toArray().at(1).toString() == b)
            return true;
    return false;
}

// Starts a real server process and plays one client through the start snapshot, a claim, a
// sanction, trade and a war. Before most commands it notes the message count and then waits from
// that position, so that an earlier message of the same type cannot satisfy the wait.
TEST(ForeignProtocolTest, APlayerSeesTheWorldAndItsCommandsArePushed)
{
    ServerProcess server;
    ASSERT_TRUE(server.start({"-singleplayer", "-name", "Aussenpolitik", "-timescale", "1"})) << server.output().toStdString();
    TestClient c;
    ASSERT_TRUE(c.join(server.url(), true));
    // Paused so that the days do not run on while the test compares what it receives; the changes
    // seen below then come from its own commands.
    ASSERT_EQ(c.command("pause", {{"paused", true}}), "");

    // The snapshot: organisations, treaties, sanctions, the war in Ukraine.
    const QJsonObject snap = c.messages()[1].payload;
    const QJsonObject dip = snap.value("diplomacy").toObject();
    QStringList orgs;
    for (const QJsonValue& v : dip.value("orgs").toArray())
        orgs.push_back(v.toObject().value("id").toString());
    // Checked with EXPECT, so that one run names every organisation that is absent.
    for (const char* id : {"UN", "NATO", "EU", "BRICS", "AU", "ASEAN", "ARAB", "CSTO", "SCO", "MERCOSUR", "OPEC", "COMMONWEALTH"})
        EXPECT_TRUE(orgs.contains(id)) << id;
    EXPECT_FALSE(dip.value("treaties").toArray().isEmpty());
    EXPECT_EQ(dip.value("unsc").toArray().size(), 15);
    EXPECT_TRUE(dip.value("un_sanctioned").toArray().contains("PRK"));
    const QJsonArray wars = snap.value("war").toObject().value("wars").toArray();
    // The size has to hold before the first war is read on the next line. The comparison there is
    // exact: Russia must be the only attacker.
    ASSERT_EQ(wars.size(), 1);
    EXPECT_EQ(wars[0].toObject().value("attackers").toArray(), QJsonArray{"RUS"});
    EXPECT_EQ(snap.value("war").toObject().value("occupied").toObject().size(), 6);
    // The offers message reaches the client even though it has not claimed a country yet.
    ASSERT_TRUE(c.wait_for("offers").has_value());

    // Before the claim nobody acts for Germany.
    EXPECT_EQ(c.command("set_sanction", {{"country", "DEU"}, {"target", "CHN"}, {"active", true}}), "not_owner");
    // The claim is what turns the refusal above into acceptance: the same set_sanction command
    // succeeds further down.
    ASSERT_EQ(c.command("claim_country", {{"country", "DEU"}}), "");
    ASSERT_EQ(c.command("subscribe_country", {{"country", "DEU"}}), "");

    int from = c.count();
    ASSERT_EQ(c.command("diplo_preview", {{"country", "DEU"}, {"target", "RUS"}, {"aid_pct_gdp", 0.1}}), "");
    auto preview = c.wait_for("diplo_preview", 5000, from);
    ASSERT_TRUE(preview.has_value());
    EXPECT_TRUE(preview->payload.value("sanctioning").toBool());
    // The opinion is an array of which only the first element is compared; between Germany and
    // Russia it must be negative.
    EXPECT_LT(preview->payload.value("opinion").toArray().at(0).toDouble(), 0.0);
    EXPECT_EQ(preview->payload.value("treaties").toObject().size(), 4);
    EXPECT_EQ(preview->payload.value("un_resolution").toObject().value("votes").toArray().size(), 15);
    // The preview already names who would enter the war, here Belarus beside Russia, without any
    // war being declared.
    EXPECT_TRUE(preview->payload.value("war").toObject().value("joiners").toArray().contains("BLR"));

    // A sanction: "diplomacy" to all, the result to the requester, the detail.
    from = c.count();
    ASSERT_EQ(c.command("set_sanction", {{"country", "DEU"}, {"target", "CHN"}, {"active", true}}), "");
    auto d = c.wait_for("diplomacy", 5000, from);
    ASSERT_TRUE(d.has_value());
    EXPECT_TRUE(has_pair(d->payload.value("sanctions").toArray(), "DEU", "CHN"));
    ASSERT_TRUE(c.wait_for("diplo_result", 5000, from).has_value());
    // Waits for content and not just for the type, because a country_economy message sent before
    // the sanction took effect would not list China yet.
    auto detail = c.wait_for_where("country_economy", [](const QJsonObject& p) {
        return p.value("sanctions").toObject().value("imposed").toArray().contains("CHN");
    }, 5000, from);
    ASSERT_TRUE(detail.has_value());
    // The new sanction must be added to those of the start, not replace them.
    EXPECT_TRUE(detail->payload.value("sanctions").toObject().value("imposed").toArray().contains("RUS"));
    EXPECT_FALSE(detail->payload.value("diplomacy").toObject().value("relations").toObject().value("FRA").toArray().isEmpty());
    EXPECT_GT(detail->payload.value("resources").toObject().value("gas").toObject().value("demand").toDouble(), 0.0);

    // Trade policy and a supply contract.
    from = c.count();
    ASSERT_EQ(c.command("set_trade_policy", {{"country", "DEU"}, {"good", "oil"}, {"tariff", 0.1}}), "");
    // The tariff is compared with a small tolerance because it is a floating-point number that has
    // passed through JSON.
    ASSERT_TRUE(c.wait_for_where("country_economy", [](const QJsonObject& p) {
        return std::abs(p.value("resources").toObject().value("oil").toObject().value("tariff").toDouble() - 0.1) < 1e-9;
    }, 5000, from).has_value());
    from = c.count();
    ASSERT_EQ(c.command("supply_deal", {{"country", "DEU"}, {"partner", "NOR"}, {"good", "gas"}, {"pct", 25.0}, {"sell", false}}), "");
    auto intel = c.wait_for("intel", 5000, from);
    ASSERT_TRUE(intel.has_value());
    // A single deal, the one just made, so the start world brings none of its own to this view.
    ASSERT_EQ(intel->payload.value("deals").toArray().size(), 1);
    EXPECT_EQ(intel->payload.value("deals").toArray()[0].toObject().value("seller").toString(), "NOR");

    // War: refused between allies, declared on Iran; "war", the event and an alert follow.
    EXPECT_EQ(c.command("declare_war", {{"country", "DEU"}, {"target", "FRA"}}), "treaty_blocks_war");
    from = c.count();
    ASSERT_EQ(c.command("declare_war", {{"country", "DEU"}, {"target", "IRN"}}), "");
    // Two wars: the one of the start and the new one. An earlier war message with a single entry
    // does not end the wait.
    auto war = c.wait_for_where("war", [](const QJsonObject& p) { return p.value("wars").toArray().size() == 2; }, 5000, from);
    ASSERT_TRUE(war.has_value());
    ASSERT_TRUE(c.wait_for_where("event", [](const QJsonObject& p) { return p.value("kind") == "war_declared"; }, 5000, from));
    ASSERT_TRUE(c.wait_for_where("alert", [](const QJsonObject& p) { return p.value("kind") == "war_declared"; }, 5000, from));
    EXPECT_EQ(c.command("declare_war", {{"country", "DEU"}, {"target", "IRN"}}), "at_war");
    // Zero stands for not found. The war is picked by its attacker, so the test does not depend on
    // the order of the array.
    double war_id = 0;
    for (const QJsonValue& v : war->payload.value("wars").toArray())
        if (v.toObject().value("attackers").toArray().contains("DEU"))
            war_id = v.toObject().value("id").toDouble();
    ASSERT_GT(war_id, 0);
    from = c.count();
    // An empty code only means that the proposal was handled. Iran has no player here, so the
    // reply brings its decision, and the test asks for some text but not for a yes.
    ASSERT_EQ(c.command("propose_peace", {{"country", "DEU"}, {"war_id", war_id}, {"term", "white"}}), "");
    auto peace = c.wait_for("diplo_result", 5000, from);
    ASSERT_TRUE(peace.has_value());
    EXPECT_FALSE(peace->payload.value("text").toString().isEmpty());
}

} // namespace
