// The offers column: cards and their lines, records the server should not
// send; against a real server offers of ungoverned countries waiting in a
// saved world, accepted and declined, and an answer to an offer that is gone.
#include "AdvisorPanel.h"
#include "GovernmentFixture.h"
#include "OffersPanel.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QPushButton>

namespace {

// Feeds offer lists to an OffersPanel and checks its cards, its lines and the state of its
// buttons, first offline and then against a local server. For the server test the fixture stops
// the world, writes offers into its save file and starts it again, because the offers have to
// exist on the server to be answered. Answers then travel through Net as commands; their
// acknowledgements and the updated state decide what becomes of a card. This helper takes loose
// JSON values so that tests can also build records with wrong types.
QJsonObject offer(const QJsonValue& id, const QJsonValue& from, const QJsonValue& kind, const QJsonValue& term = "")
{
    return {{"id", id}, {"from", from}, {"kind", kind}, {"term", term}};
}

struct OffersPanelTest : GovernmentFixture {
    // Created in SetUp() with the fixture's layer as parent, which deletes it.
    OffersPanel* panel = nullptr;
    void SetUp() override
    {
        panel = new OffersPanel(QStringLiteral("OffersPanel"), &layer, state.get(), net.get());
        // Codes missing from the table come back unchanged, which is why Brazil appears as "BRA"
        // on its card.
        panel->set_name_lookup([](const QString& code) {
            static const QHash<QString, QString> names{{"CHN", "China"}, {"IND", "Indien"}, {"FRA", "Frankreich"}};
            return names.value(code, code);
        });
    }
    // Finds the card by the sender's name up to the separator and returns -1 when there is none.
    // Positions shift when a card goes, so look the index up again after each answer.
    int card_of(const QString& sender) const
    {
        const QStringList cards = panel->card_texts();
        for (int i = 0; i < cards.size(); ++i)
            if (cards[i].startsWith(sender + QLatin1Char('|')))
                return i;
        return -1;
    }

    // Stops the world, adds `offers` to Germany to its save and resumes it.
    bool resume_with_offers(const QJsonArray& offers)
    {
        // Must be the name start_world() used, as it selects both the save folder and the game to
        // resume.
        const QString game = QStringLiteral("Spiel Regierung");
        bool stopped = false;
        server->stop([&] { stopped = true; });
        // The file may be edited only after the server has reported its stop; until then it could
        // still write the save itself.
        if (!testsupport::wait_until([&] { return stopped; }, kTimeoutMs))
            return false;
        QFile file(QDir(LocalServer::saves_dir()).filePath(game + QStringLiteral("/world.json")));
        if (!file.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "no save at " << file.fileName().toStdString();
            return false;
        }
        // Text that cannot be parsed gives an empty object, which the check for diplomacy below
        // then reports.
        QJsonObject save = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
        QJsonObject world = save.value("world").toObject();
        QJsonObject diplomacy = world.value("diplomacy").toObject();
        if (diplomacy.isEmpty()) {
            ADD_FAILURE() << "save without diplomacy: " << world.keys().join(", ").toStdString();
            return false;
        }
        // Appended to the offers already in the save, which stay as they are.
        QJsonArray saved = diplomacy.value("offers").toArray();
        for (const QJsonValue& o : offers)
            saved.append(o);
        // toObject() and toArray() return copies, so each changed level has to be put back into
        // the one above; otherwise the file would be written unchanged.
        diplomacy.insert("offers", saved);
        world.insert("diplomacy", diplomacy);
        save.insert("world", world);
        // Truncated first, so that no tail of the old text remains if the new one is shorter.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(QJsonDocument(save).toJson()) < 0)
            return false;
        file.close();

        QString error = QStringLiteral("(nicht beendet)");
        bool done = false;
        server->start(game, [&](const QString& e) {
            error = e;
            done = true;
        });
        if (!testsupport::wait_until([&] { return done; }, kTimeoutMs) || !error.isEmpty()) {
            ADD_FAILURE() << "restart: " << error.toStdString();
            return false;
        }
        if (!testsupport::wait_until([&] { return net->is_online() && state->account_id() != 0; }, kTimeoutMs))
            return false;
        // Claims the country only if the resumed world has not already given it back to the
        // player.
        if (state->player_country().isEmpty())
            state->claim_country("DEU");
        return testsupport::wait_until([&] { return state->player_country() == QStringLiteral("DEU"); }, kTimeoutMs);
    }
};

} // namespace

