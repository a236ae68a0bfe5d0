/*
 * Builds an index of normalised names and codes from the country map and searches it on each
 * change of the text. The field keeps the keyboard focus; an event filter diverts the arrow, Enter
 * and Escape keys to the hit list. Each row carries its country's map index, which country_chosen
 * reports after the search has closed. _place() sizes and centres the widget whenever the hits,
 * the parent's size or the visibility call for it.
 */
#include "CountrySearch.h"

#include "CountryMap.h"
#include "UiTheme.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Expects lower case, since only lower-case letters are listed; other characters pass unchanged.
// "ß" is missing because it becomes two letters, which normalise() handles.
QChar fold(QChar c)
{
    switch (c.unicode()) {
    case u'ä': case u'á': case u'à': case u'â': case u'ã': case u'å': return u'a';
    case u'ö': case u'ó': case u'ô': case u'õ': case u'ø': return u'o';
    case u'ü': case u'ú': return u'u';
    case u'é': case u'è': case u'ê': case u'ë': return u'e';
    case u'í': case u'ï': return u'i';
    case u'ç': return u'c';
    case u'ñ': return u'n';
    case u'-': return u' ';
    default: return c;
    }
}

} // namespace

CountrySearch::CountrySearch(const QString& name, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(name);
    UiTheme::set_box(this, UiTheme::glass());
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    _field = new QLineEdit;
    _field->setObjectName(QStringLiteral("SearchField"));
    _field->setPlaceholderText(QStringLiteral("Land suchen …  (Strg+F)"));
    _field->setClearButtonEnabled(true);
    // The filter sees key presses before the field does, so it can take the ones meant for the
    // list.
    _field->installEventFilter(this);
    layout->addWidget(_field);
    _list = new QListWidget;
    _list->setObjectName(QStringLiteral("SearchHits"));
    // Typing stays in the field: the list never takes the focus.
    _list->setFocusPolicy(Qt::NoFocus);
    // No scroll bars are needed vertically: the list is made as high as its hits.
    _list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->setTextElideMode(Qt::ElideMiddle);
    _list->hide();
    layout->addWidget(_list);
    connect(_field, &QLineEdit::textChanged, this, [this](const QString& text) { _on_text_changed(text); });
    connect(_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { _choose_row(_list->row(item)); });
    setMinimumWidth(int(WIDTH));
    if (parent)
        parent->installEventFilter(this);
    hide();
}

CountrySearch::~CountrySearch() = default;

QString CountrySearch::normalise(const QString& text)
{
    const QString lower = text.trimmed().toLower();
    QString out;
    out.reserve(lower.size() + 2);
    for (QChar c : lower) {
        // With the dot dropped, "St. Lucia" and "st lucia" compare equal.
        if (c == u'ß')
            out += QStringLiteral("ss");
        else if (c != u'.')
            out += fold(c);
    }
    return out;
}

void CountrySearch::set_country_map(const CountryMap* map)
{
    // Emptied before the null check, so no entries of an earlier map remain.
    _entries.clear();
    if (!map)
        return;
    static const char* KEYS[] = {"name_de", "name", "name_long", "code", "iso3"};
    // Index 0 is left out of the search.
    for (int i = 1; i < map->size(); ++i) {
        const QJsonObject& record = map->get_country(i);
        if (record.isEmpty())
            continue;
        Entry e;
        e.index = i;
        // The display name is for showing and sorting; matching uses the haystack alone, so a
        // country is also found by names the row does not show.
        e.name = map->display_name(i);
        e.code = record.value(QStringLiteral("code")).toString();
        for (const char* key : KEYS) {
            const QJsonValue v = record.value(QLatin1String(key));
            // Fields that are absent or not text add nothing to the haystack.
            if (v.isString())
                e.haystack << normalise(v.toString());
        }
        _entries.push_back(std::move(e));
    }
}

QList<int> CountrySearch::find(const QString& text) const
{
    // The query passes through the same folding as the index; otherwise "Österreich" would not
    // match its own entry.
    const QString query = normalise(text);
    if (query.isEmpty())
        return {};
    std::vector<const Entry*> prefix, contained;
    for (const Entry& e : _entries) {
        bool starts = false, contains = false;
        for (const QString& h : e.haystack) {
            // One string that begins with the query is enough for the first group. "guinea" puts
            // Guinea-Bissau there, while Papua-Neuguinea only contains it.
            if (h.startsWith(query)) {
                starts = true;
                break;
            }
            contains = contains || h.contains(query);
        }
        if (starts)
            prefix.push_back(&e);
        else if (contains)
            contained.push_back(&e);
    }
    const auto by_name = [](const Entry* a, const Entry* b) { return a->name < b->name; };
    std::stable_sort(prefix.begin(), prefix.end(), by_name);
    std::stable_sort(contained.begin(), contained.end(), by_name);
    QList<int> out;
    // The limit cuts the second group first: 7 hits that begin with the query and 6 that contain
    // it give 7 + 3.
    for (const auto* group : {&prefix, &contained})
        for (const Entry* e : *group) {
            if (out.size() >= MAX_RESULTS)
                return out;
            out << e->index;
        }
    return out;
}

