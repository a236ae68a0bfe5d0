/*
 * Shows the game state's open offers as a column of cards and sends the player's answers as
 * commands. Each change of the offers list throws the cards away and builds them anew, so the
 * state's list stays the only source of what is shown. An answer disables its card's buttons, and
 * its sequence number is kept until the acknowledgement arrives. Success changes nothing here, as
 * the next list does that, while a refusal or a failed send rebuilds the cards. After each rebuild
 * the column is resized to its content and centred in its parent.
 */
#include "OffersPanel.h"

#include "GameHudBuilders.h"
#include "GameState.h"
#include "Json.h"
#include "Net.h"
#include "PanelLook.h"
#include "UiTheme.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QString text_or_dash(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("–") : text;
}

// An offer can be answered only by its whole, positive id.
qint64 offer_id(const QJsonObject& offer)
{
    // A fraction such as 7.5 cannot equal its integer form and gives 0, as do negative ids and
    // values that are not numbers. 0 means "cannot be answered" and leaves the card's buttons
    // disabled.
    const QJsonValue v = offer.value(QLatin1StringView("id"));
    if (!v.isDouble() || v.toDouble() != double(json::to_integer(v, -1)))
        return 0;
    return std::max<qint64>(0, json::to_integer(v));
}

} // namespace

const QHash<QString, QString>& OffersPanel::KIND_NAMES()
{
    static const QHash<QString, QString> names{
        {QStringLiteral("non_aggression"), QStringLiteral("Nichtangriffspakt")},
        {QStringLiteral("trade_agreement"), QStringLiteral("Handelsabkommen")},
        {QStringLiteral("defense_pact"), QStringLiteral("Verteidigungsbündnis")},
        {QStringLiteral("economic_aid"), QStringLiteral("Wirtschaftshilfe")},
        {QStringLiteral("peace"), QStringLiteral("Friedensangebot")},
        {QStringLiteral("supply"), QStringLiteral("Kaufanfrage: Liefervertrag")},
    };
    return names;
}

const QHash<QString, QString>& OffersPanel::TERM_NAMES()
{
    static const QHash<QString, QString> names{
        {QStringLiteral("white"), QStringLiteral("ohne Bedingungen")},
        {QStringLiteral("reparations"), QStringLiteral("gegen Reparationen")},
        {QStringLiteral("annex"), QStringLiteral("mit Gebietsabtretung")},
        {QStringLiteral("oil"), QStringLiteral("Öl")},
        {QStringLiteral("gas"), QStringLiteral("Gas")},
        {QStringLiteral("coal"), QStringLiteral("Kohle")},
        {QStringLiteral("metals"), QStringLiteral("Metalle")},
        {QStringLiteral("food"), QStringLiteral("Getreide")},
        {QStringLiteral("timber"), QStringLiteral("Holz")},
    };
    return names;
}

// Kinds and terms without a table entry appear as their raw key, and an empty kind as a dash. Kind
// "peace" with term "white" gives "bietet an: Friedensangebot (ohne Bedingungen)".
QString OffersPanel::offer_line(const QJsonObject& offer)
{
    const QString kind = json::str(offer, QLatin1StringView("kind"));
    QString line = QStringLiteral("bietet an: %1").arg(text_or_dash(KIND_NAMES().value(kind, kind)));
    const QString term = json::str(offer, QLatin1StringView("term"));
    if (!term.isEmpty())
        line += QStringLiteral(" (%1)").arg(TERM_NAMES().value(term, term));
    return line;
}

// Explicit arguments win over the shared instances. _net may be taken from _state because _state
// is declared, and so initialised, first. Either may end up null: without a state the column stays
// empty, without a net no answer is sent.
OffersPanel::OffersPanel(const QString& name, QWidget* parent, GameState* state, Net* net)
    : QWidget(parent)
    , _state(state ? state : GameState::instance())
    , _net(net ? net : (_state ? _state->net() : Net::instance()))
{
    setObjectName(name);
    setFixedWidth(WIDTH);
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(SPACING);
    if (_state)
        connect(_state, &GameState::offers_updated, this, [this] { rebuild(); });
    if (_net)
        connect(_net, &Net::command_acknowledged, this,
                [this](qint64 seq, bool ok, const QString&) { _on_ack(seq, ok); });
    // The parent's resizes reach the panel only through this filter; without it the column would
    // not stay centred.
    if (parent)
        parent->installEventFilter(this);
    rebuild();
}

OffersPanel::~OffersPanel() = default;

// Sender names are written into the cards when they are built, so a new lookup needs a rebuild to
// show.
void OffersPanel::set_name_lookup(NameLookup lookup)
{
    _names = std::move(lookup);
    rebuild();
}

// Falls back to the code itself when there is no lookup or it returns nothing. Only an empty code
// gives a dash.
QString OffersPanel::_name(const QString& code) const
{
    if (code.isEmpty())
        return QStringLiteral("–");
    const QString name = _names ? _names(code) : code;
    return name.isEmpty() ? code : name;
}

