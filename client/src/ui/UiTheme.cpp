/*
 * Describes looks as plain values (BoxStyle, ButtonLook), stores them on widgets as dynamic
 * properties and reads them back through box_of and button_look_of. The style from build() draws
 * from these values, so a helper here sets a property and asks for a repaint instead of painting.
 * Larger helpers stack smaller ones: windowize calls window_box, which calls glass, set_box, frost
 * and decorate. Images and the font come from asset files, and a missing file gives a warning and
 * an empty result or the default font. install() needs a running QApplication, because loading the
 * font goes through QFontDatabase.
 */
#include "UiTheme.h"

#include "AppPaths.h"
#include "FrostSource.h"
#include "GameHudBuilders.h"
#include "GameSettings.h"
#include "IconView.h"
#include "UiStyle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QFile>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSvgRenderer>
#include <cmath>

namespace {

// Keys of the dynamic properties. Setter and getter must use the same key, or box_of and
// button_look_of find nothing.
constexpr const char* BOX_PROPERTY = "vt_box";
constexpr const char* LOOK_PROPERTY = "vt_button_look";

// Gives 0 up to e0, 1 from e1 on and an S-curve between, so e0 and e1 must differ. Example:
// smoothstep(11, 12, 11.25) has t = 0.25 and returns 0.0625 * 2.5 = 0.156.
double smoothstep(double e0, double e1, double x)
{
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// The colour is taken by value, so passing a shared constant such as ACCENT leaves it unchanged.
QColor with_alpha(QColor c, double alpha)
{
    c.setAlphaF(float(alpha));
    return c;
}

// Warns once per missing file, so a panel rebuilt on every refresh does not flood the log.
void warn_missing(const QString& what, const QString& path)
{
    static QSet<QString> warned;
    // The path alone is the key: a second message about the same path is dropped even when `what`
    // differs.
    if (warned.contains(path))
        return;
    warned.insert(path);
    qWarning().noquote() << QStringLiteral("UiTheme: %1 fehlt: %2").arg(what, path);
}

// Finds the box layout (at any depth below `layout`) that holds `widget`, and its index there.
QBoxLayout* layout_holding(QLayout* layout, QWidget* widget, int& index)
{
    if (!layout)
        return nullptr;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        // Spacers and nested layouts have a null widget(), so `widget` itself must not be null or
        // it would match one of them.
        if (item->widget() == widget) {
            index = i;
            // The cast gives null when the widget sits in another kind of layout, such as a grid.
            // `index` has been written by then, so callers must not use it after a null result.
            return qobject_cast<QBoxLayout*>(layout);
        }
        // item->layout() is null for widgets and spacers, which the check at the top ends. The
        // search follows nested layouts, not the layouts inside child widgets.
        if (QBoxLayout* inner = layout_holding(item->layout(), widget, index))
            return inner;
    }
    return nullptr;
}

} // namespace

// --- Box styles ---------------------------------------------------------------

BoxStyle UiTheme::nav_style(bool active)
{
    BoxStyle box;
    box.with_chamfer(8.0, 2.0).with_margins(12, 6, 12, 6);
    if (active) {
        box.fill = QColor::fromRgbF(0.04f, 0.26f, 0.42f, 0.95f);
        box.with_border(ACCENT, 1);
        box.shadow = with_alpha(ACCENT, 0.35);
        box.shadow_size = 8;
    } else {
        // Keeps the 1 px border width of the active box while showing nothing.
        box.with_border(Qt::transparent, 1);
    }
    return box;
}

BoxStyle UiTheme::glass(const QColor& border, double chamfer)
{
    BoxStyle box;
    // The setting is a percentage: the fallback 62 becomes an opacity of 0.62. Clamping keeps a
    // stored value outside 0 to 100 within the range fromRgbF accepts.
    const double alpha = std::clamp(GameSettings::real(QStringLiteral("hud_alpha"), 62.0) / 100.0, 0.0, 1.0);
    box.fill = QColor::fromRgbF(0.015f, 0.04f, 0.085f, float(alpha));
    box.with_border(border, 1).with_chamfer(chamfer, 2.0).with_margins(10, 10, 10, 10);
    return box;
}

BoxStyle UiTheme::panel_style(const QColor& border)
{
    BoxStyle box;
    box.fill = BG;
    box.border = border;
    box.border_width = QMargins(1, 2, 1, 1);
    box.with_corners(2.0).with_margins(14, 14, 14, 14);
    box.shadow = QColor::fromRgbF(0, 0, 0, 0.45f);
    box.shadow_size = 10;
    return box;
}