void CountrySearch::_on_text_changed(const QString& text)
{
    _list->clear();
    const QList<int> hits = find(text);
    for (int index : hits) {
        // The lookup always succeeds, as find() takes its indices from _entries, so the iterator
        // can be used unchecked.
        const auto it = std::find_if(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.index == index; });
        auto* item = new QListWidgetItem(QStringLiteral("%1   %2").arg(it->name, it->code));
        item->setData(Qt::UserRole, index);
        _list->addItem(item);
    }
    _list->setVisible(!hits.isEmpty());
    // The search grows to both sides for long names, up to a limit (then they are cut in the middle).
    int widest = 0;
    for (int i = 0; i < _list->count(); ++i)
        widest = std::max(widest, _list->fontMetrics().horizontalAdvance(_list->item(i)->text()));
    // The 48 px leave room around the text: 400 px of text ask for 448, 200 stay at 360, and 700
    // are held to 640.
    _wanted_width = std::clamp(widest + 48, int(WIDTH), MAX_WIDTH);
    if (!hits.isEmpty()) {
        // Preselecting the first hit lets Enter choose it at once. The row height below also needs
        // an existing row, hence the check for hits.
        _list->setCurrentRow(0);
        _list->setFixedHeight(int(hits.size()) * _list->sizeHintForRow(0) + 2 * _list->frameWidth() + 4);
    }
    _place();
}

void CountrySearch::_move_selection(int step)
{
    const int count = _list->count();
    if (count == 0)
        return;
    const int current = _list->currentRow();
    // The selection stops at both ends instead of wrapping; with no current row it starts at the
    // first.
    const int next = current < 0 ? 0 : std::clamp(current + step, 0, count - 1);
    _list->setCurrentRow(next);
    _list->scrollToItem(_list->item(next));
}

void CountrySearch::_choose_row(int row)
{
    QListWidgetItem* item = _list->item(row);
    // With no hits the current row is -1 and has no item, so Enter does nothing.
    if (!item)
        return;
    // Read before closing, because close_search() clears the list and with it deletes this item.
    const int index = item->data(Qt::UserRole).toInt();
    close_search();
    emit country_chosen(index);
}

void CountrySearch::focus_search()
{
    show();
    raise();
    _place();
    _field->setFocus(Qt::ShortcutFocusReason);
    _field->selectAll();
}

void CountrySearch::close_search()
{
    hide();
    // Clearing a non-empty field runs _on_text_changed(), which also resets the wanted width. The
    // explicit calls on the list below cover a field that was already empty.
    _field->clear();
    _list->clear();
    _list->hide();
    _field->clearFocus();
}

bool CountrySearch::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true consumes the key, so the field does not act on it as well; other keys fall
    // through to it.
    if (watched == _field && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Down: _move_selection(1); return true;
        case Qt::Key_Up: _move_selection(-1); return true;
        case Qt::Key_Escape: close_search(); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            _choose_row(_list->currentRow());
            return true;
        default: break;
        }
    }
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        _place();
    return QWidget::eventFilter(watched, event);
}

void CountrySearch::_place()
{
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    // In a parent 500 px wide a wish for 640 becomes 484, leaving 8 px on each side. Below 376 px
    // the width stays at 360.
    const int w = std::min(std::max(_wanted_width, sizeHint().width()), std::max(int(WIDTH), parent->width() - 16));
    // The list may just have been shown, hidden or resized; the layout is brought up to date
    // before the height is taken from it.
    layout()->activate();
    resize(w, sizeHint().height());
    move((parent->width() - w) / 2, TOP);
}

QStringList CountrySearch::lines() const
{
    QStringList out;
    for (int i = 0; i < _list->count(); ++i)
        out << _list->item(i)->text();
    return out;
}

int CountrySearch::selected_row() const
{
    return _list->currentRow();
}

bool CountrySearch::list_visible() const
{
    // isHidden() asks only about the list itself; isVisible() would also be false while the search
    // or its window is not shown.
    return !_list->isHidden();
}
