/*
 * Runs SceneKeys::command_for over a table of key and modifier pairs and compares the returned
 * action and group number, with no scene or window, so that the bindings are checked as a plain
 * function of two arguments.
 */
#include "SceneKeys.h"

#include <gtest/gtest.h>

namespace {

using A = SceneKeys::Action;

TEST(SceneKeys, TableOfKeys)
{
    // Rows with A::None pin combinations that must stay unbound, such as F without Ctrl, Plus
    // without the keypad modifier, or the digit 0. The group is the digit itself for the two group
    // actions, 3 for Key_3, and 0 otherwise.
    const struct {
        int key;
        Qt::KeyboardModifiers mods;
        A action;
        int group;
    } rows[] = {
        {Qt::Key_F, Qt::ControlModifier, A::FocusSearch, 0},
        {Qt::Key_F, Qt::NoModifier, A::None, 0},
        {Qt::Key_Space, Qt::NoModifier, A::TogglePause, 0},
        {Qt::Key_PageUp, Qt::NoModifier, A::Faster, 0},
        {Qt::Key_Plus, Qt::KeypadModifier, A::Faster, 0},
        {Qt::Key_Plus, Qt::NoModifier, A::None, 0},
        {Qt::Key_PageDown, Qt::ShiftModifier, A::Slower, 0},
        {Qt::Key_Minus, Qt::KeypadModifier, A::Slower, 0},
        {Qt::Key_O, Qt::NoModifier, A::Graticule, 0},
        {Qt::Key_3, Qt::NoModifier, A::RecallGroup, 3},
        {Qt::Key_9, Qt::ControlModifier, A::StoreGroup, 9},
        {Qt::Key_0, Qt::NoModifier, A::None, 0},
        {Qt::Key_C, Qt::NoModifier, A::Clouds, 0},
        {Qt::Key_L, Qt::NoModifier, A::Labels, 0},
        {Qt::Key_M, Qt::ShiftModifier, A::NextMapMode, 0},
        {Qt::Key_B, Qt::NoModifier, A::Budget, 0},
        {Qt::Key_N, Qt::NoModifier, A::Diplomacy, 0},
        {Qt::Key_U, Qt::NoModifier, A::Military, 0},
        {Qt::Key_R, Qt::NoModifier, A::Strategic, 0},
        {Qt::Key_H, Qt::NoModifier, A::Build, 0},
        {Qt::Key_T, Qt::NoModifier, A::Trade, 0},
        {Qt::Key_G, Qt::NoModifier, A::Intel, 0},
        {Qt::Key_K, Qt::ControlModifier, A::Login, 0},
        {Qt::Key_Escape, Qt::NoModifier, A::Escape, 0},
        {Qt::Key_F1, Qt::NoModifier, A::DebugHud, 0},
        {Qt::Key_W, Qt::NoModifier, A::None, 0},
    };
    for (const auto& r : rows) {
        const SceneKeys::Command c = SceneKeys::command_for(r.key, r.mods);
        // EXPECT lets the remaining rows run after a mismatch; the key is printed in hex, 46 for
        // Key_F.
        EXPECT_EQ(c.action, r.action) << std::hex << r.key;
        EXPECT_EQ(c.group, r.group) << std::hex << r.key;
    }
}

} // namespace
