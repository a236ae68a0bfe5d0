// The news: built-in items, stepping with wrap-around, and the items of a
// real veltriond's news file.
#include "MenuServices.h"
#include "NewsFeed.h"

#include <QSignalSpy>

using namespace menutest;

namespace {

// Steps through the three built-in items with offsets 0, -1, 1 and 1. The index goes 0, 0, 2, 0,
// 1, so both ends wrap, and each of the four calls emits item_shown, even the one with offset 0
// that moves nowhere.
TEST(NewsFeed, BuiltInItemsAndSteppingBothWays)
{
    ASSERT_EQ(NewsFeed::NEWS.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(NewsFeed::NEWS.at(i).picture, NewsFeed::PICTURES.at(i));
        // "<version> – <headline>".
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]+(\\.[0-9]+)* – \\S")).match(NewsFeed::NEWS.at(i).title).hasMatch())
            << NewsFeed::NEWS.at(i).title.toStdString();
        EXPECT_FALSE(NewsFeed::NEWS.at(i).summary.isEmpty());
    }
    NewsFeed feed;
    EXPECT_TRUE(feed.items().isEmpty());
    QSignalSpy shown(&feed, &NewsFeed::item_shown);
    EXPECT_EQ(feed.step(0), NewsFeed::NEWS.at(0));
    EXPECT_EQ(feed.step(-1), NewsFeed::NEWS.at(2)); // "‹" on the first shows the last
    EXPECT_EQ(feed.step(1), NewsFeed::NEWS.at(0));
    EXPECT_EQ(feed.step(1), NewsFeed::NEWS.at(1));
    EXPECT_EQ(shown.size(), 4);
}

TEST(NewsFeed, TheServersNewsReplaceTheBuiltInOnesAndFailuresKeepThem)
{
    Veltriond server;
    // Items without a title or a summary stay in the list with that field empty. There are four
    // items for three pictures, so the fourth, at index 3, starts again with picture 0.
    write_file(server.news_file(), R"({"news": [{"title": "A", "summary": "a"}, {"title": "B"}, {"summary": "c"},
                                                {"title": "D", "summary": "d"}]})");
    ASSERT_TRUE(server.start());
    NewsFeed feed;
    feed.step(1);
    // The spy is attached after step(1), so the signal awaited below can only come from the fetch.
    // That step also moved the index to 1, which is why index 0 afterwards proves a reset.
    QSignalSpy shown(&feed, &NewsFeed::item_shown);
    feed.fetch(server.url("/api/news.php"));
    ASSERT_TRUE(wait([&] { return !shown.isEmpty(); }));
    ASSERT_EQ(feed.items().size(), 4);
    EXPECT_EQ(feed.index(), 0);
    const QStringList pictures{feed.items().at(0).picture, feed.items().at(1).picture, feed.items().at(2).picture,
                               feed.items().at(3).picture};
    EXPECT_EQ(pictures, (QStringList{NewsFeed::PICTURES.at(0), NewsFeed::PICTURES.at(1), NewsFeed::PICTURES.at(2),
                                     NewsFeed::PICTURES.at(0)}));
    EXPECT_EQ(feed.items().at(1), (NewsItem{"B", "", NewsFeed::PICTURES.at(1)}));
    EXPECT_EQ(feed.items().at(2).title, QString());

    // An empty list, a broken file, an unreachable server: what is shown stays.
    write_file(server.news_file(), R"({"news": []})");
    const QList<NewsItem> before = feed.items();
    for (const QString& url : {server.url("/api/news.php"), server.url("/api/nichts.php"),
                               QStringLiteral("http://127.0.0.1:%1/api/news.php").arg(testsupport::free_port())}) {
        // A fresh feed must still show its built-in items after the failure, while the older feed
        // must keep the server's four.
        NewsFeed other;
        QSignalSpy other_shown(&other, &NewsFeed::item_shown);
        other.fetch(url);
        feed.fetch(url);
        // That a signal stays away cannot be waited for, so the condition is never true and the
        // event loop simply runs for the full 700 ms.
        wait([] { return false; }, 700);
        EXPECT_TRUE(other_shown.isEmpty()) << url.toStdString();
        EXPECT_EQ(other.step(0), NewsFeed::NEWS.at(0)) << url.toStdString();
        EXPECT_EQ(feed.items(), before) << url.toStdString();
    }
}

} // namespace
