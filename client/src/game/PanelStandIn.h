#pragma once
// An inert stand-in for a panel of the game scene whose own class does not
// exist yet: it takes every call the game scene makes on a panel, never
// opens and shows nothing, and declares the request signals the scene
// connects, so the scene's wiring runs unchanged until the panel arrives.

#include <QImage>
#include <QJsonObject>
#include <QString>
#include <QWidget>
#include <functional>

class CountryMap;
class ProvinceData;

class PanelStandIn : public QWidget {
    Q_OBJECT
public:
    using NameLookup = std::function<QString(const QString& code)>;

    explicit PanelStandIn(const QString& name, QWidget* parent = nullptr);
    ~PanelStandIn() override;

    void set_name_lookup(NameLookup lookup) { _names = std::move(lookup); }
    // Calls whose arguments differ from panel to panel; all are accepted and ignored.
    template <typename... Args>
    void open(const Args&...) {}
    template <typename... Args>
    void refresh(const Args&...) {}
    template <typename... Args>
    void set_selected(const Args&...) {}
    template <typename... Args>
    void show_tab(const Args&...) {}
    void clear() {}
    void set_suppressed(bool) {}
    void set_country_map(const CountryMap*) {}
    void set_palette(const QImage&) {}
    void set_hovered_country(int) {}
    void set_selected_country(int) {}
    void set_view_center(double, double) {}
    void set_provinces(const ProvinceData*) {}
    void focus_search() {}
    bool is_placing() const { return false; }
    QString placing_type() const { return {}; }
    void begin_placing(const QString&) {}
    bool is_aiming() const { return false; }
    void set_target(int) {}
    void cancel() {}
    void start_once() {}
    void set_check(std::function<bool(const QString&)> check) { _check = std::move(check); }

Q_SIGNALS:
    void visibility_changed();
    void country_requested(const QString& code);
    void node_requested(int node);
    void edit_budget_requested();
    void play_as_requested();
    void diplomacy_requested();
    void apply_requested(const QString& code, const QJsonObject& taxes, const QJsonObject& budget);
    void sanction_requested(const QString& code, const QString& target, bool active);
    void country_focused(const QString& code);
    void country_confirmed(const QString& code);
    void unit_selected(qint64 unit_id);
    void placing_changed(bool active);
    void aiming_changed(bool active);
    void country_chosen(int country_index);
    void location_clicked(double lat_deg, double lon_deg);
    void report_selected(int node);
    void action_requested(const QString& key);
    void highlight_requested(const QString& key);
    void build_requested();

private:
    NameLookup _names;
    std::function<bool(const QString&)> _check;
};
