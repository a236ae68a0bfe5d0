// The diplomacy panel: everything from the server's preview (rows, blocks,
// votes, joiners, peace terms), previews for another pair ignored, results
// shown; against a real server a proposal, the two-press war declaration
// and an offer of peace.
#include "DiplomacyPanel.h"
#include "GovernmentFixture.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>

namespace {

// Builds a vote result as the server would send it. "passed" follows from the counts alone, so a
// tie such as 5 to 5 has not passed and a veto does not change it. Tests that need a veto pass the
// count and the matching entry in votes themselves.
QJsonObject vote(int yes, int no, const QJsonArray& votes = {}, int vetoes = 0)
{
    return QJsonObject{{"passed", yes > no}, {"yes", yes}, {"no", no}, {"abstain", 0}, {"vetoes", vetoes},
                       {"votes", votes},     {"required", "Mehrheit"}};
}

struct DiplomacyPanelTest : GovernmentFixture {
    DiplomacyPanel* panel = nullptr;
    void SetUp() override
    {
        panel = new DiplomacyPanel(QStringLiteral("DiplomacyPanel"), &layer, state.get(), net.get());
        // A code without an entry is returned as it is, which is why the joiners below appear as
        // A1, A2 and so on.
        panel->set_name_lookup([](const QString& c) {
            static const QMap<QString, QString> names{{"DEU", "Deutschland"}, {"FRA", "Frankreich"}, {"USA", "USA"}};
            return names.value(c, c);
        });
    }
    // Matches a complete section text, not a part of one, so leading spaces and line breaks in the
    // expected strings count. A check that a text is absent likewise rules out just that exact
    // wording.
    bool has_text(const QString& text) const { return panel->section_texts().contains(text); }
};

} // namespace

TEST_F(DiplomacyPanelTest, BuildsItsSectionsFromThePreviewOnly)
{
    // Until a preview for this pair arrives, the panel shows its loading text and has no sections.
    panel->open("DEU", "FRA");
    EXPECT_EQ(panel->title_text(), QStringLiteral("Diplomatie – Deutschland → Frankreich"));
    EXPECT_EQ(panel->opinion_text(), DiplomacyPanel::LOADING);
    EXPECT_TRUE(panel->section_texts().isEmpty());

    // The aid treaty and the NATO membership come from this general message, not from the preview.
    // They are what the "Wirtschaftshilfe" line and the "Austreten" button are later checked
    // against.
    feed("diplomacy", QJsonObject{{"orgs", QJsonArray{QJsonObject{{"id", "NATO"}, {"name", "NATO"}, {"members", QJsonArray{"DEU"}}}}},
                                  {"treaties", QJsonArray{QJsonObject{{"id", 4}, {"kind", "economic_aid"},
                                                                      {"parties", QJsonArray{"DEU", "FRA"}},
                                                                      {"aid_pct_gdp", 0.1}, {"since_day", 12}}}}});
    // Seven joiners are more than the line names: five are written out and the other 7 - 5 = 2
    // become "und 2 weitere".
    QJsonArray joiners;
    for (const char* c : {"A1", "A2", "A3", "A4", "A5", "A6", "A7"})
        joiners.append(c);
    // The blocks cover different outcomes: one treaty is accepted (score 30 against threshold 20),
    // one is blocked and shows its reason, and the sanction note disables its button. Among the
    // organisations, joins offers the EU alone, and there is no block for EU sanctions, so no such
    // row may appear.
    const QJsonObject preview{
        {"country", "DEU"},
        {"target", "FRA"},
        {"opinion", QJsonArray{42.4, -3}},
        {"treaties", QJsonObject{{"non_aggression", QJsonObject{{"accepted", true},
                                                                {"factors", QJsonArray{QJsonObject{{"label", "Nachbarn"}, {"value", 12.4}}}},
                                                                {"score", 30}, {"threshold", 20}}},
                                 {"trade_agreement", QJsonObject{{"blocked", "Besteht schon"}}}}},
        {"sanction_note", "Handelsabkommen verbietet Sanktionen"},
        {"un_resolution", vote(12, 3, QJsonArray{QJsonObject{{"country", "USA"}, {"vote", "veto"}, {"score", -40}}}, 1)},
        {"war", QJsonObject{{"joiners", joiners}}},
        {"joins", QJsonObject{{"EU", vote(20, 7)}}},
    };
    // A late preview for another pair changes nothing.
    QJsonObject other = preview;
    // Just the target differs while the country stays DEU, so a panel that compared the country
    // alone would wrongly accept it.
    other["target"] = "USA";
    feed("diplo_preview", other);
    EXPECT_EQ(panel->opinion_text(), DiplomacyPanel::LOADING);

    feed("diplo_preview", preview);
    // The first number is the country's opinion of the target, the second the reverse. They are
    // shown as whole numbers with a sign: 42.4 becomes +42.
    EXPECT_TRUE(panel->opinion_text().startsWith(
        QStringLiteral("Meinung von Deutschland über Frankreich: +42   ·   Frankreich über Deutschland: -3\n")));
    EXPECT_TRUE(has_text(QStringLiteral("✓ Zustimmung erwartet")));
    EXPECT_TRUE(has_text(QStringLiteral("   Besteht schon")));
    EXPECT_TRUE(has_text(QStringLiteral("Wirtschaftshilfe Deutschland → Frankreich: 0,10 % des BIP/Jahr (seit Tag 12)")));
    EXPECT_TRUE(has_text(QStringLiteral("   Handelsabkommen verbietet Sanktionen")));
    EXPECT_FALSE(panel->button_near(QStringLiteral("Eigene Sanktionen: keine"))->isEnabled());
    // The verdict follows the "passed" flag, true for 12 to 3, even though a veto is listed. The
    // vetoing country's name is taken from the entry in votes.
    EXPECT_TRUE(has_text(QStringLiteral("UN-Sicherheitsrat: Sanktionen für alle UN-Mitglieder\n   ✓ Mehrheit erwartet "
                                        "(12 Ja · 3 Nein · Veto: USA)")));
    EXPECT_TRUE(has_text(QStringLiteral("Frieden. Beistand für das Ziel: A1, A2, A3, A4, A5 und 2 weitere")));
    EXPECT_TRUE(has_text(QStringLiteral("NATO: Mitglied")));
    EXPECT_TRUE(has_text(QStringLiteral("EU: Beitritt beantragen\n   ✓ Mehrheit erwartet (20 Ja · 7 Nein)")));
    // Germany is in the member list fed above, so the NATO button offers leaving, not joining.
    EXPECT_EQ(panel->button_near(QStringLiteral("NATO"))->text(), QStringLiteral("Austreten"));
    EXPECT_EQ(panel->button_near(QStringLiteral("UN:")), nullptr); // neither member nor offered
    EXPECT_EQ(panel->button_near(QStringLiteral("BRICS")), nullptr);
    EXPECT_FALSE(has_text(QStringLiteral("EU-Sanktionen beantragen (einstimmig)")));

    // Results while visible.
    feed("diplo_result", QJsonObject{{"ok", true}, {"text", "ok"}});
    EXPECT_EQ(panel->result_text(), QStringLiteral("» ok"));
}

