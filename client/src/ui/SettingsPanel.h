#pragma once
// The screen on which the player changes the settings: a window with six
// pages, and a row of five quick cards along the bottom that repeat the most
// used settings. A change is written into GameSettings' values in memory at
// once and shown by every control bound to the same key; nothing reaches the
// file or takes effect before "Änderungen speichern". Cancelling restores the
// values the store held when the panel was made. A new panel is made each
// time the settings are opened; it removes itself when it closes.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;
class IconView;

class SettingsPanel : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Toggle, Slider, Option, Resolution, Autosave, Text };

    struct Row {
        QString key;
        Kind kind = Kind::Text;
        QString caption;
        double min = 0.0;
        double max = 0.0;
        double step = 1.0;
        QString unit;        // "%" or empty (sliders)
        QStringList choices; // option rows
    };
    struct Page {
        QString title;
        QString icon;
        QString description;
        std::vector<Row> rows;
    };
    struct QuickCard {
        QString title;
        QString icon;
        QStringList keys;
    };

    static const std::vector<Page>& PAGES();
    static const std::vector<QuickCard>& QUICK();
    // The row of `key` as the pages describe it; nullptr when no page has it.
    static const Row* row_of(const QString& key);

    // Texts of the controls: "80 %" / "1.00"; "1920 × 1080"; "1 Minute", "5 Minuten".
    static QString slider_text(const Row& row, double value);
    static QString resolution_label(int width, int height);
    static QString autosave_label(int minutes);

    explicit SettingsPanel(QWidget* parent = nullptr);
    ~SettingsPanel() override;

    int current_page() const { return _page; }
    void show_page(int index);

    // The buttons of the foot and the head, for tests and keyboard users.
    void reset_to_defaults();
    void cancel();
    void save();

Q_SIGNALS:
    // The panel closed, by saving or cancelling; it removes itself right after.
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Binding {
        QPointer<QWidget> control;
        QString key;
        bool on_page = false;
        std::function<void()> refresh;
    };

    void _build();
    QWidget* _build_quick_row();
    QWidget* _make_row(const Row& row, bool compact, bool on_page);
    QWidget* _make_control(const Row& row, bool compact, bool on_page);
    void _bind(QWidget* control, const QString& key, bool on_page, std::function<void()> refresh);
    void _write(const QString& key, const QVariant& value);
    void _refresh_all();
    void _close();

    QVariantMap _backup;
    int _page = 0;
    bool _closing = false;
    std::vector<QPushButton*> _nav;
    std::vector<Binding> _bound;
    QWidget* _window = nullptr;
    QVBoxLayout* _rows_box = nullptr;
    QLabel* _page_title = nullptr;
    IconView* _page_icon = nullptr;
    QLabel* _info_title = nullptr;
    QLabel* _info_text = nullptr;
};
