#pragma once
// The shared shader programs, one per name. A name "group/name" reads the
// files "shaders/group/name.vert" and "shaders/group/name.frag" through
// AppPaths::asset(); the renderer's own programs ("builtin/unlit",
// "builtin/lit", "builtin/billboard", "builtin/sky") are compiled in.

#include "ShaderProgram.h"

#include <QString>
#include <memory>

class ShaderLibrary {
public:
    // The program of that name; a program whose files are missing is returned
    // too, marked failed, after one warning, and draws nothing.
    static std::shared_ptr<ShaderProgram> get(const QString& name);
    // Registers sources under a name (tests, generated shaders); replaces an earlier one.
    static void register_source(const QString& name, const QString& vertex, const QString& fragment);
};
