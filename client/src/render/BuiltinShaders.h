#pragma once
// Sources of the renderer's own programs: "builtin/unlit", "builtin/lit",
// "builtin/billboard" and "builtin/sky".

#include <QString>

class BuiltinShaders {
public:
    // Fills the sources and returns true for a built-in name.
    static bool find(const QString& name, QString& vertex, QString& fragment);
};