// The inset must follow the same rule as set_box: a fully transparent shadow counts as size 0.
// Example: with a visible shadow of 10, a 200 × 100 widget draws its box at (10, 10) with 180 ×
// 80.
QRectF UiTheme::box_rect(const BoxStyle& box, const QRectF& widget_rect)
{
    const double s = box.shadow.alpha() > 0 ? box.shadow_size : 0;
    return widget_rect.adjusted(s, s, -s, -s);
}

void UiTheme::set_box(QWidget* widget, const BoxStyle& box)
{
    if (!widget)
        return;
    // The property holds a copy, so changing `box` afterwards has no effect until set_box is
    // called again.
    widget->setProperty(BOX_PROPERTY, QVariant::fromValue(box));
    // Without this attribute a plain QWidget subclass does not get its background painted by the
    // style.
    widget->setAttribute(Qt::WA_StyledBackground, true);
    // The shadow lies inside the widget, so the content must move in by its size as well. The
    // active nav_style box has margins 12, 6, 12, 6 and shadow 8, which gives contents margins 20,
    // 14, 20, 14.
    const int s = box.shadow.alpha() > 0 ? box.shadow_size : 0;
    widget->setContentsMargins(box.margins + QMargins(s, s, s, s));
    widget->update();
}

std::optional<BoxStyle> UiTheme::box_of(const QWidget* widget)
{
    const QVariant v = widget ? widget->property(BOX_PROPERTY) : QVariant();
    // A null widget and a widget without the property both arrive here as an invalid QVariant and
    // give nullopt.
    if (!v.canConvert<BoxStyle>())
        return std::nullopt;
    return v.value<BoxStyle>();
}

void UiTheme::set_button_look(QAbstractButton* button, const ButtonLook& look)
{
    if (!button)
        return;
    button->setProperty(LOOK_PROPERTY, QVariant::fromValue(look));
    // A changed dynamic property does not repaint the button by itself.
    button->update();
}

std::optional<ButtonLook> UiTheme::button_look_of(const QAbstractButton* button)
{
    const QVariant v = button ? button->property(LOOK_PROPERTY) : QVariant();
    // As in box_of, nullopt covers both a null button and one that set_button_look never touched.
    if (!v.canConvert<ButtonLook>())
        return std::nullopt;
    return v.value<ButtonLook>();
}

ButtonLook UiTheme::default_button_look()
{
    ButtonLook look;
    // All three states share border width, chamfer and margins, so a state change alters colours
    // and not the place of the text.
    auto shaped = [](QColor fill, QColor edge) {
        BoxStyle b;
        b.fill = fill;
        b.with_border(edge, 1).with_chamfer(6.0, 1.0).with_margins(12, 5, 12, 5);
        return b;
    };
    look.normal = shaped(QColor::fromRgbF(0.04f, 0.12f, 0.22f, 0.78f), MUTED_EDGE);
    look.hover = shaped(QColor::fromRgbF(0.07f, 0.22f, 0.36f, 0.88f), ACCENT);
    look.pressed = shaped(QColor::fromRgbF(0.1f, 0.32f, 0.5f, 0.95f), ACCENT);
    look.text = TEXT;
    look.hover_text = Qt::white;
    return look;
}

void UiTheme::primary(QAbstractButton* button)
{
    ButtonLook look;
    look.normal = nav_style(true);
    look.normal.fill = QColor::fromRgbF(0.05f, 0.42f, 0.68f);
    look.hover = nav_style(true);
    look.hover.fill = QColor::fromRgbF(0.1f, 0.55f, 0.85f);
    // Copied after the hover fill is set, so pressed and hovered look the same.
    look.pressed = look.hover;
    look.text = Qt::white;
    look.hover_text = Qt::white;
    set_button_look(button, look);
}

// --- Decoration ---------------------------------------------------------------

void UiTheme::frost(QWidget* widget)
{
    if (!widget)
        return;
    widget->setAttribute(Qt::WA_StyledBackground, true);
    FrostSource::instance()->add(widget);
    widget->update();
}

