#pragma once
// How the player's country (the actor) deals with one other country (the
// target). Everything it says about the future is the server's: on opening
// and after every change it asks for a preview ("diplo_preview") and builds
// its five sections from the answer: treaty proposals, existing treaties,
// sanctions and UN votes, war and peace, and the actor's organisations. Each
// action sends its own command; the outcome arrives as "diplo_result".

#include "GovernmentWindow.h"

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class GameState;
class Net;

class DiplomacyPanel : public GovernmentWindow {
    Q_OBJECT
public:
    using NameLookup = std::function<QString(const QString& code)>;

    static inline const QStringList KIND_ORDER{
        QStringLiteral("non_aggression"), QStringLiteral("trade_agreement"), QStringLiteral("defense_pact"),
        QStringLiteral("economic_aid")};
    static const QMap<QString, QString>& KIND_NAMES();
    static const QMap<QString, QString>& KIND_HINTS();
    static inline const QStringList ORG_ORDER{QStringLiteral("UN"), QStringLiteral("NATO"), QStringLiteral("EU"),
                                              QStringLiteral("BRICS")};
    static const QMap<QString, QString>& PEACE_NAMES();
    static const QMap<QString, QString>& VOTE_NAMES();
    static inline const QString LOADING = QStringLiteral("Lade Einschätzung vom Server …");

    // Reads the game state and sends through Net (the process's, unless given).
    explicit DiplomacyPanel(const QString& name, QWidget* parent = nullptr, GameState* state = nullptr,
                            Net* net = nullptr);
    ~DiplomacyPanel() override;

    void set_name_lookup(NameLookup lookup);
    void open(const QString& actor, const QString& target);
    bool is_open_for(const QString& actor, const QString& target) const;
    void request_preview();

    // Pure texts, for the rows and for tests.
    static QString factor_text(const QJsonObject& evaluation);
    QString vote_summary(const QJsonObject& vote) const;
    QString vote_details(const QJsonObject& vote) const;
    QString treaty_text(const QJsonObject& treaty) const;

    // For tests and tools.
    QString opinion_text() const;
    QString result_text() const;
    bool war_armed() const { return _war_armed; }
    QDoubleSpinBox* aid_box() const { return _aid; }
    const QJsonObject& preview() const { return _preview; }
    // The button of a section whose row text starts with `text` (nullptr when none).
    QPushButton* button_near(const QString& text) const;
    // Every text the sections show, top to bottom.
    QStringList section_texts() const;

private:
    void _on_preview(const QJsonObject& preview);
    void _on_result(const QJsonObject& result);
    void _rebuild();
    void _build_treaties();
    void _build_existing();
    void _build_sanctions();
    void _build_war();
    void _build_orgs();
    void _vote_row(QVBoxLayout* box, const QString& caption, const QJsonObject& vote, std::function<void()> action);
    QPushButton* _row(QVBoxLayout* box, QLabel* text, const QString& caption);
    QLabel* _note(QVBoxLayout* box, const QString& text);
    void _send(const QString& command, QJsonObject args);
    QString _name(const QString& code) const;
    bool _sanctioning() const;

    GameState* _state;
    Net* _net;
    NameLookup _names;
    QString _actor;
    QString _target;
    QJsonObject _preview;
    bool _war_armed = false;
    int _wars_seen = 0;
    QLabel* _opinion = nullptr;
    QLabel* _result = nullptr;
    QDoubleSpinBox* _aid = nullptr;
    QVBoxLayout* _treaties = nullptr;
    QVBoxLayout* _existing = nullptr;
    QVBoxLayout* _sanctions = nullptr;
    QVBoxLayout* _war = nullptr;
    QVBoxLayout* _orgs = nullptr;
};