TEST_F(OffersPanelTest, CardsLinesAndTheRest)
{
    EXPECT_FALSE(panel->isVisible()); // no offers: an empty column
    // Five offers fill three cards, and the remaining two are counted in the line below them.
    feed("offers", {{"offers", QJsonArray{offer(1, "CHN", "peace", "reparations"), offer(2, "IND", "supply", "gas"),
                                          offer(3, "BRA", "trade_agreement"), offer(4, "FRA", "defense_pact"),
                                          offer(5, "USA", "economic_aid")}}});
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->card_texts(), (QStringList{"China|bietet an: Friedensangebot (gegen Reparationen)",
                                                "Indien|bietet an: Kaufanfrage: Liefervertrag (Gas)",
                                                "BRA|bietet an: Handelsabkommen"}));
    EXPECT_EQ(panel->more_text(), QStringLiteral("+ 2 weitere Angebote"));
    EXPECT_EQ(panel->accept_button(0)->text(), QStringLiteral("Annehmen"));
    EXPECT_EQ(panel->decline_button(0)->text(), QStringLiteral("Ablehnen"));
    EXPECT_EQ(panel->accept_button(0)->width(), panel->decline_button(0)->width());
    // Asking for a button beyond the last card gives null.
    EXPECT_EQ(panel->accept_button(3), nullptr);
    // At the top centre, 328 px wide.
    EXPECT_EQ(panel->y(), OffersPanel::TOP);
    EXPECT_EQ(panel->width(), OffersPanel::WIDTH);
    // With a layer 1280 wide and a panel of 328, the left edge is at 476.
    EXPECT_EQ(panel->x(), (layer.width() - OffersPanel::WIDTH) / 2);
    EXPECT_GE(panel->height(), 3 * 80); // three cards and the line, no more
    EXPECT_LT(panel->height(), 3 * 200);

    // Terms and kinds without a German text appear as sent, like "tank" and "bribe"; values that
    // are not text become a dash.
    const struct {
        QJsonObject offer;
        const char* line;
    } lines[] = {
        {offer(1, "X", "peace", "white"), "bietet an: Friedensangebot (ohne Bedingungen)"},
        {offer(1, "X", "peace", "annex"), "bietet an: Friedensangebot (mit Gebietsabtretung)"},
        {offer(1, "X", "supply", "food"), "bietet an: Kaufanfrage: Liefervertrag (Getreide)"},
        {offer(1, "X", "supply", "tank"), "bietet an: Kaufanfrage: Liefervertrag (tank)"},
        {offer(1, "X", "non_aggression"), "bietet an: Nichtangriffspakt"},
        {offer(1, "X", "bribe", "gold"), "bietet an: bribe (gold)"},
        {offer(1, "X", 7, 8), "bietet an: –"},
    };
    for (const auto& l : lines)
        EXPECT_EQ(OffersPanel::offer_line(l.offer), QString::fromUtf8(l.line));

    // A new list replaces the old one, and the line about further offers goes with it.
    feed("offers", {{"offers", QJsonArray{offer(9, "FRA", "defense_pact")}}});
    EXPECT_EQ(panel->card_texts(), QStringList{"Frankreich|bietet an: Verteidigungsbündnis"});
    EXPECT_EQ(panel->more_text(), QString());
    // A text in place of the list counts as no offers and hides the column again.
    feed("offers", {{"offers", "keine"}});
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(panel->card_texts().isEmpty());
}

TEST_F(OffersPanelTest, RecordsThatCannotBeAnswered)
{
    // The 7 and the "x" are dropped before counting. That leaves four records: three on cards and
    // one in the line below.
    feed("offers", {{"offers", QJsonArray{7, "x", QJsonObject{{"from", "CHN"}}, offer("12", "IND", "peace"),
                                          offer(2.5, QJsonValue(), "supply"), offer(-3, "FRA", "peace")}}});
    // Entries that are no records are left out; the others show what they have.
    EXPECT_EQ(panel->card_texts(), (QStringList{"China|bietet an: –", "Indien|bietet an: Friedensangebot",
                                                "–|bietet an: Kaufanfrage: Liefervertrag"}));
    EXPECT_EQ(panel->more_text(), QStringLiteral("+ 1 weitere Angebote"));
    // Without a usable id nothing can be answered.
    for (int i = 0; i < 3; ++i) {
        // The three cards have a missing id, the text "12" and the fraction 2.5. The id -3 belongs
        // to the fourth record, which has no card.
        EXPECT_FALSE(panel->accept_button(i)->isEnabled()) << i;
        EXPECT_FALSE(panel->decline_button(i)->isEnabled()) << i;
    }
    // Offline an answer cannot be sent: the card stays answerable.
    feed("offers", {{"offers", QJsonArray{offer(4, "CHN", "peace")}}});
    panel->accept_button(0)->click();
    EXPECT_TRUE(panel->accept_button(0)->isEnabled());
}

