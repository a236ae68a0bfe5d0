/*
 * Shows the relations between an acting and a target country and turns button presses into
 * commands. Opening the window or a change in the game state asks the server for a preview; the
 * answer is kept and the sections are rebuilt from it, while existing treaties and memberships
 * come from the game state. The forecasts of acceptance and votes are the server's, merely put
 * into words here. A press sends a command, and its result line triggers the next preview, which
 * brings the rows up to date. Answers for another pair of countries are dropped.
 */
#include "DiplomacyPanel.h"

#include "Fmt.h"
#include "GameState.h"
#include "Net.h"
#include "PanelLook.h"
#include "UiTheme.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>
#include <cmath>

namespace {

const QColor GREEN = QColor::fromRgbF(0.45f, 0.85f, 0.55f);
const QColor RED = QColor::fromRgbF(1.0f, 0.5f, 0.4f);
const QColor LIGHT_YELLOW = QColor::fromRgbF(1.0f, 0.95f, 0.6f);
constexpr int MAX_VOTE_LINES = 15;

// Gives an empty string for a missing key as well as for a value of another type, so callers test
// isEmpty() and need no separate check that the key exists.
QString text_of(const QJsonObject& record, const QString& key)
{
    const QJsonValue v = record.value(key);
    return v.isString() ? v.toString() : QString();
}

// Anything that is not a finite number counts as 0. Callers therefore cannot tell a missing score
// from a real zero.
double number(const QJsonObject& record, const QString& key)
{
    const QJsonValue v = record.value(key);
    return v.isDouble() && std::isfinite(v.toDouble()) ? v.toDouble() : 0.0;
}

// "+12", "-3", "+0": rounded, always signed.
QString signed_whole(double value)
{
    // Rounding comes before the sign is chosen, so -0.4 becomes 0 and reads "+0", never "-0".
    // Halves go away from zero: 2.5 gives "+3" and -2.5 gives "-3".
    const long v = std::lround(value);
    return (v >= 0 ? QStringLiteral("+") : QString()) + QString::number(v);
}

// Differs from signed_whole at zero alone: a neutral opinion reads "0" without a sign.
QString opinion(double value)
{
    const long v = std::lround(value);
    return (v > 0 ? QStringLiteral("+") : QString()) + QString::number(v);
}

// Empties a section but rescues one widget that must outlive the rows. If `keep` sits anywhere
// inside a row, it is hidden and handed to `keeper` before that row is scheduled for deletion,
// because a widget takes its children with it when it is destroyed.
void clear_box(QVBoxLayout* box, QWidget* keep, QWidget* keeper)
{
    // takeAt() hands over the layout item, and deleting that item does not delete its widget;
    // hence the two separate deletions.
    while (QLayoutItem* item = box->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            if (keep && w->isAncestorOf(keep)) {
                keep->hide();
                keep->setParent(keeper);
            }
            // Deferred: the pressed button itself may be among them.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

} // namespace

const QMap<QString, QString>& DiplomacyPanel::KIND_NAMES()
{
    static const QMap<QString, QString> names{
        {QStringLiteral("non_aggression"), QStringLiteral("Nichtangriffspakt")},
        {QStringLiteral("trade_agreement"), QStringLiteral("Handelsabkommen")},
        {QStringLiteral("defense_pact"), QStringLiteral("Verteidigungsbündnis")},
        {QStringLiteral("economic_aid"), QStringLiteral("Wirtschaftshilfe")},
    };
    return names;
}

const QMap<QString, QString>& DiplomacyPanel::KIND_HINTS()
{
    static const QMap<QString, QString> hints{
        {QStringLiteral("non_aggression"),
         QStringLiteral("Verbessert die Beziehungen. Das Angriffsverbot wird mit dem Kriegssystem (M11) durchgesetzt.")},
        {QStringLiteral("trade_agreement"),
         QStringLiteral("Steigert über ~3 Jahre die Produktivität beider Länder (kleinere Volkswirtschaften gewinnen "
                        "mehr). Sanktionen zwischen den Partnern sind verboten.")},
        {QStringLiteral("defense_pact"),
         QStringLiteral("Starker Beziehungsbonus. Die Beistandspflicht wird mit dem Kriegssystem (M11) durchgesetzt.")},
        {QStringLiteral("economic_aid"),
         QStringLiteral("Ihr zahlt jährlich den gewählten Anteil eures BIP an den Staatshaushalt des Ziellands.")},
    };
    return hints;
}

const QMap<QString, QString>& DiplomacyPanel::PEACE_NAMES()
{
    static const QMap<QString, QString> names{
        {QStringLiteral("white"), QStringLiteral("Frieden ohne Bedingungen")},
        {QStringLiteral("reparations"), QStringLiteral("Reparationen (1 % des BIP, 10 Jahre)")},
        {QStringLiteral("annex"), QStringLiteral("Besetzte Provinzen behalten")},
    };
    return names;
}

const QMap<QString, QString>& DiplomacyPanel::VOTE_NAMES()
{
    static const QMap<QString, QString> names{
        {QStringLiteral("yes"), QStringLiteral("Ja")},
        {QStringLiteral("no"), QStringLiteral("Nein")},
        {QStringLiteral("abstain"), QStringLiteral("Enthaltung")},
        {QStringLiteral("veto"), QStringLiteral("Veto")},
    };
    return names;
}

// An explicitly given net wins, then the one of the game state, then the global instance. The
// initializer of _net reads _state, so _state has to stay declared before _net in the class.
DiplomacyPanel::DiplomacyPanel(const QString& name, QWidget* parent, GameState* state, Net* net)
    : GovernmentWindow(name, 460, parent)
    , _state(state ? state : GameState::instance())
    , _net(net ? net : (_state ? _state->net() : Net::instance()))
{
    _opinion = new QLabel(LOADING);
    _opinion->setWordWrap(true);
    PanelLook::text(_opinion, PanelLook::LIGHT, 13);
    body()->addWidget(_opinion);

    // One spin box serves for the whole life of the window, so the chosen amount survives the
    // rebuilds. It belongs to the panel and stays hidden until _build_treaties puts it into the
    // aid row. The start value is set before the signal is connected and so asks for no preview.
    _aid = new QDoubleSpinBox(this);
    _aid->setRange(0.01, 2.0);
    _aid->setSingleStep(0.01);
    _aid->setDecimals(2);
    _aid->setValue(0.1);
    _aid->setSuffix(QStringLiteral(" % BIP/Jahr"));
    _aid->hide();
    connect(_aid, &QDoubleSpinBox::valueChanged, this, [this] { request_preview(); });

    // The heading goes straight into the body and the rows into a holder of their own. Clearing
    // the returned box thus removes the rows and leaves the heading in place.
    auto section = [this](const QString& caption) {
        body()->addWidget(UiTheme::section(caption));
        auto* holder = new QWidget;
        auto* box = new QVBoxLayout(holder);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(4);
        body()->addWidget(holder);
        return box;
    };
    _treaties = section(QStringLiteral("Vertrag vorschlagen"));
    _existing = section(QStringLiteral("Bestehende Verträge"));
    _sanctions = section(QStringLiteral("Sanktionen und Vereinte Nationen"));
    _war = section(QStringLiteral("Krieg und Frieden"));
    _orgs = section(QStringLiteral("Organisationen (eigenes Land)"));

    _result = new QLabel;
    _result->setWordWrap(true);
    PanelLook::text(_result, LIGHT_YELLOW, 13);
    body()->addWidget(_result);
    body()->addStretch(1);

    auto* refresh = new QPushButton(QStringLiteral("Aktualisieren"));
    auto* close = new QPushButton(QString::fromUtf8(UiTheme::CLOSE_TEXT));
    for (QPushButton* b : {refresh, close}) {
        b->setFocusPolicy(Qt::NoFocus);
        footer()->addWidget(b);
    }
    footer()->addStretch(1);
    connect(refresh, &QPushButton::clicked, this, [this] { request_preview(); });
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    _finish(QStringLiteral("heart-handshake"));

    if (_state) {
        connect(_state, &GameState::diplo_preview_received, this, [this](const QJsonObject& p) { _on_preview(p); });
        connect(_state, &GameState::diplo_result_received, this, [this](const QJsonObject& r) { _on_result(r); });
        // Updates are ignored while the window is hidden, since open() asks for a fresh preview
        // anyway.
        connect(_state, &GameState::diplomacy_updated, this, [this] {
            if (isVisible())
                request_preview();
        });
        // The war count is watched while hidden too, so that a later change is seen as one.
        _wars_seen = int(_state->war().value(QStringLiteral("wars")).toArray().size());
        connect(_state, &GameState::war_updated, this, [this] {
            const int wars = int(_state->war().value(QStringLiteral("wars")).toArray().size());
            // The signal can also come when the number of wars has not changed. Comparing the
            // counts, say 2 before and 2 now, avoids a request and a rebuild of all rows in that
            // case.
            const bool changed = wars != _wars_seen;
            _wars_seen = wars;
            if (changed && isVisible())
                request_preview();
        });
    }
}

DiplomacyPanel::~DiplomacyPanel() = default;

// Texts already on display keep their old names; the lookup is used from the next open() or
// rebuild on.
void DiplomacyPanel::set_name_lookup(NameLookup lookup)
{
    _names = std::move(lookup);
}

// Falls back to the bare code when no lookup is set or when the lookup gives an empty name, so a
// label is not left without a country.
QString DiplomacyPanel::_name(const QString& code) const
{
    if (!_names)
        return code;
    const QString name = _names(code);
    return name.isEmpty() ? code : name;
}

// Starts afresh even when the pair is the same: the last result, the old preview and a
// half-confirmed declaration of war are dropped.
void DiplomacyPanel::open(const QString& actor, const QString& target)
{
    _actor = actor;
    _target = target;
    _preview = {};
    _war_armed = false;
    _result->clear();
    // The old rows have to go before the new preview arrives. Their buttons read _actor and
    // _target at the moment of the press, so a row left from the former pair would act on the new
    // one.
    for (QVBoxLayout* box : {_treaties, _existing, _sanctions, _war, _orgs})
        clear_box(box, _aid, this);
    _title->setText(QStringLiteral("Diplomatie – %1 → %2").arg(_name(actor), _name(target)));
    _opinion->setText(LOADING);
    show();
    request_preview();
}

bool DiplomacyPanel::is_open_for(const QString& actor, const QString& target) const
{
    return isVisible() && actor == _actor && target == _target;
}

// Does nothing before the first open(). The aid amount goes along because the server judges the
// aid treaty by it, which is why a change of the spin box also leads here.
void DiplomacyPanel::request_preview()
{
    if (_actor.isEmpty() || _target.isEmpty())
        return;
    _send(QStringLiteral("diplo_preview"), {{QStringLiteral("target"), _target},
                                            {QStringLiteral("aid_pct_gdp"), _aid->value()}});
}

// Adds the acting country to the arguments, so callers leave it out. Without a net the command is
// dropped silently. The sequence number is not kept: outcomes come back through the signals of the
// game state.
void DiplomacyPanel::_send(const QString& command, QJsonObject args)
{
    if (!_net)
        return;
    args.insert(QStringLiteral("country"), _actor);
    _net->send_command(command, args);
}

QString DiplomacyPanel::opinion_text() const
{
    return _opinion->text();
}

QString DiplomacyPanel::result_text() const
{
    return _result->text();
}

// --- Preview and results -------------------------------------------------------

void DiplomacyPanel::_on_preview(const QJsonObject& preview)
{
    // An answer may arrive after the window has moved on to another pair, so both codes must
    // match. The test for an empty actor also rejects a record without codes, which would
    // otherwise match a panel that was never opened.
    if (text_of(preview, QStringLiteral("country")) != _actor || text_of(preview, QStringLiteral("target")) != _target
        || _actor.isEmpty())
        return;
    _preview = preview;
    const QJsonArray pair = preview.value(QStringLiteral("opinion")).toArray();
    // The pair holds the actor's opinion of the target first and the reverse second. With [12.4,
    // -3] the line shows "+12" and then "-3"; a missing entry counts as 0.
    const double mine = pair.size() > 0 && pair.at(0).isDouble() ? pair.at(0).toDouble() : 0.0;
    const double theirs = pair.size() > 1 && pair.at(1).isDouble() ? pair.at(1).toDouble() : 0.0;
    const QString a = _name(_actor);
    const QString t = _name(_target);
    _opinion->setText(QStringLiteral("Meinung von %1 über %2: %3   ·   %4 über %5: %6\nSkala −100 (feindlich) … +100 "
                                     "(eng verbündet). Maus über eine Einschätzung zeigt ihre Faktoren.")
                          .arg(a, t, opinion(mine), t, a, opinion(theirs)));
    _rebuild();
}

void DiplomacyPanel::_on_result(const QJsonObject& result)
{
    if (!isVisible())
        return;
    // The line stays through the rebuild that the following preview causes, since _rebuild leaves
    // _result alone; the next result or open() replaces it.
    QString line = QStringLiteral("» ") + text_of(result, QStringLiteral("text"));
    const QJsonValue vote = result.value(QStringLiteral("vote"));
    if (vote.isObject())
        line += QStringLiteral("  (%1)").arg(vote_summary(vote.toObject()));
    _result->setText(line);
    request_preview();
}

void DiplomacyPanel::_rebuild()
{
    // Everything is cleared before anything is built. Clearing the treaties moves the aid spin box
    // back to the panel, and _build_treaties then puts it into its new row. Whether a declaration
    // of war is armed is not touched, so a refresh between the two presses keeps the confirmation.
    for (QVBoxLayout* box : {_treaties, _existing, _sanctions, _war, _orgs})
        clear_box(box, _aid, this);
    _build_treaties();
    _build_existing();
    _build_sanctions();
    _build_war();
    _build_orgs();
    _place();
}

// --- Rows -------------------------------------------------------------------------

QPushButton* DiplomacyPanel::_row(QVBoxLayout* box, QLabel* text, const QString& caption)
{
    // The row takes over the label and the button through its layout, and clear_box removes them
    // together. The button comes back unconnected: the caller adds the action, or disables it when
    // the action is blocked.
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    text->setWordWrap(true);
    text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    layout->addWidget(text, 1);
    auto* button = new QPushButton(caption);
    button->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(button, 0, Qt::AlignTop);
    box->addWidget(row);
    return button;
}

QLabel* DiplomacyPanel::_note(QVBoxLayout* box, const QString& text)
{
    auto* label = new QLabel(QStringLiteral("   ") + text);
    label->setWordWrap(true);
    PanelLook::text(label, PanelLook::GREY, 12);
    box->addWidget(label);
    return label;
}

// A blocked vote shows the server's reason and never gets its action connected. Otherwise the
// forecast is information and no barrier: the button works even when the vote is expected to fail.
// The tooltip lists the single votes.
void DiplomacyPanel::_vote_row(QVBoxLayout* box, const QString& caption, const QJsonObject& vote,
                               std::function<void()> action)
{
    const QString blocked = text_of(vote, QStringLiteral("blocked"));
    auto* text = new QLabel;
    QPushButton* button = _row(box, text, QStringLiteral("Abstimmen"));
    if (!blocked.isEmpty()) {
        text->setText(QStringLiteral("%1 – nicht möglich: %2").arg(caption, blocked));
        PanelLook::text(text, PanelLook::GREY);
        button->setEnabled(false);
        return;
    }
    const bool passed = vote.value(QStringLiteral("passed")).toBool(false);
    text->setText(QStringLiteral("%1\n   %2 (%3)")
                      .arg(caption, passed ? QStringLiteral("✓ Mehrheit erwartet")
                                           : QStringLiteral("✗ scheitert voraussichtlich"),
                           vote_summary(vote)));
    text->setToolTip(vote_details(vote));
    connect(button, &QPushButton::clicked, this, std::move(action));
}

void DiplomacyPanel::_build_treaties()
{
    const QJsonObject all = _preview.value(QStringLiteral("treaties")).toObject();
    for (const QString& kind : KIND_ORDER) {
        const QJsonObject eval = all.value(kind).toObject();
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* name = new QLabel(KIND_NAMES().value(kind));
        name->setToolTip(KIND_HINTS().value(kind));
        name->setMinimumWidth(150);
        auto* status = new QLabel;
        layout->addWidget(name);
        layout->addWidget(status, 1);
        // The spin box is placed before the check for a block, so the amount can still be changed
        // in a blocked aid row, and each change asks the server again.
        if (kind == QLatin1String("economic_aid")) {
            _aid->setParent(row);
            _aid->show();
            layout->addWidget(_aid);
        }
        auto* propose = new QPushButton(QStringLiteral("Vorschlagen"));
        propose->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(propose);
        _treaties->addWidget(row);
        const QString blocked = text_of(eval, QStringLiteral("blocked"));
        if (!blocked.isEmpty()) {
            status->setText(QStringLiteral("nicht möglich"));
            PanelLook::text(status, PanelLook::GREY);
            status->setToolTip(blocked);
            propose->setEnabled(false);
            _note(_treaties, blocked);
            continue;
        }
        const bool accepted = eval.value(QStringLiteral("accepted")).toBool(false);
        status->setText(accepted ? QStringLiteral("✓ Zustimmung erwartet") : QStringLiteral("✗ Ablehnung erwartet"));
        PanelLook::text(status, accepted ? GREEN : RED);
        status->setToolTip(factor_text(eval));
        // The kind is copied into the action, but target and amount are read at the press, so the
        // proposal carries the value then in the spin box. The amount is sent for the other kinds
        // as well.
        connect(propose, &QPushButton::clicked, this, [this, kind] {
            _send(QStringLiteral("propose_treaty"), {{QStringLiteral("target"), _target},
                                                     {QStringLiteral("kind"), kind},
                                                     {QStringLiteral("aid_pct_gdp"), _aid->value()}});
        });
    }
}

void DiplomacyPanel::_build_existing()
{
    // This list comes from the game state and not from the preview. Without a game state it is
    // empty and reads "keine".
    const QList<QJsonObject> treaties = _state ? _state->treaties_of(_actor, _target) : QList<QJsonObject>();
    if (treaties.isEmpty()) {
        auto* none = new QLabel(QStringLiteral("keine"));
        PanelLook::text(none, PanelLook::GREY);
        _existing->addWidget(none);
        return;
    }
    for (const QJsonObject& treaty : treaties) {
        QPushButton* cancel = _row(_existing, new QLabel(treaty_text(treaty)), QStringLiteral("Kündigen"));
        cancel->setToolTip(QStringLiteral("Der Partner und seine Verbündeten nehmen eine Kündigung übel."));
        // The id is copied out now because the treaty record belongs to a list that is gone by the
        // time the button is pressed.
        const qint64 id = qint64(number(treaty, QStringLiteral("id")));
        connect(cancel, &QPushButton::clicked, this,
                [this, id] { _send(QStringLiteral("cancel_treaty"), {{QStringLiteral("treaty_id"), id}}); });
    }
}

bool DiplomacyPanel::_sanctioning() const
{
    return _preview.value(QStringLiteral("sanctioning")).toBool(false);
}

void DiplomacyPanel::_build_sanctions()
{
    // The value is fixed for all rows of this build, so a button sends the opposite of what its
    // caption was based on. With active sanctions it reads "Aufheben" and sends active = false.
    const bool sanctioning = _sanctioning();
    const QString note = text_of(_preview, QStringLiteral("sanction_note"));
    QPushButton* own = _row(_sanctions,
                            new QLabel(QStringLiteral("Eigene Sanktionen: %1")
                                           .arg(sanctioning ? QStringLiteral("aktiv") : QStringLiteral("keine"))),
                            sanctioning ? QStringLiteral("Aufheben") : QStringLiteral("Verhängen"));
    // The note blocks imposing sanctions but not lifting them: with sanctions already active the
    // button stays usable whatever the note says.
    if (!sanctioning && !note.isEmpty()) {
        own->setEnabled(false);
        own->setToolTip(note);
        _note(_sanctions, note);
    } else {
        own->setToolTip(QStringLiteral("Sperrt den Rohstoffhandel (40 % fließen über Umwege ab). Das Ziel nimmt es übel."));
        connect(own, &QPushButton::clicked, this, [this, sanctioning] {
            _send(QStringLiteral("set_sanction"),
                  {{QStringLiteral("target"), _target}, {QStringLiteral("active"), !sanctioning}});
        });
    }

    // The row for the organisation appears when the preview carries a record for it and is left
    // out otherwise.
    const QJsonValue eu = _preview.value(QStringLiteral("org_sanction"));
    if (eu.isObject())
        _vote_row(_sanctions,
                  QStringLiteral("EU-Sanktionen %1 (einstimmig)")
                      .arg(sanctioning ? QStringLiteral("aufheben") : QStringLiteral("beantragen")),
                  eu.toObject(), [this, sanctioning] {
                      _send(QStringLiteral("org_sanction"), {{QStringLiteral("org"), QStringLiteral("EU")},
                                                             {QStringLiteral("target"), _target},
                                                             {QStringLiteral("active"), !sanctioning}});
                  });

    const QJsonObject un = _preview.value(QStringLiteral("un_resolution")).toObject();
    // The direction of the resolution follows the action the server evaluated, not the actor's own
    // sanctions. Just the ending is compared, so a prefix before "lift_sanctions" does no harm;
    // another or a missing action means imposing them.
    const bool lift = text_of(un, QStringLiteral("action")).endsWith(QLatin1String("lift_sanctions"));
    const QString kind = lift ? QStringLiteral("lift_sanctions") : QStringLiteral("sanctions");
    _vote_row(_sanctions,
              lift ? QStringLiteral("UN-Sicherheitsrat: Sanktionen aufheben")
                   : QStringLiteral("UN-Sicherheitsrat: Sanktionen für alle UN-Mitglieder"),
              un, [this, kind] {
                  _send(QStringLiteral("un_resolution"),
                        {{QStringLiteral("target"), _target}, {QStringLiteral("kind"), kind}});
              });
}

// Has two forms. At war it lists the peace terms the server evaluated and ends there; at peace it
// offers the declaration of war, which needs two presses.
void DiplomacyPanel::_build_war()
{
    const QJsonObject war = _preview.value(QStringLiteral("war")).toObject();
    if (war.value(QStringLiteral("at_war")).toBool(false)) {
        const qint64 war_id = qint64(number(war, QStringLiteral("war_id")));
        for (const QJsonValue& v : war.value(QStringLiteral("peace")).toArray()) {
            const QJsonObject entry = v.toObject();
            const QString term = text_of(entry, QStringLiteral("term"));
            // A term without a German name is shown by its code, and the code itself is what gets
            // sent.
            const QString term_name = PEACE_NAMES().value(term, term);
            const QString blocked = text_of(entry, QStringLiteral("blocked"));
            auto* text = new QLabel;
            QPushButton* offer = _row(_war, text, QStringLiteral("Anbieten"));
            if (!blocked.isEmpty()) {
                text->setText(QStringLiteral("%1 – nicht möglich: %2").arg(term_name, blocked));
                offer->setEnabled(false);
                continue;
            }
            text->setText(QStringLiteral("%1  %2").arg(term_name, entry.value(QStringLiteral("accepted")).toBool(false)
                                                                       ? QStringLiteral("✓ Zustimmung erwartet")
                                                                       : QStringLiteral("✗ Ablehnung erwartet")));
            // Score and threshold are rounded for display, while the forecast beside them is the
            // server's own flag. A score of 19.6 against 20 reads "+20" and "+20" and may still be
            // marked as a refusal.
            text->setToolTip(QStringLiteral("Kriegslage %1 · nötig %2")
                                 .arg(signed_whole(number(entry, QStringLiteral("score"))),
                                      signed_whole(number(entry, QStringLiteral("threshold")))));
            connect(offer, &QPushButton::clicked, this, [this, war_id, term] {
                _send(QStringLiteral("propose_peace"),
                      {{QStringLiteral("war_id"), war_id}, {QStringLiteral("term"), term}});
            });
        }
        return;
    }
    const QString blocked = text_of(war, QStringLiteral("blocked"));
    auto* text = new QLabel;
    QPushButton* declare =
        _row(_war, text, _war_armed ? QStringLiteral("Wirklich erklären!") : QStringLiteral("Krieg erklären"));
    if (!blocked.isEmpty()) {
        text->setText(QStringLiteral("Kriegserklärung nicht möglich: %1").arg(blocked));
        declare->setEnabled(false);
        return;
    }
    QStringList joiners;
    for (const QJsonValue& v : war.value(QStringLiteral("joiners")).toArray())
        if (v.isString())
            joiners << v.toString();
    QString stand_by = QStringLiteral("keiner");
    if (!joiners.isEmpty()) {
        QStringList names;
        // At most five names are written out. With seven joiners the text shows the first five and
        // then "und 2 weitere"; with exactly five nothing is added.
        for (int i = 0; i < std::min<int>(5, int(joiners.size())); ++i)
            names << _name(joiners[i]);
        stand_by = names.join(QStringLiteral(", "));
        if (joiners.size() > 5)
            stand_by += QStringLiteral(" und %1 weitere").arg(joiners.size() - 5);
    }
    text->setText(QStringLiteral("Frieden. Beistand für das Ziel: %1").arg(stand_by));
    text->setToolTip(QStringLiteral("Die Weltmeinung verschlechtert sich, der Handel mit den Gegnern wird gesperrt."));
    if (_war_armed)
        PanelLook::text(text, RED);
    connect(declare, &QPushButton::clicked, this, [this] {
        // The first press sends nothing: it arms the declaration and rebuilds this section alone,
        // now with a red text and the caption "Wirklich erklären!". The rebuild removes the very
        // button whose press is being handled, which works because clear_box defers the deletion.
        if (!_war_armed) {
            _war_armed = true;
            clear_box(_war, _aid, this);
            _build_war();
            return;
        }
        _war_armed = false;
        _send(QStringLiteral("declare_war"), {{QStringLiteral("target"), _target}});
    });
}

// An organisation gets a row to leave it when the actor is a member, or a vote on joining when the
// preview has an entry for it. With neither it does not appear. Membership is checked first, so a
// join entry for a member is ignored.
void DiplomacyPanel::_build_orgs()
{
    QMap<QString, QString> names;
    for (const QJsonValue& v : _state ? _state->diplomacy().value(QStringLiteral("orgs")).toArray() : QJsonArray()) {
        const QJsonObject org = v.toObject();
        const QString id = text_of(org, QStringLiteral("id"));
        if (!id.isEmpty())
            names.insert(id, text_of(org, QStringLiteral("name")));
    }
    QSet<QString> member_of;
    if (_state)
        for (const QJsonObject& m : _state->memberships(_actor))
            member_of.insert(text_of(m, QStringLiteral("id")));
    const QJsonObject joins = _preview.value(QStringLiteral("joins")).toObject();
    for (const QString& id : ORG_ORDER) {
        // The id stands in when the organisation is not in the game state or has an empty name
        // there.
        const QString name = names.value(id).isEmpty() ? id : names.value(id);
        if (member_of.contains(id)) {
            auto* text = new QLabel(QStringLiteral("%1: Mitglied").arg(name));
            PanelLook::text(text, GREEN);
            QPushButton* leave = _row(_orgs, text, QStringLiteral("Austreten"));
            leave->setToolTip(QStringLiteral(
                "Die übrigen Mitglieder nehmen den Austritt übel. EU: Verlust des Binnenmarkts (Produktivität)."));
            connect(leave, &QPushButton::clicked, this,
                    [this, id] { _send(QStringLiteral("leave_org"), {{QStringLiteral("org"), id}}); });
        } else if (joins.contains(id)) {
            _vote_row(_orgs, QStringLiteral("%1: Beitritt beantragen").arg(name), joins.value(id).toObject(),
                      [this, id] { _send(QStringLiteral("join_org"), {{QStringLiteral("org"), id}}); });
        }
    }
}

// --- Texts ----------------------------------------------------------------------------

QString DiplomacyPanel::factor_text(const QJsonObject& evaluation)
{
    QStringList lines;
    for (const QJsonValue& v : evaluation.value(QStringLiteral("factors")).toArray()) {
        const QJsonObject f = v.toObject();
        lines << QStringLiteral("%1: %2").arg(text_of(f, QStringLiteral("label")),
                                              signed_whole(number(f, QStringLiteral("value"))));
    }
    // The sum is the server's score and is not added up here, so rounded lines need not match it:
    // two factors of 2.4 read "+2" each, while their score of 4.8 reads "+5".
    lines << QStringLiteral("Summe %1 · nötig %2")
                 .arg(signed_whole(number(evaluation, QStringLiteral("score"))),
                      signed_whole(number(evaluation, QStringLiteral("threshold"))));
    return lines.join(QLatin1Char('\n'));
}

// Yes and no are always named, abstentions and vetoes when there are some. With 9 yes, 2 no, 4
// abstentions and one veto this gives "9 Ja · 2 Nein · 4 Enthaltung · Veto: " and the country's
// name. The veto count decides whether that part appears; the names are picked from the single
// votes.
QString DiplomacyPanel::vote_summary(const QJsonObject& vote) const
{
    QStringList parts{QStringLiteral("%1 Ja").arg(qint64(number(vote, QStringLiteral("yes")))),
                      QStringLiteral("%1 Nein").arg(qint64(number(vote, QStringLiteral("no"))))};
    if (number(vote, QStringLiteral("abstain")) > 0)
        parts << QStringLiteral("%1 Enthaltung").arg(qint64(number(vote, QStringLiteral("abstain"))));
    if (number(vote, QStringLiteral("vetoes")) > 0) {
        QStringList vetoes;
        for (const QJsonValue& v : vote.value(QStringLiteral("votes")).toArray())
            if (text_of(v.toObject(), QStringLiteral("vote")) == QLatin1String("veto"))
                vetoes << _name(text_of(v.toObject(), QStringLiteral("country")));
        parts << QStringLiteral("Veto: ") + vetoes.join(QStringLiteral(", "));
    }
    return parts.join(QStringLiteral(" · "));
}

QString DiplomacyPanel::vote_details(const QJsonObject& vote) const
{
    QStringList lines{QStringLiteral("Regel: ") + text_of(vote, QStringLiteral("required"))};
    const QJsonArray votes = vote.value(QStringLiteral("votes")).toArray();
    // The tooltip would grow too tall with a large membership, so of 40 votes the first 15 are
    // listed below the rule, in the order received and without a hint at the rest.
    for (int i = 0; i < std::min<int>(MAX_VOTE_LINES, int(votes.size())); ++i) {
        const QJsonObject v = votes.at(i).toObject();
        lines << QStringLiteral("%1: %2 (%3)")
                     .arg(_name(text_of(v, QStringLiteral("country"))),
                          VOTE_NAMES().value(text_of(v, QStringLiteral("vote")), QStringLiteral("?")),
                          signed_whole(number(v, QStringLiteral("score"))));
    }
    return lines.join(QLatin1Char('\n'));
}

// Aid is worded here because its direction and amount matter: the first party pays the second.
// Other treaties use their own name, then the German name of the kind, then the kind's code.
QString DiplomacyPanel::treaty_text(const QJsonObject& treaty) const
{
    const QString kind = text_of(treaty, QStringLiteral("kind"));
    QString text;
    if (kind == QLatin1String("economic_aid")) {
        const QJsonArray parties = treaty.value(QStringLiteral("parties")).toArray();
        text = QStringLiteral("Wirtschaftshilfe %1 → %2: %3 des BIP/Jahr")
                   .arg(_name(parties.at(0).toString()), _name(parties.at(1).toString()),
                        Fmt::percent(number(treaty, QStringLiteral("aid_pct_gdp")), 2));
    } else {
        text = text_of(treaty, QStringLiteral("name"));
        if (text.isEmpty())
            text = KIND_NAMES().value(kind, kind);
    }
    const QJsonValue since = treaty.value(QStringLiteral("since_day"));
    // A missing or negative day marks a treaty older than the game. Day 0 is a real day and reads
    // "(seit Tag 0)".
    if (!since.isDouble() || since.toDouble() < 0)
        return text + QStringLiteral(" (vor Spielbeginn)");
    return text + QStringLiteral(" (seit Tag %1)").arg(qint64(since.toDouble()));
}

// --- For tests -------------------------------------------------------------------------

QStringList DiplomacyPanel::section_texts() const
{
    QStringList out;
    for (QVBoxLayout* box : {_treaties, _existing, _sanctions, _war, _orgs})
        for (int i = 0; i < box->count(); ++i)
            if (QWidget* w = box->itemAt(i)->widget()) {
                // A note or "keine" lies in the box as a bare label, while a row keeps its labels
                // as children. Both ways are needed, as findChildren() does not return the widget
                // it is called on.
                if (auto* label = qobject_cast<QLabel*>(w))
                    out << label->text();
                for (QLabel* label : w->findChildren<QLabel*>())
                    out << label->text();
            }
    return out;
}

// Searches the sections in display order and returns the button of the first row with a label
// beginning with the text, or null. Bare notes have no child labels and are passed over. The
// button may be disabled, and the next rebuild deletes it, so callers must not keep the pointer.
QPushButton* DiplomacyPanel::button_near(const QString& text) const
{
    for (QVBoxLayout* box : {_treaties, _existing, _sanctions, _war, _orgs})
        for (int i = 0; i < box->count(); ++i) {
            QWidget* w = box->itemAt(i)->widget();
            if (!w)
                continue;
            for (QLabel* label : w->findChildren<QLabel*>())
                if (label->text().startsWith(text))
                    return w->findChild<QPushButton*>();
        }
    return nullptr;
}
