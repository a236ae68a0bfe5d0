#include "AppPaths.h"
#include "FrostSource.h"
#include "GameSettings.h"
#include "IconView.h"
#include "UiStyle.h"
#include "UiTheme.h"
#include "WarningCatcher.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A theme installed for the test's widgets, the previous style restored after.
class UiThemeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GameSettings::values().clear();
        UiTheme::install();
    }
    void TearDown() override
    {
        UiTheme::flag_codes().clear();
        GameSettings::values().clear();
    }
};

// The widget as drawn over a transparent background.
QImage render(QWidget& w)
{
    w.ensurePolished();
    QImage image(w.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

TEST_F(UiThemeTest, FlagsComeFromTheCodeTableLowerCased)
{
    WarningCatcher catcher;
    // Before the game scene fills the table no code has a flag.
    EXPECT_TRUE(UiTheme::flag(QStringLiteral("DEU")).isNull());

    UiTheme::flag_codes().insert(QStringLiteral("DEU"), QStringLiteral("DE"));
    UiTheme::flag_codes().insert(QStringLiteral("XXX"), QStringLiteral("QQ"));
    struct Case {
        const char* code;
        bool has_flag;
    };
    for (const Case& c : {Case{"DEU", true}, Case{"FRA", false}, Case{"XXX", false}, Case{"", false}}) {
        const QIcon flag = UiTheme::flag(QString::fromLatin1(c.code));
        EXPECT_EQ(!flag.isNull(), c.has_flag) << c.code;
        if (c.has_flag) {
            EXPECT_FALSE(flag.pixmap(QSize(30, 20)).isNull()) << c.code;
        }
    }
    EXPECT_TRUE(UiTheme::flag_path(QStringLiteral("DEU")).endsWith(QStringLiteral("icons/flags/de.svg")));
    // The missing file of "qq" is reported; an unknown code is not a fault.
    EXPECT_EQ(catcher.warnings.filter(QStringLiteral("qq.svg")).size(), 1);
}

TEST_F(UiThemeTest, IconsAreTintedAndAMissingOneGivesNoImage)
{
    WarningCatcher catcher;
    const QPixmap pause = UiTheme::icon_pixmap(QStringLiteral("player-pause"), 24, UiTheme::GOLD);
    ASSERT_FALSE(pause.isNull());
    const QImage image = pause.toImage().convertToFormat(QImage::Format_ARGB32);
    // The left bar's stroke of the pause symbol, in gold.
    const QColor stroke = image.pixelColor(6, 12);
    EXPECT_GT(stroke.alpha(), 200);
    EXPECT_NEAR(stroke.redF(), UiTheme::GOLD.redF(), 0.02);
    EXPECT_NEAR(stroke.blueF(), UiTheme::GOLD.blueF(), 0.02);
    EXPECT_EQ(image.pixelColor(12, 12).alpha(), 0);

    EXPECT_TRUE(UiTheme::icon(QStringLiteral("no-such-icon")).isNull());
    EXPECT_TRUE(UiTheme::icon_pixmap(QStringLiteral("no-such-icon"), 24, Qt::white).isNull());
    IconView view(QStringLiteral("no-such-icon"), 22, Qt::white);
    EXPECT_FALSE(view.has_image());
    view.resize(22, 22);
    render(view); // paints nothing, and does not fail
    EXPECT_FALSE(catcher.warnings.filter(QStringLiteral("no-such-icon.svg")).isEmpty());
}

TEST_F(UiThemeTest, TogglePillsHaveTheirKnobAtTheEnd)
{
    for (const bool on : {false, true}) {
        const QImage pill = UiTheme::toggle_pill(on);
        ASSERT_EQ(pill.size(), QSize(46, 24));
        const int knob = on ? 34 : 11;
        const int track = on ? 14 : 31;
        EXPECT_EQ(pill.pixelColor(knob, 12), QColor(Qt::white)) << on;
        const QColor t = pill.pixelColor(track, 2);
        EXPECT_EQ(t.alpha(), 255) << on;
        EXPECT_EQ(t.rgb(), (on ? QColor::fromRgbF(0.15f, 0.6f, 0.95f) : QColor::fromRgbF(0.28f, 0.33f, 0.4f)).rgb())
            << on;
        // Outside the stadium.
        EXPECT_EQ(pill.pixelColor(0, 0).alpha(), 0) << on;
        EXPECT_EQ(pill.pixelColor(45, 23).alpha(), 0) << on;
    }
}

TEST_F(UiThemeTest, GlassTakesTheHudAlphaOfTheMomentItIsMade)
{
    EXPECT_NEAR(UiTheme::glass().fill.alphaF(), 0.62, 0.005);
    const BoxStyle before = UiTheme::glass();
    GameSettings::values().insert(QStringLiteral("hud_alpha"), 30);
    EXPECT_NEAR(UiTheme::glass().fill.alphaF(), 0.30, 0.005);
    EXPECT_NEAR(before.fill.alphaF(), 0.62, 0.005);
}

TEST_F(UiThemeTest, BoxesAreDrawnWithTheirChamferedCorners)
{
    QWidget panel;
    panel.resize(120, 80);
    BoxStyle box = UiTheme::glass(Qt::red, 10.0);
    box.fill = QColor(0, 0, 255);
    UiTheme::set_box(&panel, box);
    EXPECT_EQ(panel.contentsMargins(), QMargins(10, 10, 10, 10));
    const QImage image = render(panel);
    EXPECT_EQ(image.pixelColor(60, 40), QColor(0, 0, 255));
    // Cut corners top left and bottom right, rounded (radius 2) corners elsewhere.
    EXPECT_EQ(image.pixelColor(2, 2).alpha(), 0);
    EXPECT_EQ(image.pixelColor(117, 77).alpha(), 0);
    EXPECT_EQ(image.pixelColor(117, 3).blue(), 255);
    EXPECT_GT(image.pixelColor(60, 0).red(), 200); // the border
}

TEST_F(UiThemeTest, DecorationStrokesFollowThePanelsSize)
{
    QWidget panel;
    panel.resize(200, 100);
    UiTheme::decorate(&panel, QColor(255, 0, 0));
    QImage image = render(panel);
    EXPECT_EQ(image.pixelColor(30, 1), QColor(255, 0, 0));     // top stroke
    EXPECT_EQ(image.pixelColor(100, 1).alpha(), 0);            // beyond 0.45 · W
    EXPECT_EQ(image.pixelColor(1, 30), QColor(255, 0, 0));     // left stroke
    EXPECT_EQ(image.pixelColor(170, 99), QColor(255, 0, 0));   // bottom stroke
    EXPECT_EQ(image.pixelColor(199, 70), QColor(255, 0, 0));   // right stroke
    panel.resize(300, 150);
    image = render(panel);
    EXPECT_EQ(image.pixelColor(299, 120), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(130, 1), QColor(255, 0, 0));
}

// A frosted control paints only its tint; the view under it gets the
// control's outline, placed over the view and cut by the control's parents.
TEST_F(UiThemeTest, FrostedControlsPaintTheirTintAndHandTheirOutlineToTheView)
{
    QWidget window;
    window.resize(400, 300);
    auto* view = new QWidget(&window);
    view->setGeometry(0, 50, 400, 250);
    auto* panel = new QWidget(&window);
    panel->setGeometry(200, 0, 100, 100);
    BoxStyle box;
    box.fill = QColor(0, 0, 0, 0);
    box.fill.setAlphaF(0.125f); // half way to an opaque backdrop
    box.with_chamfer(6.0, 1.0);
    UiTheme::set_box(panel, box);
    UiTheme::frost(panel);
    EXPECT_TRUE(FrostSource::instance()->is_frosted(panel));
    // In a parent that cuts it: only its top-left quarter can show.
    auto* corner = new QWidget(&window);
    corner->setGeometry(350, 250, 50, 50);
    auto* button = new QPushButton(corner);
    button->setGeometry(0, 0, 100, 100);
    UiTheme::frost(button);
    window.show();

    // Before it painted, the control's box gives its outline.
    FrostSource* frost = FrostSource::instance();
    std::vector<FrostShape> shapes = frost->shapes_over(view);
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0].rect, QRectF(200, -50, 100, 100));
    EXPECT_EQ(shapes[0].clip, QRectF(200, 0, 100, 50)); // the view's top edge cuts it
    EXPECT_EQ(shapes[0].corner, (std::array<double, 4>{6, 1, 6, 1}));
    EXPECT_EQ(shapes[0].cut, (std::array<bool, 4>{true, false, true, false}));
    EXPECT_NEAR(shapes[0].opacity, 0.5, 1e-3);
    EXPECT_EQ(shapes[1].rect, QRectF(350, 200, 100, 100));
    EXPECT_EQ(shapes[1].clip, QRectF(350, 200, 50, 50));

    // The tint alone: 12.5 % black over nothing, no picture behind it.
    const QImage image = render(*panel);
    EXPECT_EQ(image.pixelColor(50, 50), QColor(0, 0, 0, 32));
    // A button paints its whole rectangle as background and its cut box over
    // it: the opaque background already holds the box.
    render(*button);
    shapes = frost->shapes_over(view);
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[1].corner, (std::array<double, 4>{}));
    EXPECT_EQ(shapes[1].rect, QRectF(350, 200, 100, 100));
    // A background that does not hold the box leaves both.
    FrostShape small;
    small.rect = QRectF(0, 0, 10, 10);
    frost->set_shape(button, FrostSource::Layer::Background, small);
    shapes = frost->shapes_over(view);
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_EQ(shapes[2].corner, (std::array<double, 4>{6, 1, 6, 1}));
    EXPECT_EQ(shapes[2].opacity, 1.0);

    panel->hide();
    corner->move(0, 0); // over the window, not over the view
    EXPECT_TRUE(frost->shapes_over(view).empty());
    QWidget other;
    EXPECT_TRUE(frost->shapes_over(&other).empty());
}