TEST_F(OffersPanelTest, AnsweringOffersOfTheServersCountries)
{
    if (!server_built())
        GTEST_SKIP() << "veltriond not built";
    ASSERT_TRUE(start_world("DEU"));
    // Read while the first world is still running, so that the added offers carry its current game
    // day.
    const int today = int(state->game_day_float());
    ASSERT_TRUE(resume_with_offers(
        {QJsonObject{{"id", 901}, {"from", "CHN"}, {"to", "DEU"}, {"kind", "non_aggression"}, {"term", ""}, {"day", today}},
         QJsonObject{{"id", 902}, {"from", "IND"}, {"to", "DEU"}, {"kind", "trade_agreement"}, {"term", ""}, {"day", today}}}));
    // The offers reach the client by message after it is back online, so the cards may take a
    // moment.
    ASSERT_TRUE(testsupport::wait_until([&] { return card_of("China") >= 0 && card_of("Indien") >= 0; }, kTimeoutMs))
        << panel->card_texts().join(" / ").toStdString();
    EXPECT_EQ(panel->card_texts().value(card_of("China")), QStringLiteral("China|bietet an: Nichtangriffspakt"));
    EXPECT_TRUE(AdvisorPanel::tasks_of(*state).value(0).text.endsWith(QStringLiteral("Angebot(e) warten auf Antwort")));
    // No treaty exists beforehand, so the one found later must come from accepting.
    EXPECT_TRUE(state->treaties_of("DEU", "CHN").isEmpty());

    // Accepting sends one answer and disables the card's buttons until the server has answered.
    QSignalSpy acks(net.get(), &Net::command_acknowledged);
    QPushButton* accept = panel->accept_button(card_of("China"));
    // Commands are numbered in sequence: with probes 10 and 12 around the click, 12 - 10 - 1 = 1
    // command was sent.
    EXPECT_EQ(commands_sent_by([&] { accept->click(); }), 1);
    EXPECT_FALSE(accept->isEnabled());
    ASSERT_TRUE(testsupport::wait_until([&] { return card_of("China") < 0; }, kTimeoutMs));
    // Waited for separately, since the card going away does not show that the treaty has arrived.
    ASSERT_TRUE(testsupport::wait_until([&] { return !state->treaties_of("DEU", "CHN").isEmpty(); }, kTimeoutMs));
    EXPECT_EQ(state->treaties_of("DEU", "CHN")[0].value("kind").toString(), QStringLiteral("non_aggression"));

    // Declining: the card goes, no treaty comes.
    ASSERT_GE(card_of("Indien"), 0);
    EXPECT_EQ(commands_sent_by([&] { panel->decline_button(card_of("Indien"))->click(); }), 1);
    ASSERT_TRUE(testsupport::wait_until([&] { return card_of("Indien") < 0; }, kTimeoutMs));
    // Other treaties with India would be acceptable; only the declined trade agreement must not
    // appear.
    for (const QJsonObject& t : state->treaties_of("DEU", "IND"))
        EXPECT_NE(t.value("kind").toString(), QStringLiteral("trade_agreement"));
    for (const QJsonValue& o : state->offers())
        EXPECT_NE(o.toObject().value("id").toInt(), 902);

    // An offer that is gone on the server (here: one already answered) is refused;
    // the card comes back answerable as the client's list still has it.
    feed("offers", {{"offers", QJsonArray{offer(901, "CHN", "non_aggression")}}});
    // The spy still holds earlier acknowledgements, including those of the probes, so the search
    // starts behind them.
    const int before = int(acks.size());
    panel->accept_button(0)->click();
    EXPECT_FALSE(panel->accept_button(0)->isEnabled());
    ASSERT_TRUE(testsupport::wait_until(
        [&] {
            // The first refusal decides. With any other error code the condition stays false and
            // the wait runs into its timeout.
            for (qsizetype i = before; i < acks.size(); ++i)
                if (!acks[i][1].toBool())
                    return acks[i][2].toString() == QStringLiteral("unknown_offer");
            return false;
        },
        kTimeoutMs));
    ASSERT_GE(card_of("China"), 0);
    // The refusal has to enable the buttons again, or the card would stay blocked although the
    // list still holds the offer.
    EXPECT_TRUE(panel->accept_button(card_of("China"))->isEnabled());
}
