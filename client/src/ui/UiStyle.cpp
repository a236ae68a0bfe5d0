/*
 * Answers Qt's style calls by painting buttons, fields, lists, tabs, sliders and the like as
 * filled boxes, and hands what it does not handle to Fusion. polish prepares a widget once for
 * hover drawing; after that Qt asks pixelMetric and sizeFromContents for sizes and calls the three
 * draw methods to paint. Most panels go through paint_box, which for a frosted widget also reports
 * the outline to FrostSource and thins out what was painted before. The style keeps no state
 * between calls: the look comes from the option's state flags, the widget's properties and
 * UiTheme. Labels are still drawn by Fusion, from a copy of the option with changed palette
 * colours.
 */
#include "UiStyle.h"

#include "BoxStyle.h"
#include "FrostSource.h"
#include "UiTheme.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QLineEdit>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>
#include <cmath>

namespace {

QColor rgba(double r, double g, double b, double a = 1.0)
{
    // The components run from 0 to 1, not from 0 to 255.
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

// The shared shape of the theme's boxes: radius 1, top-left and bottom-right cut by 6.
BoxStyle shaped(const QColor& fill, const QColor& edge)
{
    // The margins match the 12 and 5 that sizeFromContents reserves around a button's text, so
    // change both together.
    BoxStyle b;
    b.fill = fill;
    b.with_border(edge, 1).with_chamfer(6.0, 1.0).with_margins(12, 5, 12, 5);
    return b;
}

// Both colours are shared by the progress bar and the slider, so that filled parts and rails look
// alike in the two controls. They are built at start-up by rgba, which has to stand above them.
const QColor BLUE_FILL = rgba(0.25, 0.65, 0.95, 0.95);
const QColor RAIL = rgba(0.05, 0.12, 0.22, 0.9);

// Where the view under a frosted control composes its backdrop, the controls
// below this one give way to it (by the backdrop's opacity), as they did to
// a backdrop painted by the control itself.
// Not when the window is grabbed into a pixmap: there the view's picture
// lies in the same image, under the controls, and would go too.
void clear_behind(QPainter* painter, const QWidget* widget, const QPainterPath& outline, double opacity)
{
    // The engine is null while the painter is not active; then there is no target to inspect and
    // nothing is cleared.
    const QPaintDevice* target = painter->paintEngine() ? painter->paintEngine()->paintDevice() : nullptr;
    if (!target || target->devType() == QInternal::Pixmap)
        return;
    // An empty area means that no view composes a backdrop under this widget, so what lies behind
    // must stay as it is.
    const QRectF view = FrostSource::instance()->composed_area(widget);
    if (view.isEmpty() || opacity <= 0.0)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    // Intersecting keeps the clip Qt has already set for the repaint; replacing it could erase
    // pixels outside the region being redrawn.
    painter->setClipRect(view, Qt::IntersectClip);
    // DestinationOut keeps the existing pixels times one minus the source's alpha and adds no
    // colour. With an opacity of 0.8, a fifth of what was painted before remains; with 1.0 nothing
    // does. Only the alpha of the black fill matters.
    painter->setCompositionMode(QPainter::CompositionMode_DestinationOut);
    painter->fillPath(outline, QColor::fromRgbF(0, 0, 0, float(std::min(1.0, opacity))));
    // The normal composition mode has to be back before the caller paints its box, or the box
    // would erase as well instead of showing.
    painter->restore();
}

bool is_toggle(const QWidget* widget)
{
    // A property that was not set reads as an invalid QVariant, which toBool turns into false, so
    // an ordinary check box and a null widget both count as no toggle.
    return widget && widget->property(UiStyle::TOGGLE_PROPERTY).toBool();
}

} // namespace

// QProxyStyle takes ownership of the Fusion style created here, so it must not be deleted
// elsewhere.
UiStyle::UiStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
    setObjectName(QStringLiteral("UiStyle"));
}

void UiStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    // With WA_Hover Qt repaints the widget when the pointer enters or leaves. The draw methods
    // read State_MouseOver, and without the repaint a highlight could appear late or stay behind.
    // The classes tested by name need no header here.
    if (qobject_cast<QAbstractButton*>(widget) || widget->inherits("QTabBar") || widget->inherits("QScrollBar")
        || widget->inherits("QSlider") || widget->inherits("QAbstractItemView"))
        widget->setAttribute(Qt::WA_Hover, true);
    // Items are painted on the viewport, which is a widget of its own, so setting the attribute on
    // the view alone would not reach them.
    if (auto* view = qobject_cast<QAbstractItemView*>(widget))
        view->viewport()->setAttribute(Qt::WA_Hover, true);
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setTextMargins(8, 0, 8, 0);
}