// Over a view that composes the backdrop, a frosted control covers the
// controls below it with that backdrop: what they painted under its outline
// gives way, and only its own tint is left there.
TEST_F(UiThemeTest, FrostedControlsOverAComposingViewClearWhatLiesBelowThem)
{
    QWidget window;
    window.resize(300, 200);
    auto* view = new QWidget(&window);
    view->setGeometry(0, 0, 200, 200); // the right 100 px lie beside it
    auto* below = new QWidget(&window);
    below->setGeometry(0, 0, 300, 200);
    below->setAutoFillBackground(true);
    QPalette p = below->palette();
    p.setColor(QPalette::Window, Qt::red);
    below->setPalette(p);
    auto* panel = new QWidget(&window);
    panel->setGeometry(50, 50, 200, 100);
    BoxStyle box;
    box.fill = QColor(0, 0, 255, 64);
    UiTheme::set_box(panel, box);
    UiTheme::frost(panel);
    auto draw = [&window] {
        QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        window.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image.convertToFormat(QImage::Format_ARGB32);
    };
    window.show();
    // No view composes: the tint lies over the red control.
    EXPECT_GT(draw().pixelColor(100, 100).red(), 150);

    FrostSource::instance()->add_view(view);
    const QImage image = draw();
    EXPECT_EQ(image.pixelColor(100, 100), QColor(0, 0, 255, 64)) << "over the view: only the tint";
    EXPECT_GT(image.pixelColor(230, 100).red(), 150) << "beside the view the red control stays";
    EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::red)) << "outside the control";
    EXPECT_EQ(FrostSource::instance()->composed_area(panel), QRectF(-50, -50, 200, 200));
    delete view;
    EXPECT_TRUE(FrostSource::instance()->composed_area(panel).isEmpty());
}

