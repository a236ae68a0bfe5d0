// The diplomacy tab's texts: relation to the player, seat in the Security
// Council, treaties with aid, best and worst relations, wars and sanctions.
#include "DiplomacySummary.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

// Shared starting point: France seen by a German player, with live data, treaties and wars left
// unset, so each test fills in just the fields it needs. The name lookup falls back to the code
// itself, which is why "USA" or "CHN" show up as bare codes in the sanctions text further down.
DiplomacySummary::Inputs base()
{
    DiplomacySummary::Inputs in;
    in.code = "FRA";
    in.player = "DEU";
    in.names = [](const QString& code) {
        static const QMap<QString, QString> n{{"FRA", "Frankreich"}, {"DEU", "Deutschland"}, {"ITA", "Italien"},
                                              {"ESP", "Spanien"}};
        return n.value(code, code);
    };
    return in;
}

QJsonObject with_relations(const QJsonObject& relations)
{
    return QJsonObject{{"diplomacy", QJsonObject{{"relations", relations}}}};
}

TEST(DiplomacySummaryTest, RelationToThePlayerInEachSituation)
{
    auto in = base();
    // The first number is how the shown country sees the player, the second the reverse. Decimals
    // are cut toward zero: 42.7 reads +42 and -3.9 reads -3, where rounding would give +43 and -4.
    in.live = with_relations({{"DEU", QJsonArray{42.7, -3.9}}});
    EXPECT_EQ(DiplomacySummary::compose(in).value("player").toString(),
              "Frankreich über Deutschland: +42 · umgekehrt: -3");
    // Without live relations the entry is left out. The two cases after it still get a text, as
    // they depend on the player's code alone.
    in.live = {};
    EXPECT_FALSE(DiplomacySummary::compose(in).contains("player"));
    in.player = "";
    EXPECT_EQ(DiplomacySummary::compose(in).value("player").toString(), "kein eigenes Land gewählt");
    in.player = "FRA";
    EXPECT_EQ(DiplomacySummary::compose(in).value("player").toString(), "eigenes Land");
}

TEST(DiplomacySummaryTest, FewRelatedCountriesAreFriendsAndRivalsInOppositeOrder)
{
    auto in = base();
    // Each country is ranked by the mean of both directions, cut toward zero: (60+40)/2 = 50,
    // (5+6)/2 = 5.5 gives +5, (-10-31)/2 = -20.5 gives -20.
    in.live = with_relations({{"DEU", QJsonArray{60, 40}}, {"ITA", QJsonArray{-10, -31}}, {"ESP", QJsonArray{5, 6}}});
    const QJsonObject out = DiplomacySummary::compose(in);
    EXPECT_EQ(out.value("friends").toString(), "Deutschland +50, Spanien +5, Italien -20");
    EXPECT_EQ(out.value("rivals").toString(), "Italien -20, Spanien +5, Deutschland +50");
    // Without relations neither entry exists; empty lists read "keine".
    const QJsonObject none = DiplomacySummary::compose(base());
    EXPECT_FALSE(none.contains("friends"));
    EXPECT_FALSE(none.contains("sanctions"));
    EXPECT_EQ(none.value("orgs").toString(), "keine");
    EXPECT_EQ(none.value("treaties").toString(), "keine");
    EXPECT_EQ(none.value("wars").toString(), "keine");
    EXPECT_EQ(none.value("unsc").toString(), "kein Mitglied");
}

TEST(DiplomacySummaryTest, CouncilTreatiesWarsAndSanctions)
{
    auto in = base();
    // The permanent members are the leading entries: with a count of 3, FRA at index 2 has the
    // veto, while DEU at index 3 is an elected member.
    in.diplomacy = QJsonObject{{"unsc", QJsonArray{"USA", "GBR", "FRA", "DEU"}},
                               {"unsc_permanent", 3},
                               {"un_sanctioned", QJsonArray{"DEU"}}};
    in.memberships = {QJsonObject{{"id", "eu"}, {"name", "Europäische Union"}}, QJsonObject{{"id", "nato"}}};
    // The partner named is the party other than the shown country, whichever position it holds.
    // The aid figure is already a percentage, so 0.126 becomes "0,13" with a decimal comma, and an
    // unknown kind appears as its raw key.
    in.treaties = {QJsonObject{{"kind", "economic_aid"}, {"parties", QJsonArray{"FRA", "ITA"}}, {"aid_pct_gdp", 0.126}},
                   QJsonObject{{"kind", "defense_pact"}, {"parties", QJsonArray{"DEU", "FRA"}}},
                   QJsonObject{{"kind", "space_race"}, {"parties", QJsonArray{"ESP", "FRA"}}}};
    // The second war has no name and reads just "Krieg".
    in.wars = {QJsonObject{{"name", "Rheinkrieg"}}, QJsonObject{}};
    QJsonArray eight;
    // Eight senders exceed the six that are spelled out, so the last two, RUS and JPN, are only
    // counted.
    for (const char* c : {"DEU", "ITA", "ESP", "USA", "GBR", "CHN", "RUS", "JPN"})
        eight.push_back(c);
    in.live = QJsonObject{{"sanctions", QJsonObject{{"received", eight}}}};

    QJsonObject out = DiplomacySummary::compose(in);
    EXPECT_EQ(out.value("unsc").toString(), "ständiges Mitglied (Vetorecht)");
    EXPECT_EQ(out.value("orgs").toString(), "Europäische Union, nato");
    EXPECT_EQ(out.value("treaties").toString(), "Wirtschaftshilfe: Italien (zahlt 0,13 % BIP)\n"
                                                "Verteidigungsbündnis: Deutschland\n"
                                                "space_race: Spanien");
    EXPECT_EQ(out.value("wars").toString(), "Rheinkrieg\nKrieg");
    EXPECT_EQ(out.value("sanctions").toString(), "Deutschland, Italien, Spanien, USA, GBR, CHN und 2 weitere");

    in.code = "DEU";
    // A list that is present but empty reads "niemand"; without live data the entry is missing
    // altogether.
    in.live = QJsonObject{{"sanctions", QJsonObject{{"received", QJsonArray{}}}}};
    out = DiplomacySummary::compose(in);
    EXPECT_EQ(out.value("unsc").toString(), "gewähltes Mitglied 2026 · unter UN-Sanktionen");
    EXPECT_EQ(out.value("sanctions").toString(), "niemand");
}

} // namespace