void UiStyle::paint_box(QPainter* painter, const BoxStyle& box, const QRectF& rect, const QWidget* widget,
                        bool background)
{
    // The reported outline, the cleared area and the painted box all use this one rectangle; if
    // they differed, the backdrop would show a rim beside the tint.
    const QRectF area = UiTheme::box_rect(box, rect);
    FrostSource* frost = FrostSource::instance();
    if (widget && frost->is_frosted(widget)) {
        // The 3D view under the control composes the backdrop into this outline; here only the tint.
        const FrostShape shape = FrostSource::shape_of_box(box, area);
        // A panel's own background and a control's box are reported on separate layers. Callers
        // that pass a null widget, such as menus, tooltips and item rows, skip this whole step and
        // get only the plain box.
        frost->set_shape(widget, background ? FrostSource::Layer::Background : FrostSource::Layer::Control, shape);
        // This has to come before the box is painted, since it thins out everything already drawn
        // inside the outline.
        clear_behind(painter, widget, box.path(area), shape.opacity);
    }
    box.paint(*painter, area);
}

void UiStyle::paint_strokes(QPainter* painter, const QSizeF& size, const QColor& accent)
{
    // The strokes are 2 wide and centred one unit inside the edge, so they cover 0 to 2 and stay
    // within the widget. For a panel of 400 by 300 the top stroke runs from x 14 to 180, the left
    // one from y 14 to 40, the bottom one from x 360 to 386 and the right one from y 260 to 286.
    const double w = size.width(), h = size.height();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(accent, 2.0, Qt::SolidLine, Qt::FlatCap));
    painter->drawLine(QPointF(14, 1), QPointF(0.45 * w, 1));
    painter->drawLine(QPointF(1, 14), QPointF(1, 40));
    painter->drawLine(QPointF(w - 40, h - 1), QPointF(w - 14, h - 1));
    painter->drawLine(QPointF(w - 1, h - 40), QPointF(w - 1, h - 14));
    painter->restore();
}

void UiStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const
{
    // The state flags are read once here and mean the same for every element below. A case that
    // returns without painting deliberately suppresses Fusion's version of that element.
    const bool hover = option->state & State_MouseOver;
    const bool enabled = option->state & State_Enabled;
    const QRectF rect = QRectF(option->rect);
    switch (element) {
    case PE_Widget: {
        const auto box = UiTheme::box_of(widget);
        if (box)
            paint_box(painter, *box, rect, widget, true);
        else if (widget && FrostSource::instance()->is_frosted(widget)) {
            // A frosted widget without a box of its own reports its full rectangle and clears it
            // completely; no tint is painted over it.
            FrostShape whole;
            whole.rect = rect;
            FrostSource::instance()->set_shape(widget, FrostSource::Layer::Background, whole);
            QPainterPath outline;
            outline.addRect(rect);
            clear_behind(painter, widget, outline, 1.0);
        }
        // An invalid value means the widget is not decorated. The strokes come after the box so
        // that they lie on top of it.
        const QVariant accent = widget ? widget->property(DECORATE_PROPERTY) : QVariant();
        if (accent.isValid())
            paint_strokes(painter, widget->size(), accent.value<QColor>());
        return;
    }
    // Fusion's focus frame is left out; line edits show the focus by the accent edge of their
    // panel instead.
    case PE_FrameFocusRect:
        return;
    case PE_PanelButtonCommand:
    case PE_PanelButtonBevel:
    case PE_PanelButtonTool: {
        const auto* button = qobject_cast<const QAbstractButton*>(widget);
        const auto own = UiTheme::button_look_of(button);
        const ButtonLook look = own ? *own : UiTheme::default_button_look();
        // A checked button carries State_On and so keeps the pressed look for as long as it stays
        // checked.
        const bool pressed = option->state & (State_Sunken | State_On);
        const auto* b = qstyleoption_cast<const QStyleOptionButton*>(option);
        // A look set on the button itself overrides its flat flag. Tool buttons pass another
        // option type, so the cast gives null and they do not count as flat.
        const bool flat = !own && b && (b->features & QStyleOptionButton::Flat);
        // Disabled comes first and ignores the button's own look: each gets the same grey box, and
        // a flat one gets none.
        if (!enabled) {
            if (!flat)
                paint_box(painter, shaped(rgba(0.01, 0.02, 0.03, 0.6), rgba(0.5, 0.55, 0.6, 0.25)), rect, widget);
            return;
        }
        if (flat && !hover && !pressed)
            return; // a flat button shows its box only under the pointer
        // A button cannot draw outside itself: its box fills it, without the halo.
        BoxStyle box = pressed ? look.pressed : hover ? look.hover : look.normal;
        // The look is copied into this local box, so dropping the shadow leaves the look itself
        // unchanged.
        box.shadow_size = 0;
        paint_box(painter, box, rect, widget);
        return;
    }
    case PE_PanelLineEdit: {
        const bool focus = option->state & State_HasFocus;
        paint_box(painter,
                  focus ? shaped(rgba(0.04, 0.1, 0.18, 0.95), UiTheme::ACCENT)
                        : shaped(rgba(0.02, 0.05, 0.1, 0.9), UiTheme::MUTED_EDGE),
                  rect, widget);
        return;
    }
    // The panel above already includes the edge, so a separate frame would draw a second one
    // around it.
    case PE_FrameLineEdit:
        return;
    // The panel's box brings its own border, so the frame request paints nothing.
    case PE_PanelMenu:
    case PE_FrameMenu:
        if (element == PE_PanelMenu)
            paint_box(painter, shaped(rgba(0.02, 0.05, 0.1, 0.97), UiTheme::MUTED_EDGE), rect, nullptr);
        return;
    case PE_PanelTipLabel:
        paint_box(painter, shaped(rgba(0.005, 0.01, 0.02, 0.96), UiTheme::ACCENT), rect, nullptr);
        return;
    case PE_PanelItemViewItem:
    case PE_PanelItemViewRow: {
        // Only the single items are highlighted. Leaving the row empty keeps Fusion's row
        // background from showing under the boxes.
        if (element == PE_PanelItemViewRow)
            return;
        // Selection wins over hover, so a selected item does not change while the pointer is over
        // it.
        const bool selected = option->state & State_Selected;
        if (selected)
            paint_box(painter, shaped(rgba(0.06, 0.3, 0.52, 0.9), UiTheme::ACCENT), rect, nullptr);
        else if (hover)
            paint_box(painter, shaped(rgba(0.03, 0.14, 0.26, 0.85), UiTheme::MUTED_EDGE), rect, nullptr);
        return;
    }
    case PE_FrameTabWidget:
    case PE_FrameTabBarBase:
        return;
    case PE_IndicatorCheckBox: {
        if (is_toggle(widget)) {
            const QImage& pill = UiTheme::toggle_pill_cached(option->state & State_On);
            // The image is drawn unscaled and centred vertically: one of height 28 in a rect of
            // height 24 starts 2 above it. Its size should therefore agree with the 46 by 24 that
            // pixelMetric reserves for a toggle.
            painter->drawImage(QPointF(rect.x(), rect.y() + (rect.height() - pill.height()) / 2.0), pill);
            return;
        }
        const bool on = option->state & State_On;
        const QRectF r = rect.adjusted(1, 1, -1, -1);
        BoxStyle box;
        box.fill = rgba(0.02, 0.06, 0.11, 0.9);
        box.with_border(hover ? UiTheme::ACCENT : UiTheme::MUTED_EDGE, 1).with_corners(2.0);
        box.paint(*painter, r);
        if (on) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(QPen(UiTheme::ACCENT, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            // The tick's points are fractions of the box, so it scales with the indicator. An 18
            // by 18 indicator at the origin leaves a box from 1 to 17, and the tick runs from
            // (4.52, 9.32) down to (7.72, 12.52) and up to (13.48, 5.8).
            const QPointF a(r.left() + r.width() * 0.22, r.top() + r.height() * 0.52);
            const QPointF m(r.left() + r.width() * 0.42, r.top() + r.height() * 0.72);
            const QPointF e(r.left() + r.width() * 0.78, r.top() + r.height() * 0.3);
            painter->drawPolyline(QPolygonF{a, m, e});
            painter->restore();
        }
        return;
    }
    case PE_IndicatorRadioButton: {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect.adjusted(1.5, 1.5, -1.5, -1.5);
        painter->setPen(QPen(hover ? UiTheme::ACCENT : UiTheme::MUTED_EDGE, 1.0));
        painter->setBrush(rgba(0.02, 0.06, 0.11, 0.9));
        painter->drawEllipse(r);
        if (option->state & State_On) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(UiTheme::ACCENT);
            // Taking 28 % off each side leaves a dot 44 % as wide as the ring: 6.6 for the ring of
            // 15 that an 18 wide indicator gives.
            painter->drawEllipse(r.adjusted(r.width() * 0.28, r.height() * 0.28, -r.width() * 0.28, -r.height() * 0.28));
        }
        painter->restore();
        return;
    }
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

void UiStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                          const QWidget* widget) const
{
    const bool hover = option->state & State_MouseOver;
    const bool enabled = option->state & State_Enabled;
    // Cases that return are finished here. Those that break, mostly because the option is not of
    // the expected type, reach the Fusion call at the end.
    switch (element) {
    case CE_PushButtonBevel: {
        // Also for flat buttons, which show their box under the pointer.
        const auto* b = qstyleoption_cast<const QStyleOptionButton*>(option);
        // Qt's common code skips the panel of a flat button that is not pressed, so the primitive
        // is called directly and decides about hover itself. A button with a menu goes to the base
        // style, which adds the arrow.
        if (b && !(b->features & QStyleOptionButton::HasMenu)) {
            proxy()->drawPrimitive(PE_PanelButtonCommand, option, painter, widget);
            return;
        }
        break;
    }
    case CE_PushButtonLabel: {
        if (const auto* b = qstyleoption_cast<const QStyleOptionButton*>(option)) {
            // The option is const, so the colours are changed in a copy. setColor without a colour
            // group sets all groups, so the chosen colour also holds for disabled and inactive
            // widgets.
            QStyleOptionButton copy(*b);
            const auto own = UiTheme::button_look_of(qobject_cast<const QAbstractButton*>(widget));
            const QColor text = !enabled ? UiTheme::DISABLED_TEXT
                                : hover   ? (own ? own->hover_text : QColor(Qt::white))
                                          : (own ? own->text : UiTheme::TEXT);
            copy.palette.setColor(QPalette::ButtonText, text);
            copy.palette.setColor(QPalette::BrightText, text);
            QProxyStyle::drawControl(element, &copy, painter, widget);
            return;
        }
        break;
    }
    case CE_CheckBoxLabel:
    case CE_RadioButtonLabel: {
        // The pointer stays null if the option is not a button option, and the base style then
        // draws the label unchanged. Otherwise it points to the full copy, so no fields are lost.
        QStyleOption* copy = nullptr;
        QStyleOptionButton b;
        if (const auto* src = qstyleoption_cast<const QStyleOptionButton*>(option)) {
            b = *src;
            copy = &b;
        }
        if (!copy)
            break;
        const bool pressed = option->state & State_Sunken;
        // The order of the tests is the priority: disabled beats pressed, and pressed beats hover.
        const QColor text = !enabled ? UiTheme::DISABLED_TEXT
                            : pressed ? UiTheme::ACCENT
                            : hover   ? QColor(Qt::white)
                                      : UiTheme::TEXT;
        copy->palette.setColor(QPalette::WindowText, text);
        copy->palette.setColor(QPalette::ButtonText, text);
        QProxyStyle::drawControl(element, copy, painter, widget);
        return;
    }
    // A tab that is neither selected nor under the pointer paints nothing, so whatever lies behind
    // the tab bar shows through.
    case CE_TabBarTabShape: {
        const bool selected = option->state & State_Selected;
        const QRectF r(option->rect);
        painter->save();
        if (selected) {
            painter->fillRect(r, rgba(0.06, 0.28, 0.48, 0.85));
            painter->fillRect(QRectF(r.left(), r.bottom() - 1, r.width(), 2), UiTheme::ACCENT);
        } else if (hover) {
            painter->fillRect(QRectF(r.left(), r.bottom(), r.width(), 1), rgba(0.45, 0.78, 1.0, 0.8));
        }
        painter->restore();
        return;
    }
    case CE_TabBarTabLabel: {
        if (const auto* t = qstyleoption_cast<const QStyleOptionTab*>(option)) {
            QStyleOptionTab copy(*t);
            const QColor text = (option->state & State_Selected) ? QColor(Qt::white) : rgba(0.65, 0.75, 0.85);
            copy.palette.setColor(QPalette::WindowText, text);
            copy.palette.setColor(QPalette::ButtonText, text);
            QProxyStyle::drawControl(element, &copy, painter, widget);
            return;
        }
        break;
    }
    case CE_ProgressBarGroove: {
        BoxStyle rail;
        rail.fill = RAIL;
        rail.with_corners(2.0);
        // The contents below use the same inset of 3 at top and bottom; the two must stay equal
        // for the filling to cover the rail exactly.
        rail.paint(*painter, QRectF(option->rect).adjusted(0, 3, 0, -3));
        return;
    }
    case CE_ProgressBarContents: {
        if (const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option)) {
            // Converting before subtracting avoids integer overflow for extreme ranges. If minimum
            // equals maximum, the span is 0 and the bar stays empty instead of dividing by zero.
            // For a range of 0 to 200 and a progress of 50, a bar 400 wide is filled to 100. The
            // clamp also covers a bar after reset, whose value lies below the minimum.
            const double span = double(bar->maximum) - bar->minimum;
            const double t = span > 0 ? std::clamp((double(bar->progress) - bar->minimum) / span, 0.0, 1.0) : 0.0;
            QRectF r = QRectF(option->rect).adjusted(0, 3, 0, -3);
            r.setWidth(r.width() * t);
            BoxStyle part;
            part.fill = BLUE_FILL;
            part.with_corners(2.0);
            part.paint(*painter, r);
            return;
        }
        break;
    }
    case CE_MenuItem: {
        if (const auto* m = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            QStyleOptionMenuItem copy(*m);
            if ((m->state & State_Selected) && m->menuItemType != QStyleOptionMenuItem::Separator) {
                paint_box(painter, shaped(rgba(0.06, 0.3, 0.52, 0.9), UiTheme::ACCENT), QRectF(m->rect), nullptr);
                // Without this Fusion would paint its own highlight over the box just drawn. The
                // text then counts as unselected, which is why white is set for the three text
                // roles.
                copy.state &= ~State_Selected;
                copy.palette.setColor(QPalette::ButtonText, Qt::white);
                copy.palette.setColor(QPalette::WindowText, Qt::white);
                copy.palette.setColor(QPalette::Text, Qt::white);
            }
            // A separator is reduced to a line one unit high, set in by 6 on both sides: an entry
            // 100 wide gets a line of 88.
            if (m->menuItemType == QStyleOptionMenuItem::Separator) {
                painter->fillRect(QRectF(m->rect.left() + 6, m->rect.center().y(), m->rect.width() - 12, 1),
                                  rgba(0.3, 0.6, 0.9, 0.35));
                return;
            }
            QProxyStyle::drawControl(element, &copy, painter, widget);
            return;
        }
        break;
    }
    case CE_MenuEmptyArea:
        return;
    case CE_ShapedFrame: {
        if (const auto* f = qstyleoption_cast<const QStyleOptionFrame*>(option)) {
            if (f->frameShape == QFrame::HLine || f->frameShape == QFrame::VLine) {
                const QRectF r(f->rect);
                // Rounding the centre down puts the line on whole units. A frame 3 high has its
                // centre at 1.5, and the line then fills the row at 1 instead of straddling two
                // rows.
                const QRectF line = f->frameShape == QFrame::HLine
                                        ? QRectF(r.left(), std::floor(r.center().y()), r.width(), 1)
                                        : QRectF(std::floor(r.center().x()), r.top(), 1, r.height());
                painter->fillRect(line, rgba(0.3, 0.6, 0.95, 0.35));
                return;
            }
            if (f->frameShape == QFrame::NoFrame)
                return;
            // Item lists and other framed areas: a translucent dark box without visible border.
            BoxStyle box;
            box.fill = rgba(0.01, 0.03, 0.07, 0.55);
            box.with_corners(2.0);
            box.paint(*painter, QRectF(f->rect));
            return;
        }
        break;
    }
    default:
        break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void UiStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                 const QWidget* widget) const
{
    switch (control) {
    case CC_Slider: {
        const auto* s = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (!s)
            break;
        // The geometry is still Fusion's, and QSlider asks the style for the same rectangles when
        // it handles the mouse, so the handle is drawn where it can be grabbed. Only the groove is
        // narrowed, to a band 6 thick around its centre line.
        const QRect groove = subControlRect(CC_Slider, s, SC_SliderGroove, widget);
        const QRect handle = subControlRect(CC_Slider, s, SC_SliderHandle, widget);
        const bool horizontal = s->orientation == Qt::Horizontal;
        BoxStyle rail;
        rail.fill = RAIL;
        rail.with_corners(2.0);
        const QRectF g = horizontal ? QRectF(groove.left(), groove.center().y() - 3, groove.width(), 6)
                                    : QRectF(groove.center().x() - 3, groove.top(), 6, groove.height());
        rail.paint(*painter, g);
        BoxStyle part = rail;
        part.fill = BLUE_FILL;
        // The filled part ends at the middle of the handle, which is painted last and hides that
        // end. Horizontally it starts at the left; vertically it reaches from the handle down to
        // the bottom.
        const QRectF filled = horizontal ? QRectF(g.left(), g.top(), handle.center().x() - g.left(), g.height())
                                         : QRectF(g.left(), handle.center().y(), g.width(), g.bottom() - handle.center().y());
        part.paint(*painter, filled);
        BoxStyle grab;
        grab.fill = BLUE_FILL;
        grab.with_border((s->state & State_MouseOver) ? QColor(Qt::white) : rgba(0.6, 0.85, 1.0, 0.9), 1);
        grab.with_corners(3.0);
        grab.paint(*painter, QRectF(handle).adjusted(1, 1, -1, -1));
        return;
    }
    case CC_ScrollBar: {
        const auto* s = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (!s)
            break;
        // The track covers the whole bar and no arrow buttons are drawn on it. With the extent of
        // 12 from pixelMetric, the inset of 2 below leaves a grabber 8 wide.
        painter->fillRect(s->rect, rgba(0.01, 0.03, 0.07, 0.45));
        const QRect grabber = subControlRect(CC_ScrollBar, s, SC_ScrollBarSlider, widget);
        BoxStyle box;
        box.fill = rgba(0.25, 0.55, 0.85, 0.55);
        box.with_corners(2.0);
        box.paint(*painter, QRectF(grabber).adjusted(2, 2, -2, -2));
        return;
    }
    default:
        break;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

int UiStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    case PM_IndicatorWidth:
        // A toggle needs room for its wide pill, while ordinary check boxes share the 18 of the
        // radio buttons. Layout and painting both depend on these values.
        return is_toggle(widget) ? 46 : 18;
    case PM_IndicatorHeight:
        return is_toggle(widget) ? 24 : 18;
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
        return 18;
    case PM_ScrollBarExtent:
        return 12;
    case PM_ScrollBarSliderMin:
        // Sets the shortest length of the grabber, so that it can still be caught with the mouse
        // when the content is very long.
        return 24;
    case PM_SliderThickness:
    case PM_SliderControlThickness:
        return 18;
    case PM_SliderLength:
        return 12;
    case PM_ButtonShiftHorizontal:
    case PM_ButtonShiftVertical:
        // Zero keeps a button's text and icon in place while it is pressed; only the box changes.
        return 0;
    case PM_DefaultFrameWidth:
        return 1;
    case PM_TabBarTabHSpace:
        return 28;
    case PM_TabBarTabVSpace:
        return 14;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QSize UiStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                const QWidget* widget) const
{
    if (type == CT_PushButton) {
        // Margins 12 left and right, 5 top and bottom, around the text and icon.
        const QSize s = size + QSize(24 + 2, 10 + 2);
        // The extra 2 is the border of 1 on each side. A text of 60 by 16 gives 86 by 28, while
        // one of 10 by 12 would give 36 by 24 and is raised to the minimum of 40 by 28.
        return s.expandedTo(QSize(40, 28));
    }
    if (type == CT_LineEdit)
        return (size + QSize(24, 10)).expandedTo(QSize(40, 30));
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

int UiStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                       QStyleHintReturn* data) const
{
    // The delay before a tooltip appears, in milliseconds.
    if (hint == SH_ToolTip_WakeUpDelay)
        return 500;
    return QProxyStyle::styleHint(hint, option, widget, data);
}