// Replaces all cards and the lists that run parallel to them. _pending is left alone, because
// acknowledgements for answers already sent can still arrive after a rebuild.
void OffersPanel::rebuild()
{
    for (QWidget* w : _cards) {
        // Deferred: the pressed button's card may be among them.
        w->hide();
        w->deleteLater();
    }
    // The old widgets live on until the event loop deletes them, so the lists must let go of them
    // now. Otherwise the button getters could return buttons of a dead card.
    _cards.clear();
    _accept.clear();
    _decline.clear();
    _card_texts.clear();
    if (_more) {
        _more->hide();
        _more->deleteLater();
        _more = nullptr;
    }

    QList<QJsonObject> offers;
    if (_state)
        for (const QJsonValue& v : _state->offers())
            if (v.isObject())
                offers << v.toObject();
    // Entries that are not objects were dropped above, so they take up no card. Five offers give
    // three cards and the line "+ 2 weitere Angebote".
    for (qsizetype i = 0; i < offers.size() && i < MAX_CARDS; ++i) {
        QWidget* card = _make_card(offers[i]);
        _column->addWidget(card);
        // A layout skips hidden widgets, and _fit() measures the column below, so the card has to
        // be visible before that.
        card->show();
        _cards << card;
    }
    if (offers.size() > MAX_CARDS) {
        _more = GameHudBuilders::_label(14, UiTheme::GOLD);
        _more->setText(QStringLiteral("+ %1 weitere Angebote").arg(offers.size() - MAX_CARDS));
        _more->setAlignment(Qt::AlignCenter);
        _column->addWidget(_more);
        _more->show();
    }
    // The column is only as tall as its cards, so that the globe around them stays free.
    setVisible(!offers.isEmpty());
    _fit();
}

// Width is fixed, so only the height follows the content. Runs after a rebuild and again on every
// layout request.
void OffersPanel::_fit()
{
    resize(WIDTH, PanelLook::height_for_width(this));
    _place();
}

// Adds the buttons and the card text to the parallel lists, while the caller adds the card itself
// to _cards. Index n therefore means the same offer in all of them.
QWidget* OffersPanel::_make_card(const QJsonObject& offer)
{
    auto* card = new QFrame;
    UiTheme::set_box(card, UiTheme::panel_style(UiTheme::GOLD));
    auto* layout = new QVBoxLayout(card);
    layout->setSpacing(6);
    const QString sender = _name(json::str(offer, QLatin1StringView("from")));
    QLabel* from = GameHudBuilders::_label(17, UiTheme::GOLD);
    from->setText(sender);
    layout->addWidget(from);
    const QString line = offer_line(offer);
    QLabel* what = GameHudBuilders::_label(14, UiTheme::LABEL_TEXT);
    what->setWordWrap(true);
    what->setText(line);
    layout->addWidget(what);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    auto* accept = new QPushButton(QStringLiteral("Annehmen"));
    auto* decline = new QPushButton(QStringLiteral("Ablehnen"));
    UiTheme::primary(accept);
    const qint64 id = offer_id(offer);
    for (QPushButton* b : {accept, decline}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setEnabled(id > 0); // a record without a usable id cannot be answered
        buttons->addWidget(b, 1);
    }
    // The id is captured by value, so a click answers the offer this card was built from, whatever
    // the state's list holds by then.
    connect(accept, &QPushButton::clicked, this, [this, accept, decline, id] { _respond({accept, decline}, id, true); });
    connect(decline, &QPushButton::clicked, this, [this, accept, decline, id] { _respond({decline, accept}, id, false); });
    layout->addLayout(buttons);

    _accept << accept;
    _decline << decline;
    _card_texts << QStringLiteral("%1|%2").arg(sender, line);
    return card;
}

// Disabling both buttons before sending prevents a second or contradictory answer while the first
// is on its way.
void OffersPanel::_respond(const QList<QPushButton*>& buttons, qint64 id, bool accept)
{
    // One answer per offer: both buttons wait for the server.
    for (QPushButton* b : buttons)
        b->setEnabled(false);
    if (!_net)
        return;
    const qint64 seq = _net->send_command(QStringLiteral("respond_offer"),
                                          {{QStringLiteral("id"), double(id)}, {QStringLiteral("accept"), accept}});
    // Only a positive sequence number counts as sent and is worth waiting for.
    if (seq > 0)
        _pending.insert(seq);
    else
        rebuild(); // offline: nothing was sent, the card stays answerable
}

// The signal reports the acknowledgements of other commands too. Removing the number from _pending
// both recognises the panel's own answers and makes sure each is handled once.
void OffersPanel::_on_ack(qint64 seq, bool ok)
{
    if (!_pending.remove(seq))
        return;
    // A refusal (the offer lapsed, the step is no longer possible) is on the
    // status line; the cards show the server's list again.
    if (!ok)
        rebuild();
}

// Centres horizontally at a fixed height: in a parent 1000 px wide, the 328 px column starts at x
// = 336.
void OffersPanel::_place()
{
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    move((parent->width() - width()) / 2, TOP);
}

// A layout request means that the content's size needs may have changed, for instance after new
// styling. The base class handles it first, then the panel takes its new height.
bool OffersPanel::event(QEvent* event)
{
    const bool done = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest)
        _fit();
    return done;
}

// Only watches: the result comes from the base class, so the parent still receives its resize
// event.
bool OffersPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        _place();
    return QWidget::eventFilter(watched, event);
}

QString OffersPanel::more_text() const
{
    return _more ? _more->text() : QString();
}

// Cards count from 0 at the top. An index without a card gives null, as it does in
// decline_button().
QPushButton* OffersPanel::accept_button(int card) const
{
    return card >= 0 && card < _accept.size() ? _accept[card] : nullptr;
}

QPushButton* OffersPanel::decline_button(int card) const
{
    return card >= 0 && card < _decline.size() ? _decline[card] : nullptr;
}