TEST_F(UiThemeTest, FrostIsWantedWhileAFrostedControlIsVisible)
{
    QWidget window;
    auto* panel = new QWidget(&window);
    QSignalSpy spy(FrostSource::instance(), &FrostSource::wanted_changed);
    UiTheme::frost(panel);
    EXPECT_FALSE(FrostSource::instance()->wanted());
    window.show();
    EXPECT_TRUE(FrostSource::instance()->wanted());
    panel->hide();
    EXPECT_FALSE(FrostSource::instance()->wanted());
    panel->show();
    // The view under it composes again when the control moves, resizes or paints another outline.
    QSignalSpy shapes(FrostSource::instance(), &FrostSource::shapes_changed);
    panel->move(10, 10);
    panel->resize(50, 40);
    EXPECT_EQ(shapes.count(), 2);
    FrostShape same;
    same.rect = QRectF(0, 0, 50, 40);
    FrostSource::instance()->set_shape(panel, FrostSource::Layer::Background, same);
    FrostSource::instance()->set_shape(panel, FrostSource::Layer::Background, same);
    EXPECT_EQ(shapes.count(), 3);
    delete panel;
    EXPECT_FALSE(FrostSource::instance()->wanted());
    EXPECT_EQ(spy.count(), 4);
}

TEST_F(UiThemeTest, WindowizeReplacesTheTitleAndTheNestedCloseButton)
{
    QWidget panel;
    auto* layout = new QVBoxLayout(&panel);
    auto* title = new QLabel(QStringLiteral("Haushalt"));
    layout->addWidget(new QLabel(QStringLiteral("oben")));
    layout->addWidget(title);
    auto* inner = new QWidget;
    auto* inner_layout = new QHBoxLayout(inner);
    auto* deeper = new QWidget;
    auto* own_close = new QPushButton(QStringLiteral("Schließen"), deeper);
    auto* keep = new QPushButton(QStringLiteral("Schließen und weiter"), deeper);
    inner_layout->addWidget(deeper);
    layout->addWidget(inner);
    int own_presses = 0;
    QObject::connect(own_close, &QPushButton::clicked, &panel, [&] {
        ++own_presses;
        panel.hide();
    });
    panel.show();

    QPushButton* close = UiTheme::windowize(&panel, title, QStringLiteral("coins"));
    ASSERT_NE(close, nullptr);
    QApplication::processEvents(); // widgets put into a shown layout appear on the next turn
    EXPECT_TRUE(own_close->isHidden());
    EXPECT_FALSE(keep->isHidden());
    EXPECT_FALSE(close->isHidden());
    EXPECT_TRUE(close->text().isEmpty());
    EXPECT_EQ(close->toolTip(), QStringLiteral("Schließen"));
    EXPECT_EQ(title->font().pixelSize(), 23);
    EXPECT_TRUE(UiTheme::box_of(&panel).has_value());
    EXPECT_TRUE(FrostSource::instance()->is_frosted(&panel));
    // The header stands where the title stood, the separator right after it.
    auto* header = qobject_cast<QHBoxLayout*>(layout->itemAt(1)->layout());
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->itemAt(1)->widget(), title);
    EXPECT_EQ(header->itemAt(2)->widget(), close);
    auto* separator = qobject_cast<QFrame*>(layout->itemAt(2)->widget());
    ASSERT_NE(separator, nullptr);
    EXPECT_EQ(separator->frameShape(), QFrame::HLine);

    close->click();
    EXPECT_EQ(own_presses, 1);
    EXPECT_TRUE(panel.isHidden());
}

