#pragma once
// The information card of the country selected on the globe: flag, names,
// a line of basic facts and tabs of figures in which the world's start data
// and the simulation's live values are merged row by row, each figure marked
// with the class of its data and explained on hover by its source; a tab
// "Verlauf" charts the key figures over the game. Below the tabs the actions
// that fit the selection: edit the budget, take over the country, diplomacy.
//
// The card never reads the game state and never sends a command: the game
// scene fills it (show_country, then set_actions) and turns its three
// signals into panels and the claim.

#include <QColor>
#include <QFrame>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <vector>

class HistoryCharts;
class QGridLayout;
class QLabel;
class QPushButton;
class QTabWidget;
class WorldData;

class CountryPanel : public QFrame {
    Q_OBJECT
public:
    static constexpr int LEFT = 8;
    static constexpr int TOP = 70;
    static constexpr int MIN_WIDTH = 372;
    static constexpr int BANNER_HEIGHT = 84;
    static inline const QString HISTORY_TAB = QStringLiteral("Verlauf");
    static inline const QString NO_DATA = QStringLiteral("keine Daten");

    enum class Format {
        TEXT, PEOPLE, MONEY, PERCENT, SIGNED_PERCENT, AREA, INDEX,
        FRACTION_PERCENT, RATIO, RESOURCE, CODE_LIST, ELECTION, RATE, GROUP,
    };
    struct Row {
        QString path;
        QString caption;
        Format format;
        QString icon; // first tab only
    };
    struct Tab {
        QString title;
        std::vector<Row> rows;
    };
    struct Symbol {
        QString text;
        QColor color;
    };

    static const std::vector<Tab>& TABS();
    // Start-data path → the live key that replaces its value.
    static const QMap<QString, QString>& LIVE_KEYS();
    static const QMap<QString, QString>& TYPE_NAMES();
    // German names of the continents of the country map; others are shown unchanged.
    static const QMap<QString, QString>& CONTINENT_NAMES();
    static const QMap<QString, Symbol>& CLASS_SYMBOLS();
    static const Symbol& MISSING_SYMBOL();

    explicit CountryPanel(const QString& name, QWidget* parent = nullptr);
    ~CountryPanel() override;

    void show_country(const QJsonObject& geo, const QString& display_name, const QJsonObject& data,
                      const WorldData* world, const QJsonObject& live = {}, int live_day = -1, bool can_edit = false);
    void set_actions(bool can_claim, bool can_open_diplomacy, bool is_player, const QString& owner_name = {});
    void set_suppressed(bool value);
    bool suppressed() const { return _suppressed; }
    void show_tab(const QString& title);
    void clear();

    bool has_country() const { return _shown; }
    QString current_tab() const;

    // What one row shows, for tests and tools.
    struct RowView {
        QString symbol;
        QColor symbol_color;
        QString caption;
        QString value;
        QString tooltip;
        bool has_node = false;
    };
    RowView row_view(const QString& tab, const QString& caption) const;
    QString title_text() const;
    QString subtitle_text() const;
    QString facts_text() const;
    QString footer_text() const;
    HistoryCharts* history_charts() const { return _history; }

    // The live node of a row path, or an empty object (see the card's rules).
    static QJsonObject live_node(const QJsonObject& live, const QString& path, int live_day);
    // The value text of a node in a format; `start_unix` dates elections.
    static QString format_value(const QJsonObject& node, Format format, double start_unix);
    // "2026-01-01" → "1.1.2026"; other texts unchanged.
    static QString german_date(const QString& date);
    // The start instant of the most recent world with a start date (0 before).
    static double start_unix();

Q_SIGNALS:
    void edit_budget_requested();
    void play_as_requested();
    void diplomacy_requested();

private:
    struct Cells {
        QLabel* symbol = nullptr;
        QLabel* icon = nullptr;
        QLabel* caption = nullptr;
        QLabel* value = nullptr;
    };
    void _build();
    QWidget* _build_tab(const Tab& tab, bool with_icons, std::vector<Cells>& cells);
    void _fill_header(const QJsonObject& geo, const QString& display_name, const QJsonObject& live, int live_day);
    void _fill_rows(const QJsonObject& geo, const QJsonObject& data, const WorldData* world, const QJsonObject& live,
                    int live_day);
    void _fill_footer(const QJsonObject& data, const WorldData* world, const QJsonObject& live, int live_day);
    void _set_banner(const QString& code, const QString& iso_a2);
    void _update_visibility();
    void _place();
    bool eventFilter(QObject* watched, QEvent* event) override;

    bool _suppressed = false;
    bool _shown = false;
    QString _base_subtitle;

    QLabel* _banner = nullptr;
    QPushButton* _close = nullptr;
    QLabel* _flag = nullptr;
    QLabel* _title = nullptr;
    QLabel* _subtitle = nullptr;
    QLabel* _facts = nullptr;
    QTabWidget* _tabs = nullptr;
    std::vector<std::vector<Cells>> _cells; // by tab, by row
    HistoryCharts* _history = nullptr;
    QPushButton* _budget = nullptr;
    QPushButton* _claim = nullptr;
    QPushButton* _diplomacy = nullptr;
    QLabel* _footer = nullptr;
    QString _title_full;
    QString _banner_code;
};