void UiTheme::decorate(QWidget* panel, const QColor& accent)
{
    if (!panel)
        return;
    // Only the colour is stored; a second call replaces it instead of adding more strokes.
    panel->setProperty(UiStyle::DECORATE_PROPERTY, accent);
    panel->setAttribute(Qt::WA_StyledBackground, true);
    panel->update();
}

QLabel* UiTheme::section(const QString& text)
{
    // The label has no parent yet: the caller must put it into a layout or otherwise take
    // ownership.
    auto* label = new QLabel(text.toUpper());
    QFont f = font(13);
    label->setFont(f);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, GOLD);
    label->setPalette(p);
    BoxStyle line;
    line.border = with_alpha(GOLD, 0.4);
    // QMargins runs left, top, right, bottom, so only the lower edge is drawn. The 3 px margin
    // below keeps the text off that line.
    line.border_width = QMargins(0, 0, 0, 1);
    line.margins = QMargins(0, 0, 0, 3);
    set_box(label, line);
    // A fixed height stops a layout from stretching the label, which would pull the underline away
    // from the text.
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return label;
}

void UiTheme::window_box(QWidget* panel)
{
    set_box(panel, glass(QColor::fromRgbF(0.3f, 0.75f, 1.0f, 0.7f), 14.0));
    frost(panel);
    decorate(panel);
}

ButtonLook UiTheme::nav_button_look(bool active)
{
    // Only the text colours of the default look survive; all three boxes are replaced below.
    ButtonLook look = default_button_look();
    look.normal = nav_style(active);
    look.hover = nav_style(true);
    look.pressed = nav_style(true);
    return look;
}

// Moves `title` out of its layout into a new header row that takes its old position. `title` may
// be null, and the header then goes to the top of the panel. Each call builds another header and
// separator, so call it once per panel.
QPushButton* UiTheme::windowize(QWidget* panel, QLabel* title, const QString& icon_name)
{
    if (!panel)
        return nullptr;
    // 1. The window's box.
    window_box(panel);

    // 4 (first, so that the new button is not among them): the panel's own close buttons give way.
    QPointer<QAbstractButton> own_close;
    for (QAbstractButton* button : panel->findChildren<QAbstractButton*>()) {
        // CLOSE_TEXT holds a non-ASCII letter, so it must be decoded as UTF-8 for the comparison
        // to match. The match is exact, and the search covers children at every depth.
        if (button->text() == QString::fromUtf8(CLOSE_TEXT)) {
            button->hide();
            // Every match is hidden, but only the first one found is kept for the new button to
            // press.
            if (!own_close)
                own_close = button;
        }
    }

    // 2. The header row in place of the title.
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->setContentsMargins(0, 0, 0, 0);
    auto* badge = new QFrame;
    BoxStyle round;
    round.fill = QColor::fromRgbF(0.05f, 0.3f, 0.5f, 0.9f);
    // 18 is half of the fixed 36 px side, which rounds the badge into a circle.
    round.with_border(ACCENT, 1).with_corners(18.0).with_margins(6, 6, 6, 6);
    set_box(badge, round);
    badge->setFixedSize(36, 36);
    auto* badge_layout = new QHBoxLayout(badge);
    // The box margins of 6 px per side leave 36 - 12 = 24 px, exactly the icon's size. The
    // layout's default margins would take space from that.
    badge_layout->setContentsMargins(0, 0, 0, 0);
    badge_layout->addWidget(new IconView(icon_name, 24, Qt::white), 0, Qt::AlignCenter);
    // Mouse events over the badge go to the widget beneath it.
    badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    header->addWidget(badge);

    QPushButton* close = GameHudBuilders::_icon_button(QStringLiteral("x"), QString::fromUtf8(CLOSE_TEXT));
    // click() on the hidden button runs whatever the panel connected to it. QPointer turns null if
    // that button is deleted, and hiding the panel takes over. With `panel` as context the
    // connection ends when the panel is destroyed.
    QObject::connect(close, &QPushButton::clicked, panel, [panel, own_close] {
        if (own_close)
            own_close->click();
        else
            panel->hide();
    });

    int index = 0;
    QBoxLayout* holder = nullptr;
    if (title) {
        QWidget* parent = title->parentWidget();
        // The search starts at the title's own parent, which may be a widget inside the panel, so
        // the header can end up below the panel's top level.
        holder = layout_holding(parent ? parent->layout() : nullptr, title, index);
        // Taking the title out first leaves `index` as the free slot that the header fills below.
        if (holder)
            holder->removeWidget(title);
        QFont f = title->font();
        f.setPixelSize(23);
        title->setFont(f);
        title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        header->addWidget(title, 1);
    } else {
        // Stands in for the expanding title, so the close button still sits at the right end.
        header->addStretch(1);
    }
    header->addWidget(close);
    if (!holder) {
        // A title outside any box layout: the header goes to the top of the panel.
        holder = qobject_cast<QBoxLayout*>(panel->layout());
        // layout_holding may have written an index even though it returned null.
        index = 0;
        if (!holder) {
            holder = new QVBoxLayout(panel);
            // set_box has already given the panel its contents margins, and the layout's own would
            // add to them.
            holder->setContentsMargins(0, 0, 0, 0);
        }
    }
    // The holder takes ownership of the header, and the widgets in it become children of the
    // holder's parent widget.
    holder->insertLayout(index, header);

    // 3. A separator under the header.
    auto* separator = new QFrame;
    separator->setFrameShape(QFrame::HLine);
    // A title that was at 0 with siblings from 1 on becomes header 0, separator 1, siblings from 2
    // on.
    holder->insertWidget(index + 1, separator);
    return close;
}