TEST_F(DiplomacyPanelTest, TextsOfFactorsVotesAndTreaties)
{
    // A missing evaluation: no factors, zero score and threshold.
    EXPECT_EQ(DiplomacyPanel::factor_text({}), QStringLiteral("Summe +0 · nötig +0"));
    // Factors are rounded, so -7.6 reads -8, and both totals carry a sign.
    EXPECT_EQ(DiplomacyPanel::factor_text(QJsonObject{{"factors", QJsonArray{QJsonObject{{"label", "Krieg"}, {"value", -7.6}}}},
                                                      {"score", -8}, {"threshold", 10}}),
              QStringLiteral("Krieg: -8\nSumme -8 · nötig +10"));
    QJsonArray many;
    // The first entry has a vote the panel does not know, which must read "?" and not be taken for
    // a yes or a no. It also has score 0, which is written +0.
    for (int i = 0; i < 20; ++i)
        many.append(QJsonObject{{"country", "FRA"}, {"vote", i ? "yes" : "maybe"}, {"score", i}});
    const QString details = panel->vote_details(vote(20, 0, many));
    // The rule and 20 votes on a line each would need 20 line breaks. Counting 15 shows that a
    // long list is cut.
    EXPECT_EQ(details.count(QLatin1Char('\n')), 15);
    EXPECT_TRUE(details.startsWith(QStringLiteral("Regel: Mehrheit\nFrankreich: ? (+0)\nFrankreich: Ja (+1)")));
    // Without a start day the treaty counts as older than the game.
    EXPECT_EQ(panel->treaty_text(QJsonObject{{"kind", "defense_pact"}}), QStringLiteral("Verteidigungsbündnis (vor Spielbeginn)"));
    // An unknown kind is shown by its raw name. The day is the string "3", not a number, and is
    // treated like a missing one.
    EXPECT_EQ(panel->treaty_text(QJsonObject{{"kind", "x_kind"}, {"since_day", "3"}}), QStringLiteral("x_kind (vor Spielbeginn)"));
    // A treaty whose parties are missing or mistyped still reads.
    EXPECT_EQ(panel->treaty_text(QJsonObject{{"kind", "economic_aid"}, {"parties", 7}, {"since_day", 2}}),
              QStringLiteral("Wirtschaftshilfe  → : 0,00 % des BIP/Jahr (seit Tag 2)"));
}