TEST_F(UiThemeTest, WindowizeWithoutOwnCloseButtonHidesThePanel)
{
    QWidget panel;
    auto* layout = new QVBoxLayout(&panel);
    auto* title = new QLabel(QStringLiteral("Handel"));
    layout->addWidget(title);
    panel.show();
    QPushButton* close = UiTheme::windowize(&panel, title, QStringLiteral("coins"));
    close->click();
    EXPECT_TRUE(panel.isHidden());
}

TEST_F(UiThemeTest, TheApplicationStyleAndFontAreTheThemes)
{
    EXPECT_TRUE(qobject_cast<UiStyle*>(QApplication::style()));
    EXPECT_EQ(QApplication::font().family(), QStringLiteral("Exo 2"));
    EXPECT_EQ(QApplication::font().pixelSize(), 15);
    QLabel* caption = UiTheme::section(QStringLiteral("Steuern"));
    EXPECT_EQ(caption->text(), QStringLiteral("STEUERN"));
    EXPECT_EQ(caption->palette().color(QPalette::WindowText), UiTheme::GOLD);
    delete caption;

    // A main-action button is drawn strong blue.
    QPushButton button(QStringLiteral("Los"));
    button.resize(120, 36);
    UiTheme::primary(&button);
    const QColor fill = render(button).pixelColor(20, 18);
    EXPECT_NEAR(fill.blueF(), 0.68, 0.02);
    EXPECT_NEAR(fill.greenF(), 0.42, 0.02);
}
