#pragma once
// The game scene's keyboard table: which pressed key (with which modifiers)
// stands for which action. Ctrl+F is tested first; apart from it and the
// digits, modifiers make no difference. Keys outside the table pass on.

#include <Qt>

class SceneKeys {
public:
    SceneKeys() = delete;

    enum class Action {
        None,
        FocusSearch,
        TogglePause,
        Faster,
        Slower,
        Graticule,
        RecallGroup,
        StoreGroup,
        Clouds,
        Labels,
        NextMapMode,
        Budget,
        Diplomacy,
        Military,
        Strategic,
        Build,
        Trade,
        Intel,
        Login,
        Escape,
        DebugHud,
    };

    struct Command {
        Action action = Action::None;
        int group = 0; // 1..9 for the unit groups
    };

    static Command command_for(int key, Qt::KeyboardModifiers modifiers);
};
