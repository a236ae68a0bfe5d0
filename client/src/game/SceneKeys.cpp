/*
 * Maps one key press to a command by tests in a fixed order: Ctrl+F, then the digits 1 to 9, then
 * the table. A key that matches nothing gives a default Command with action None, as F does
 * without Ctrl.
 */
#include "SceneKeys.h"

SceneKeys::Command SceneKeys::command_for(int key, Qt::KeyboardModifiers modifiers)
{
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    if (key == Qt::Key_F && ctrl)
        return {Action::FocusSearch};
    // Qt numbers the digit keys in sequence, so Key_3 minus Key_0 gives group 3. Key_0 is outside
    // the range and ends in the default case.
    if (key >= Qt::Key_1 && key <= Qt::Key_9)
        return {ctrl ? Action::StoreGroup : Action::RecallGroup, key - Qt::Key_0};
    switch (key) {
    case Qt::Key_Space: return {Action::TogglePause};
    case Qt::Key_PageUp: return {Action::Faster};
    case Qt::Key_PageDown: return {Action::Slower};
    // Plus and minus act only with the keypad modifier.
    case Qt::Key_Plus: return keypad ? Command{Action::Faster} : Command{};
    case Qt::Key_Minus: return keypad ? Command{Action::Slower} : Command{};
    case Qt::Key_O: return {Action::Graticule};
    case Qt::Key_C: return {Action::Clouds};
    case Qt::Key_L: return {Action::Labels};
    case Qt::Key_M: return {Action::NextMapMode};
    case Qt::Key_B: return {Action::Budget};
    case Qt::Key_N: return {Action::Diplomacy};
    case Qt::Key_U: return {Action::Military};
    case Qt::Key_R: return {Action::Strategic};
    case Qt::Key_H: return {Action::Build};
    case Qt::Key_T: return {Action::Trade};
    case Qt::Key_G: return {Action::Intel};
    case Qt::Key_K: return {Action::Login};
    case Qt::Key_Escape: return {Action::Escape};
    case Qt::Key_F1: return {Action::DebugHud};
    default: return {};
    }
}
