/*
 * Covers its parent with a dark shade and shows start-up progress, four named steps and rotating
 * tips. Callers report a step and the part of it that is done; set_progress() turns these into one
 * percentage for the bar and restyles the step rows. A frame listener drives the change of tips
 * independently of progress. An event filter on the parent keeps the overlay at the parent's size.
 */
#include "LoadingOverlay.h"

#include "FrameDriver.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

// The position in this list is the step number given to set_progress(); 4, one past the end, means
// that all are done.
const std::array<QString, 4> LoadingOverlay::STEPS{
    QStringLiteral("Spielserver starten"),
    QStringLiteral("Spielstand und Welt laden"),
    QStringLiteral("Weltkarte und Simulation initialisieren"),
    QStringLiteral("Spielumgebung vorbereiten"),
};

const QStringList LoadingOverlay::TIPS{
    QStringLiteral("Forschung kostet Zeit und Geld: Wer früh in Technologien investiert, schaltet neue Einheiten, "
                   "Gebäude und Satelliten frei."),
    QStringLiteral("Aufklärungssatelliten und Agentennetze zeigen dir fremde Truppen, die sonst im Verborgenen bleiben."),
    QStringLiteral("Politisches Kapital wächst mit der Zeit. Gib es für Gesetzesänderungen aus, wenn dein Land "
                   "stabil ist."),
    QStringLiteral("Staatsreserven an Öl, Gas und Nahrung puffern Preisschocks auf dem Weltmarkt ab."),
    QStringLiteral("Ziehe mit gedrückter Maustaste einen Rahmen auf, um mehrere Einheiten auf einmal auszuwählen."),
};

namespace {

const QColor DONE_MARK = QColor::fromRgbF(0.4f, 0.95f, 0.55f);
const QColor ACTIVE = QColor::fromRgbF(0.4f, 0.8f, 1.0f);
const QColor PENDING = QColor::fromRgbF(0.5f, 0.58f, 0.68f);

QString colour_css(const QColor& c) { return QStringLiteral("color: %1;").arg(c.name()); }

} // namespace

// The bar: rounded ends, a glowing light-blue fill and the percentage inside its right end.
class LoadingBar : public QWidget {
public:
    explicit LoadingBar(QWidget* parent) : QWidget(parent) { setFixedHeight(26); }
    void set_value(double percent)
    {
        _value = std::clamp(percent, 0.0, 100.0);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Inset by one pixel so that the outline is not cut off at the widget's edge.
        const QRectF rail = QRectF(rect()).adjusted(1, 1, -1, -1);
        const qreal radius = rail.height() / 2;
        p.setPen(QPen(QColor::fromRgbF(0.3f, 0.55f, 0.8f, 0.5f), 1));
        p.setBrush(QColor::fromRgbF(0.02f, 0.06f, 0.12f, 0.85f));
        p.drawRoundedRect(rail, radius, radius);
        // The fill is at least as wide as it is high, otherwise its rounded ends would not fit. On
        // a rail 500 wide and 24 high, 1 % would be 5 pixels and is drawn as a circle of 24. At
        // zero the fill is left out altogether.
        const qreal fill_w = std::max(rail.height(), rail.width() * _value / 100.0);
        if (_value > 0) {
            const QRectF fill(rail.left(), rail.top(), fill_w, rail.height());
            // The glow: a few widening, fading outlines around the fill.
            for (int i = 4; i >= 1; --i) {
                // The outlines go from wide and faint (8 pixels, alpha 0.08) to narrow and strong
                // (2 pixels, alpha 0.32), so the glow is brightest at the fill's edge. The fill is
                // painted last and covers their inner halves.
                p.setPen(QPen(QColor::fromRgbF(0.3f, 0.75f, 1.0f, 0.08f * (5 - i)), i * 2));
                p.setBrush(Qt::NoBrush);
                p.drawRoundedRect(fill, radius, radius);
            }
            QLinearGradient g(fill.topLeft(), fill.bottomLeft());
            g.setColorAt(0, QColor::fromRgbF(0.45f, 0.85f, 1.0f));
            g.setColorAt(1, QColor::fromRgbF(0.15f, 0.55f, 0.95f));
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawRoundedRect(fill, radius, radius);
        }
        QFont f = font();
        f.setPixelSize(14);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        // Cut off, not rounded: 99.9 shows as 99, so 100 appears only when the bar is full.
        const int shown = static_cast<int>(_value);
        p.drawText(rail.adjusted(0, 0, -12, 0), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%1 %").arg(shown));
    }

private:
    double _value = 0.0;
};

LoadingOverlay::LoadingOverlay(QWidget* parent)
    : QWidget(parent)
{
    // It takes all mouse input and covers the whole parent.
    setAttribute(Qt::WA_NoMousePropagation);
    setMouseTracking(true);
    if (parent) {
        // The filter reports later resizes only, so the present size is taken over here.
        setGeometry(parent->rect());
        parent->installEventFilter(this);
    }
    // The widgets must exist before set_progress() and _show_tip(), which write to them without a
    // null check. The frame listener comes last for the same reason.
    _build();
    set_progress(0, 0.0);
    _show_tip();
    FrameDriver::instance()->add_listener(FrameDriver::Phase::Layers, this, [this](double dt) { advance(dt); });
}

LoadingOverlay::~LoadingOverlay() = default;

void LoadingOverlay::_build()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    // Together with the stretch of 5 below the column, this places the block above the middle: of
    // 700 spare pixels, 200 go above it and 500 below.
    root->addStretch(2);