// --- Images -------------------------------------------------------------------

QIcon UiTheme::icon(const QString& name)
{
    const QString path = AppPaths::asset(QString::fromLatin1(ICON_PATH).arg(name));
    if (name.isEmpty() || !QFile::exists(path)) {
        warn_missing(QStringLiteral("Symbol"), path);
        return QIcon();
    }
    return QIcon(path);
}

QPixmap UiTheme::icon_pixmap(const QString& name, int px, const QColor& color, qreal dpr)
{
    const QString path = AppPaths::asset(QString::fromLatin1(ICON_PATH).arg(name));
    if (name.isEmpty() || px <= 0 || !QFile::exists(path)) {
        warn_missing(QStringLiteral("Symbol"), path);
        return QPixmap();
    }
    QSvgRenderer svg(path);
    if (!svg.isValid()) {
        warn_missing(QStringLiteral("Symbol (ungültig)"), path);
        return QPixmap();
    }
    // Renders in device pixels: 24 at a ratio of 1.25 gives 30. The lower bound of 1 avoids a null
    // image when the product rounds to 0.
    const int side = std::max(1, int(std::lround(px * dpr)));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The braces end the painter before the image is converted to a pixmap.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QSizeF size = svg.defaultSize();
        if (size.isEmpty())
            size = QSizeF(side, side);
        // Fits the drawing into the square without distortion and centres it below: 24 × 12 in a
        // side of 48 becomes 48 × 24 at offset (0, 12).
        size.scale(side, side, Qt::KeepAspectRatio);
        svg.render(&p, QRectF((side - size.width()) / 2.0, (side - size.height()) / 2.0, size.width(), size.height()));
        // The icons are drawn in one colour: keep their coverage, take the tint.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        // SourceIn multiplies the tint by the alpha already there, so empty pixels stay empty and
        // a translucent tint thins the icon.
        p.fillRect(image.rect(), color);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    // Makes the 30 device pixels from the example count as 24 logical ones again.
    pixmap.setDevicePixelRatio(dpr);
    return pixmap;
}

// Returns the shared table itself, so entries written through the reference are what flag_path
// finds.
QHash<QString, QString>& UiTheme::flag_codes()
{
    static QHash<QString, QString> codes;
    return codes;
}

QString UiTheme::flag_path(const QString& code)
{
    const auto it = flag_codes().constFind(code);
    // An unknown code or an empty entry returns without a warning; only a known code whose file is
    // missing is logged.
    if (it == flag_codes().constEnd() || it->isEmpty())
        return {};
    // The file names are lower case, so an entry "DE" leads to icons/flags/de.svg.
    const QString path = AppPaths::asset(QString::fromLatin1(FLAG_PATH).arg(it->toLower()));
    if (!QFile::exists(path)) {
        warn_missing(QStringLiteral("Flagge"), path);
        return {};
    }
    return path;
}

QIcon UiTheme::flag(const QString& code)
{
    const QString path = flag_path(code);
    return path.isEmpty() ? QIcon() : QIcon(path);
}

// --- The application theme ------------------------------------------------------