TEST_F(DiplomacyPanelTest, AgainstTheServerProposalWarInTwoPressesAndPeace)
{
    // This test needs the real server program; where it is not built the test is skipped, not
    // failed.
    if (!server_built())
        GTEST_SKIP() << "veltriond is not built";
    ASSERT_TRUE(start_world("DEU"));
    // The spies are connected before the panel is opened, so they also count the first reply.
    QSignalSpy previews(state.get(), &GameState::diplo_preview_received);
    QSignalSpy results(state.get(), &GameState::diplo_result_received);
    panel->open("DEU", "FRA");
    ASSERT_TRUE(testsupport::wait_until([&] { return !panel->preview().isEmpty(); }, kTimeoutMs));
    EXPECT_FALSE(panel->opinion_text().startsWith(DiplomacyPanel::LOADING));

    // Another aid amount asks again, with it.
    const int asked = int(previews.size());
    // The number of previews was noted just before, so the wait below ends with a newer reply, not
    // with the first one. A spin box signals a change when its value really changes, so 0.25 must
    // differ from the amount already set.
    panel->aid_box()->setValue(0.25);
    ASSERT_TRUE(testsupport::wait_until([&] { return previews.size() > asked; }, kTimeoutMs));

    // A trade agreement: the result arrives and is shown.
    QPushButton* propose = panel->button_near(QStringLiteral("Handelsabkommen"));
    ASSERT_NE(propose, nullptr);
    // Whether a proposal is possible depends on the server's world, so this part runs just when
    // the button is enabled.
    if (propose->isEnabled()) {
        propose->click();
        ASSERT_TRUE(testsupport::wait_until([&] { return !results.isEmpty(); }, kTimeoutMs));
        EXPECT_TRUE(panel->result_text().startsWith(QStringLiteral("» ")));
    }

    // War on a country that no treaty or alliance binds to us: the first press only arms.
    panel->open("DEU", "BRA");
    // This wait relies on open() dropping the preview for France. If the old one stayed, the wait
    // would end at once and the checks below would run against the wrong country.
    ASSERT_TRUE(testsupport::wait_until([&] { return !panel->preview().isEmpty(); }, kTimeoutMs));
    QPushButton* war = panel->button_near(QStringLiteral("Frieden. Beistand"));
    ASSERT_NE(war, nullptr) << panel->section_texts().join("|").toStdString();
    ASSERT_TRUE(war->isEnabled());
    // The first press must send nothing to the server; it changes the panel alone.
    EXPECT_EQ(commands_sent_by([&] { war->click(); }), 0);
    QApplication::processEvents();
    EXPECT_TRUE(panel->war_armed());
    // The button is looked up again after the events have run, because the panel may have replaced
    // its rows; the old pointer must not be used past this point.
    war = panel->button_near(QStringLiteral("Frieden. Beistand"));
    ASSERT_NE(war, nullptr);
    EXPECT_EQ(war->text(), QStringLiteral("Wirklich erklären!"));
    // The condition is never true on purpose, so this just keeps the event loop running for 300
    // ms. A declaration sent too early would have time to reach the server and come back as a war,
    // which the next check would catch.
    testsupport::wait_until([] { return false; }, 300);
    EXPECT_FALSE(state->at_war("DEU", "BRA"));
    // The second press sends exactly one command and disarms at once, without waiting for the
    // server's answer. A further press would therefore have to arm again.
    EXPECT_EQ(commands_sent_by([&] { war->click(); }), 1);
    EXPECT_FALSE(panel->war_armed());
    // The war is read from the game state, so this waits for the server's confirmation, not for
    // the click.
    ASSERT_TRUE(testsupport::wait_until([&] { return state->at_war("DEU", "BRA"); }, kTimeoutMs));
    // The next preview offers peace terms.
    ASSERT_TRUE(testsupport::wait_until([&] { return panel->button_near(QStringLiteral("Frieden ohne Bedingungen")); },
                                        kTimeoutMs))
        << panel->section_texts().join("|").toStdString();
    // Fetched again after the wait, which tested the pointer but did not keep it.
    QPushButton* peace = panel->button_near(QStringLiteral("Frieden ohne Bedingungen"));
    if (peace->isEnabled()) {
        // Earlier steps may already have left results in the spy, so the wait asks for one more
        // than before, not merely for any.
        const int before = int(results.size());
        peace->click();
        ASSERT_TRUE(testsupport::wait_until([&] { return results.size() > before; }, kTimeoutMs));
    }

    // Reopening disarms.
    panel->open("DEU", "BRA");
    EXPECT_FALSE(panel->war_armed());
}