    auto* column = new QWidget(this);
    column->setFixedWidth(560);
    auto* col = new QVBoxLayout(column);
    col->setSpacing(14);
    _headline = new QLabel(QStringLiteral("Spiel wird gestartet …"), column);
    QFont hf = _headline->font();
    hf.setPixelSize(30);
    _headline->setFont(hf);
    _headline->setAlignment(Qt::AlignCenter);
    _headline->setStyleSheet(QStringLiteral("color: white;"));
    col->addWidget(_headline);
    _bar = new LoadingBar(column);
    col->addWidget(_bar);

    _steps_box = new QWidget(column);
    auto* steps = new QVBoxLayout(_steps_box);
    steps->setContentsMargins(40, 6, 40, 0);
    steps->setSpacing(6);
    // Marks and captions are stored under the step's index, which set_progress() uses to restyle
    // them; their texts and colours follow from there.
    for (size_t i = 0; i < STEPS.size(); ++i) {
        auto* row = new QHBoxLayout;
        _marks[i] = new QLabel(_steps_box);
        _marks[i]->setFixedWidth(26);
        _captions[i] = new QLabel(STEPS[i], _steps_box);
        row->addWidget(_marks[i]);
        row->addWidget(_captions[i], 1);
        steps->addLayout(row);
    }
    col->addWidget(_steps_box);
    root->addWidget(column, 0, Qt::AlignHCenter);
    root->addStretch(5);

    _tip_panel = new QWidget(this);
    _tip_panel->setObjectName(QStringLiteral("LoadingTip"));
    _tip_panel->setFixedWidth(640);
    auto* tip = new QVBoxLayout(_tip_panel);
    tip->setContentsMargins(18, 12, 18, 14);
    auto* caption = new QLabel(QStringLiteral("Tipp"), _tip_panel);
    caption->setStyleSheet(colour_css(QColor::fromRgbF(1.0f, 0.8f, 0.35f)));
    tip->addWidget(caption);
    _tip_label = new QLabel(_tip_panel);
    _tip_label->setWordWrap(true);
    tip->addWidget(_tip_label);
    root->addWidget(_tip_panel, 0, Qt::AlignHCenter);
    root->addSpacing(48);
}

void LoadingOverlay::set_progress(int step, double part)
{
    _step = std::clamp(step, 0, 4);
    // Every step counts for a quarter. Step 2 with part 0.5 gives (2 + 0.5) / 4 = 62.5 %, kept as
    // 62 in _percent, while the bar receives the exact value. Step 4 with a part above zero
    // exceeds 100; _percent is limited on the next line and the bar limits its own value.
    const double total = (_step + std::clamp(part, 0.0, 1.0)) / 4.0 * 100.0;
    _percent = static_cast<int>(std::min(total, 100.0));
    _bar->set_value(total);
    // With _step at 4 no row is active and all four are shown as done. step_mark() compares with
    // _step, so _step has to be set before this loop.
    for (int i = 0; i < 4; ++i) {
        const bool done = i < _step;
        const bool active = i == _step;
        _marks[i]->setText(step_mark(i));
        _marks[i]->setStyleSheet(colour_css(done ? DONE_MARK : active ? ACTIVE : PENDING));
        _captions[i]->setStyleSheet(colour_css(done ? QColor(Qt::white) : active ? ACTIVE : PENDING));
    }
}

QString LoadingOverlay::step_mark(int step) const
{
    if (step < _step)
        return QStringLiteral("✓");
    return step == _step ? QStringLiteral("◉") : QStringLiteral("○");
}

void LoadingOverlay::show_splash_only()
{
    // The tip panel stays visible and its tips keep changing. Later calls of set_progress() still
    // update the hidden bar and rows without showing them.
    _splash = true;
    _headline->setText(QStringLiteral("Wird geladen …"));
    _bar->hide();
    _steps_box->hide();
}

QString LoadingOverlay::headline() const { return _headline->text(); }

void LoadingOverlay::advance(double seconds)
{
    // Negative times count as zero, so the tip's age cannot run backwards.
    _tip_age_s += std::max(0.0, seconds);
    if (_tip_age_s > TIP_SECONDS) {
        // Wraps from the last tip to the first. The age restarts at zero, so one very long frame
        // moves on by a single tip.
        _tip = (_tip + 1) % TIPS.size();
        _tip_age_s = 0.0;
        _show_tip();
    }
}

// value() yields an empty text for an index outside the list instead of failing.
void LoadingOverlay::_show_tip() { _tip_label->setText(TIPS.value(_tip)); }

void LoadingOverlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // A translucent dark shade over the menu behind.
    p.fillRect(rect(), QColor::fromRgbF(0.0f, 0.01f, 0.03f, 0.72f));
}

bool LoadingOverlay::eventFilter(QObject* watched, QEvent* event)
{
    // Follows the parent's size, so it always covers the whole screen.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // The resize is only observed; the parent still receives it.
    return QWidget::eventFilter(watched, event);
}
