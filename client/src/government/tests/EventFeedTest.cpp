// The event feed: newest first, filters, the unread badge, categories by
// kind fragment, ages in game days and clicks that ask for a place.
#include "EventFeed.h"

#include <QSignalSpy>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Builds an event whose text contains its day, so the expected strings show the order directly. A
// negative node leaves the key out, while node 0 would be a real node.
QJsonObject event(int day, const char* kind, const char* country, int severity = 1, int node = -1)
{
    QJsonObject e{{"day", day}, {"kind", kind}, {"country", country}, {"text", QStringLiteral("Meldung %1").arg(day)},
                  {"severity", severity}};
    if (node >= 0)
        e.insert("node", node);
    return e;
}

struct EventFeedTest : ::testing::Test {
    QWidget layer;
    EventFeed* feed = nullptr;
    double today = 10.0;
    void SetUp() override
    {
        layer.resize(1280, 720);
        feed = new EventFeed(QStringLiteral("EventFeed"), &layer);
        // The day is read through a callback, not stored with the events; with today at 10 an
        // event of day 7 reads "vor 3 T".
        feed->game_day_of = [this] { return today; };
        feed->player_of = [] { return QStringLiteral("DEU"); };
        feed->set_name_lookup([](const QString& c) { return c == "DEU" ? QStringLiteral("Deutschland") : c; });
        layer.show();
    }
};

TEST_F(EventFeedTest, FiltersShowTheNewestAcceptedEventsAndClearTheBadge)
{
    EXPECT_EQ(feed->entry_texts(), QStringList());
    EXPECT_FALSE(feed->badge_visible());
    QList<QJsonObject> events;
    // Odd days belong to Germany, even ones to France, and days 1, 4 and 6 have severity 2. So
    // WORLD must give 6, 4, 1 whatever the country, and OWN must give the four German days 1, 3, 5
    // and 7.
    for (int i = 0; i < 8; ++i)
        events << event(i, "news", i % 2 ? "DEU" : "FRA", i == 1 || i == 4 || i == 6 ? 2 : 1);
    events[3].remove("severity"); // counts as 1
    feed->show_events(events, 0);
    ASSERT_EQ(feed->entry_texts().size(), EventFeed::MAX_VISIBLE);
    EXPECT_EQ(feed->entry_texts().first(), "Nachricht|vor 3 T|Deutschland: Meldung 7");
    EXPECT_TRUE(feed->badge_visible());
    EXPECT_EQ(feed->badge_text(), "8");
    // QRect's right edge is left + width - 1, hence the extra -1.
    EXPECT_EQ(feed->geometry().topRight(), QPoint(1280 - EventFeed::RIGHT - 1, EventFeed::TOP));
    EXPECT_GE(feed->height(), EventFeed::MAX_VISIBLE * 58); // room for every entry

    // Choosing a filter also marks the events as read, so the badge goes away.
    feed->filter_button(EventFeed::Filter::WORLD)->click();
    EXPECT_EQ(feed->entry_texts(), (QStringList{"Nachricht|vor 4 T|FRA: Meldung 6", "Nachricht|vor 6 T|FRA: Meldung 4",
                                                "Nachricht|vor 9 T|Deutschland: Meldung 1"}));
    EXPECT_FALSE(feed->badge_visible());
    feed->filter_button(EventFeed::Filter::OWN)->click();
    EXPECT_EQ(feed->entry_texts().size(), 4);

    // 120 new events: the badge stops at 99; an emptied list counts everything after it as new.
    QList<QJsonObject> many = events;
    for (int i = 0; i < 120; ++i)
        many << event(9, "news", "DEU");
    // The list still begins with the 8 known events, so 120 are new and the badge is capped.
    feed->show_events(many, 0);
    EXPECT_EQ(feed->badge_text(), "99");
    feed->show_events({}, 0);
    EXPECT_FALSE(feed->badge_visible());
    feed->show_events({event(1, "news", "FRA")}, 0);
    EXPECT_EQ(feed->badge_text(), "1");
    // The one remaining event has severity 1, too low for WORLD, so the list is empty although the
    // feed has an event.
    feed->set_filter(EventFeed::Filter::WORLD);
    EXPECT_EQ(feed->entry_texts(), QStringList());
}

TEST(EventFeedRules, CategoriesAndAges)
{
    // Categories are found by a fragment of the kind; "claim" and the empty kind match none and
    // fall back to "Nachricht".
    struct Case {
        const char* kind;
        const char* category;
        const char* icon;
    } cases[] = {{"war_declared", "Krieg", "swords"},  {"un_vote", "Diplomatie", "world"},
                 {"sanction_un_", "Diplomatie", "heart-handshake"}, {"claim", "Nachricht", "news"},
                 {"econ_recession", "Wirtschaft", "chart-bar"}, {"", "Nachricht", "news"}};
    for (const Case& c : cases) {
        const EventFeed::Category& cat = EventFeed::category_of(c.kind);
        EXPECT_EQ(cat.name.toStdString(), c.category) << c.kind;
        EXPECT_EQ(cat.icon.toStdString(), c.icon) << c.kind;
    }
    // Ages are cut, not rounded: 0.9 days is "heute" and 59.5 days is 59. From 60 days on, months
    // of 30 days are used, so 90 days gives 3. A current day before the event, 5 against 10, also
    // reads "heute".
    EXPECT_EQ(EventFeed::age_text(10.9, 10), "heute");
    EXPECT_EQ(EventFeed::age_text(69.5, 10), "vor 59 T");
    EXPECT_EQ(EventFeed::age_text(70.0, 10), "vor 2 M");
    EXPECT_EQ(EventFeed::age_text(100.0, 10), "vor 3 M");
    EXPECT_EQ(EventFeed::age_text(5.0, 10), "heute");
}

TEST_F(EventFeedTest, AClickAsksForTheNodeOrElseTheCountry)
{
    QSignalSpy nodes(feed, &EventFeed::node_requested);
    QSignalSpy countries(feed, &EventFeed::country_requested);
    // The newest event comes first, so entry 0 is the election of day 2 and entry 1 the unit with
    // node 12.
    feed->show_events({event(1, "unit_arrived", "DEU", 1, 12), event(2, "election", "FRA")}, 0);
    feed->entry_button(0)->click(); // the newest: no node
    feed->entry_button(1)->click();
    // One country request after two clicks: the event with a node asks for the node alone,
    // although it names a country too.
    ASSERT_EQ(countries.size(), 1);
    EXPECT_EQ(countries.at(0).at(0).toString(), "FRA");
    ASSERT_EQ(nodes.size(), 1);
    EXPECT_EQ(nodes.at(0).at(0).toInt(), 12);
    EXPECT_EQ(feed->entry_button(1)->toolTip(), "Klicken: Deutschland auswählen");
}

} // namespace
