/*
 * Tests the settings window against the process-wide GameSettings and a settings file in a
 * temporary folder. Controls write to the values in memory at once; save() puts them in the file,
 * while cancel() brings back the earlier ones. The fixture must set the folder before it loads,
 * and it empties the values after each test so that nothing leaks into the next.
 */
#include "AppPaths.h"
#include "GameSettings.h"
#include "SettingsPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class SettingsPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_dir.isValid());
        AppPaths::set_user_data_dir(_dir.path());
        // Values left by an earlier test would otherwise mix with what is loaded from this test's
        // folder.
        GameSettings::values().clear();
        GameSettings::load_all();
        _screen.resize(1600, 900);
        _panel = new SettingsPanel(&_screen);
    }
    void TearDown() override
    {
        GameSettings::values().clear();
        AppPaths::set_user_data_dir(QString());
    }

    QPushButton* button(const QString& text) const
    {
        for (QPushButton* b : _panel->findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        return nullptr;
    }

    QTemporaryDir _dir;
    // Owns every panel made with it as parent, including the second ones some tests create, and is
    // destroyed before `_dir`.
    QWidget _screen;
    SettingsPanel* _panel = nullptr;
};

} // namespace

TEST(SettingsPanelTexts, SliderResolutionAndAutosaveLabels)
{
    const SettingsPanel::Row* sensitivity = SettingsPanel::row_of("mouse_sensitivity");
    const SettingsPanel::Row* volume = SettingsPanel::row_of("volume_music");
    ASSERT_TRUE(sensitivity && volume);
    EXPECT_EQ(SettingsPanel::slider_text(*sensitivity, 0.3), "0.30");
    EXPECT_EQ(SettingsPanel::slider_text(*volume, 55), "55 %");
    // The fraction is cut off, not rounded: 80.9 would round to 81.
    EXPECT_EQ(SettingsPanel::slider_text(*volume, 80.9), "80 %");
    EXPECT_EQ(SettingsPanel::resolution_label(1920, 1080), "1920 × 1080");
    EXPECT_EQ(SettingsPanel::autosave_label(1), "1 Minute");
    EXPECT_EQ(SettingsPanel::autosave_label(10), "10 Minuten");
    // Every key of the quick cards is a row of some page.
    for (const auto& card : SettingsPanel::QUICK())
        for (const QString& key : card.keys)
            EXPECT_NE(SettingsPanel::row_of(key), nullptr) << key.toStdString();
}

TEST_F(SettingsPanelTest, ACardAndThePageShowTheSameSetting)
{
    _panel->show_page(2); // Audio: its three sliders and the Audio card's three
    QSlider* page_master = nullptr;
    QSlider* card_master = nullptr;
    const int master_position = static_cast<int>(GameSettings::real("volume_master"));
    for (QSlider* s : _panel->findChildren<QSlider*>()) {
        // Sliders carry no name here, so they are recognised by their range and by the master
        // volume as their value. The first match fills one pointer and the second the other; which
        // is which does not matter, as the test moves both in turn.
        if (s->maximum() == 100 && s->value() == master_position)
            (page_master ? card_master : page_master) = s;
    }
    ASSERT_TRUE(page_master && card_master);
    card_master->setValue(33);
    EXPECT_EQ(GameSettings::value("volume_master").toDouble(), 33.0);
    EXPECT_EQ(page_master->value(), 33);
    page_master->setValue(12);
    EXPECT_EQ(card_master->value(), 12);
}

TEST_F(SettingsPanelTest, ResetThenCancelLeavesTheSettingsAsTheyWere)
{
    // Changed and saved before the new panel is built, so memory and file both hold 10 when it
    // opens. The default is 55, which keeps the reset and the cancel apart.
    GameSettings::values()["volume_music"] = 10.0;
    GameSettings::save_all();
    SettingsPanel* panel = new SettingsPanel(&_screen);
    QSignalSpy closed(panel, &SettingsPanel::closed);
    panel->reset_to_defaults();
    EXPECT_EQ(GameSettings::value("volume_music").toDouble(), 55.0);
    panel->cancel();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(GameSettings::value("volume_music").toDouble(), 10.0);
}

TEST_F(SettingsPanelTest, ResetThenSaveWritesTheDefaults)
{
    GameSettings::values()["hud_alpha"] = 90.0;
    GameSettings::save_all();
    SettingsPanel* panel = new SettingsPanel(&_screen);
    panel->reset_to_defaults();
    panel->save();
    // Emptied and read back, so 62 cannot be a leftover in memory. Had save() written nothing, the
    // 90 stored above would return.
    GameSettings::values().clear();
    GameSettings::load_all();
    EXPECT_EQ(GameSettings::value("hud_alpha").toDouble(), 62.0);
}

TEST_F(SettingsPanelTest, AnUnknownAutosaveIntervalSelectsNothingAndPagesKeepChanges)
{
    // Set before the page is shown; 7 matches none of the four entries, and the list must show no
    // choice instead of a wrong one.
    GameSettings::values()["autosave_minutes"] = 7;
    _panel->show_page(5);
    int unselected = 0;
    for (QComboBox* list : _panel->findChildren<QComboBox*>())
        if (list->count() == 4 && list->itemText(0) == "1 Minute")
            unselected += list->currentIndex() == -1;
    // Both the page's list and the Gameplay card's.
    EXPECT_EQ(unselected, 2);

    // Unticks every box found, then leaves the page and comes back: the changes are not saved, so
    // they survive only if showing a page leaves the values in memory alone.
    for (QCheckBox* box : _panel->findChildren<QCheckBox*>())
        box->setChecked(false);
    _panel->show_page(0);
    _panel->show_page(5);
    EXPECT_FALSE(GameSettings::boolean("auto_pause"));
    EXPECT_FALSE(GameSettings::boolean("fresh_start"));
    EXPECT_EQ(_panel->current_page(), 5);
}
