#pragma once
// The main menu's news: three built-in items, replaced by the main server's
// "/api/news.php" when that answers with at least one item (5 s at most; any
// failure keeps what is shown). Each item has a title, a summary and one of
// three pictures, assigned in turn by position.

#include "JsonFetch.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

struct NewsItem {
    QString title;
    QString summary;
    QString picture;
    bool operator==(const NewsItem&) const = default;
};

class NewsFeed : public QObject {
    Q_OBJECT
public:
    static constexpr int TIMEOUT_MS = 5000;
    static constexpr double STEP_INTERVAL_S = 9.0; // the menu steps forward this often
    static constexpr int MAX_TITLE_CHARS = 200;
    static constexpr int MAX_SUMMARY_CHARS = 1000;
    static constexpr int MAX_ITEMS = 20;
    static inline const QStringList PICTURES{QStringLiteral("textures/menu/units.png"),
                                             QStringLiteral("textures/menu/europe.png"),
                                             QStringLiteral("textures/menu/pacific.png")};
    static const QList<NewsItem> NEWS;

    explicit NewsFeed(QObject* parent = nullptr, int timeout_ms = TIMEOUT_MS);

    // `news_url` defaults to "/api/news.php" on the main server's host.
    void fetch(const QString& news_url = {});
    // Moves by -1, 0 or +1 with wrap-around (taking the built-in items first
    // if there are none yet) and shows the item.
    const NewsItem& step(int delta);
    const QList<NewsItem>& items() const { return _items; }
    int index() const { return _index; }

    // "/api/…" on the host of the build's STATUS_URL.
    static QString service_url(const QString& path);

Q_SIGNALS:
    void item_shown(const NewsItem& item);

private:
    JsonFetch _fetch;
    int _timeout_ms;
    QList<NewsItem> _items;
    int _index = 0;
};