QImage UiTheme::toggle_pill(bool on)
{
    QImage image(46, 24, QImage::Format_ARGB32);
    const QColor track = on ? QColor::fromRgbF(0.15f, 0.6f, 0.95f) : QColor::fromRgbF(0.28f, 0.33f, 0.4f);
    // The knob rests on the centre of the right or left end cap.
    const double knob_x = on ? 34.0 : 12.0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const double cx = x + 0.5, cy = y + 0.5;
            // Distance from the pixel's centre to the segment between (12, 12) and (34, 12). All
            // points within 12 of it form the pill, which fills 46 × 24 exactly.
            const double d = std::hypot(cx - std::clamp(cx, 12.0, 34.0), cy - 12.0);
            // The last pixel of the radius fades out as antialiasing. Pixel (0, 11) lies 11.51
            // away and gets an alpha of about 0.48.
            const double alpha = 1.0 - smoothstep(11.0, 12.0, d);
            const double e = std::hypot(cx - knob_x, cy - 12.0);
            const double knob = 1.0 - smoothstep(8.0, 9.0, e);
            // Blends a track channel towards white by the knob's coverage: 0.15 at half coverage
            // becomes 0.575.
            const auto mix = [&](double a) { return a + (1.0 - a) * knob; };
            image.setPixelColor(x, y, QColor::fromRgbF(float(mix(track.redF())), float(mix(track.greenF())),
                                                       float(mix(track.blueF())), float(alpha)));
        }
    }
    return image;
}

const QImage& UiTheme::toggle_pill_cached(bool on)
{
    // The first call makes both images whichever is asked for, and the returned reference stays
    // valid until the program ends.
    static const QImage pills[2] = {toggle_pill(false), toggle_pill(true)};
    return pills[on ? 1 : 0];
}

// Each call creates a new style object; install() hands it to QApplication, which takes ownership.
QStyle* UiTheme::build()
{
    // Made when the theme is built, as the pills belong to it.
    toggle_pill_cached(true);
    return new UiStyle;
}

QPalette UiTheme::palette()
{
    QPalette p;
    const QColor dark = QColor::fromRgbF(0.02f, 0.05f, 0.09f);
    p.setColor(QPalette::Window, dark);
    p.setColor(QPalette::WindowText, LABEL_TEXT);
    p.setColor(QPalette::Base, QColor::fromRgbF(0.02f, 0.06f, 0.11f));
    p.setColor(QPalette::AlternateBase, QColor::fromRgbF(0.04f, 0.09f, 0.15f));
    p.setColor(QPalette::Text, TEXT);
    p.setColor(QPalette::PlaceholderText, DISABLED_TEXT);
    p.setColor(QPalette::Button, QColor::fromRgbF(0.04f, 0.12f, 0.22f));
    p.setColor(QPalette::ButtonText, TEXT);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Highlight, QColor::fromRgbF(0.1f, 0.4f, 0.65f));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, QColor::fromRgbF(0.01f, 0.02f, 0.04f));
    p.setColor(QPalette::ToolTipText, TEXT);
    p.setColor(QPalette::Link, ACCENT);
    p.setColor(QPalette::Light, QColor::fromRgbF(0.2f, 0.4f, 0.6f));
    p.setColor(QPalette::Mid, QColor::fromRgbF(0.1f, 0.2f, 0.3f));
    p.setColor(QPalette::Dark, QColor::fromRgbF(0.01f, 0.03f, 0.06f));
    // Must come after the calls above: setColor without a group writes all groups and would
    // overwrite the disabled colours.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, DISABLED_TEXT);
    return p;
}

QFont UiTheme::font(int pixel_size)
{
    // Runs once, on the first call. A failed load is remembered as an empty name, so there is one
    // warning and no second attempt.
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(AppPaths::asset(QString::fromLatin1(FONT_PATH)));
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        if (families.isEmpty()) {
            qWarning().noquote() << QStringLiteral("UiTheme: Schrift fehlt: %1").arg(QString::fromLatin1(FONT_PATH));
            return QString();
        }
        // The family name is read from the file, so replacing the font needs no change here.
        return families.first();
    }();
    QFont f = family.isEmpty() ? QFont() : QFont(family);
    f.setPixelSize(pixel_size);
    return f;
}

void UiTheme::install()
{
    // The style goes first because changing it can reset the application's palette, and the
    // theme's colours have to be the ones that remain.
    QApplication::setStyle(build());
    QApplication::setPalette(palette());
    QApplication::setFont(font());
}
