#pragma once
// The search field at the top centre of the game screen (Ctrl+F): it matches
// what the player types against the names and codes of every country of the
// country map, forgiving accents and case, lists up to ten hits (those that
// begin with the query first) and, on a choice, asks the game scene to
// select the country and fly there.

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class CountryMap;
class QLineEdit;
class QListWidget;

class CountrySearch : public QWidget {
    Q_OBJECT
public:
    static constexpr int MAX_RESULTS = 10;
    static constexpr double WIDTH = 360.0;
    static constexpr int TOP = 64;
    static constexpr int MAX_WIDTH = 640;

    struct Entry {
        int index = 0;
        QString name;
        QString code;
        QStringList haystack;
    };

    explicit CountrySearch(const QString& name, QWidget* parent = nullptr);
    ~CountrySearch() override;

    // Builds the search index (nullptr empties it).
    void set_country_map(const CountryMap* map);
    // Shows the search, focuses the field and selects its text.
    void focus_search();
    // Hides the search, empties field and list, gives up the focus.
    void close_search();

    // Trimmed, lower case, accents folded ("Österreich" → "osterreich",
    // "ß" → "ss", "-" → " ", "." removed).
    static QString normalise(const QString& text);
    // The country indices the query finds, in list order (at most MAX_RESULTS).
    QList<int> find(const QString& query) const;

    // The hit list as shown: its lines and the selected row (-1 for none).
    QStringList lines() const;
    int selected_row() const;
    bool list_visible() const;
    QLineEdit* field() const { return _field; }

Q_SIGNALS:
    void country_chosen(int country_index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _on_text_changed(const QString& text);
    void _move_selection(int step);
    void _choose_row(int row);
    void _place();

    std::vector<Entry> _entries;
    QLineEdit* _field = nullptr;
    QListWidget* _list = nullptr;
    int _wanted_width = int(WIDTH);
};
