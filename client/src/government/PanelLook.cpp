/*
 * Stateless helpers that style panels and labels, measure a panel's layout and render flag files
 * into pixmaps. Each call works only on its arguments and the theme's data.
 */
#include "PanelLook.h"

#include "AppPaths.h"
#include "UiTheme.h"

#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QSvgRenderer>
#include <QWidget>

void PanelLook::card(QWidget* panel)
{
    UiTheme::set_box(panel, UiTheme::glass());
    UiTheme::frost(panel);
    UiTheme::decorate(panel);
}

int PanelLook::height_for_width(QWidget* panel)
{
    QLayout* layout = panel->layout();
    if (!layout)
        return panel->sizeHint().height();
    // Applies pending layout changes first, so that widgets just added or hidden are counted
    // correctly.
    layout->activate();
    // The totals count the panel's own margins (its box's inner margin) as well.
    return layout->hasHeightForWidth() ? layout->totalHeightForWidth(panel->width()) : layout->totalSizeHint().height();
}

// With size 0 and bold false the font stays untouched. Once a size is given, the weight is set
// too, so a bold label turns normal unless bold is passed again.
void PanelLook::text(QLabel* label, const QColor& color, int pixel_size, bool bold)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
    if (pixel_size > 0 || bold) {
        QFont f = label->font();
        if (pixel_size > 0)
            f.setPixelSize(pixel_size);
        f.setBold(bold);
        label->setFont(f);
    }
}

// The theme's table comes first; the two-letter file is tried only when that has no path, and only
// if it exists. A missing or invalid file or an empty size gives a null pixmap.
QPixmap PanelLook::flag(const QString& code, const QString& iso_a2, const QSize& size, Qt::AspectRatioMode mode)
{
    QString path = UiTheme::flag_path(code);
    if (path.isEmpty() && !iso_a2.isEmpty()) {
        const QString fallback = AppPaths::asset(QString::fromLatin1(UiTheme::FLAG_PATH).arg(iso_a2.toLower()));
        if (QFile::exists(fallback))
            path = fallback;
    }
    if (path.isEmpty() || size.isEmpty())
        return {};
    QSvgRenderer svg(path);
    if (!svg.isValid())
        return {};
    QPixmap pix(size);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    QSizeF natural = svg.defaultSize().isEmpty() ? QSizeF(size) : QSizeF(svg.defaultSize());
    // Scales with the proportions kept by default, then centres. A 3:2 flag in a 100 × 100 square
    // becomes 150 × 100 and starts at x = -25, so both sides are cut off.
    natural.scale(size, mode);
    svg.render(&p, QRectF(QPointF((size.width() - natural.width()) / 2, (size.height() - natural.height()) / 2), natural));
    return pix;
}
