/*
 * Keeps a list of news items and a position in it, and announces the current item through
 * item_shown. The list starts empty: step() fills it with the built-in items on first use, while a
 * successful fetch() replaces it whole and starts again at the first item. A failed or empty
 * answer changes nothing and emits nothing, so showing the built-in items depends on step().
 */
#include "NewsFeed.h"

#include "GameSettings.h"

#include <QJsonArray>
#include <QUrl>

const QList<NewsItem> NewsFeed::NEWS{
    {QStringLiteral("0.5 – Die ganze Welt als Globus"),
     QStringLiteral("Alle Staaten mit Grenzen, Hauptstädten und Flaggen auf einer Erde, die die Sonne der Spielzeit "
                    "beleuchtet."),
     PICTURES.at(0)},
    {QStringLiteral("0.4 – Regieren mit Haushalt und Steuern"),
     QStringLiteral("Steuern, Haushalt und Repression wirken über Wochen auf Wirtschaft, Zustimmung und "
                    "Stabilität deines Landes."),
     PICTURES.at(1)},
    {QStringLiteral("0.3 – Einheiten auf dem Marsch"),
     QStringLiteral("Truppen, Flotten und Geschwader ziehen über das Provinznetz, zu Land nur mit "
                    "Militärzugang."),
     PICTURES.at(2)},
};

NewsFeed::NewsFeed(QObject* parent, int timeout_ms) : QObject(parent), _timeout_ms(timeout_ms) {}

QString NewsFeed::service_url(const QString& path)
{
    // Scheme, host and port stay as they are in STATUS_URL. The path needs its leading slash,
    // since a QUrl with a host is invalid without it.
    QUrl url(GameSettings::STATUS_URL);
    url.setPath(path);
    url.setQuery(QString());
    return url.toString();
}

void NewsFeed::fetch(const QString& news_url)
{
    const QString url = news_url.isEmpty() ? service_url(QStringLiteral("/api/news.php")) : news_url;
    _fetch.get(url, _timeout_ms, [this](const JsonFetch::Result& r) {
        if (!r.ok)
            return;
        QList<NewsItem> fetched;
        for (const QJsonValue& v : r.body.value(QLatin1String("news")).toArray()) {
            if (!v.isObject())
                continue;
            const QJsonObject o = v.toObject();
            // The size before the append picks the picture, so skipped entries use none up: the
            // fourth kept item gets 3 % 3 = 0, the first picture again.
            fetched.append(NewsItem{o.value(QLatin1String("title")).toString().left(MAX_TITLE_CHARS),
                                    o.value(QLatin1String("summary")).toString().left(MAX_SUMMARY_CHARS),
                                    PICTURES.at(fetched.size() % PICTURES.size())});
            if (fetched.size() == MAX_ITEMS)
                break;
        }
        if (fetched.isEmpty())
            return;
        _items = fetched;
        // The old position could lie beyond the end of a shorter new list.
        _index = 0;
        Q_EMIT item_shown(_items.at(0));
    });
}

const NewsItem& NewsFeed::step(int delta)
{
    if (_items.isEmpty())
        _items = NEWS;
    const int n = static_cast<int>(_items.size());
    // The remainder of a negative number is negative in C++, so n is added before the second one:
    // from 0 by -1 with three items gives -1, then 2.
    _index = ((_index + delta) % n + n) % n;
    Q_EMIT item_shown(_items.at(_index));
    return _items.at(_index);
}
