#pragma once
// The shared shader programs, one per name. A name "group/name" reads the
// files "shaders/group/name.vert" and "shaders/group/name.frag" through
// AppPaths::asset(); the renderer's own programs ("builtin/unlit",
// "builtin/lit", "builtin/billboard", "builtin/sky") are compiled in.
//
// A source line "#pragma switch NAME" declares a switch: a bool parameter
// that is compiled in as a constant, so that the code it turns off costs
// nothing (a software rasteriser runs both sides of every branch). Each
// combination of switch values is its own program, made on first use;
// get(name) alone declares the switches as ordinary bool uniforms.

#include "ShaderProgram.h"

#include <QString>
#include <QStringList>
#include <memory>

class ShaderLibrary {
public:
    // The program of that name; a program whose files are missing is returned
    // too, marked failed, after one warning, and draws nothing.
    static std::shared_ptr<ShaderProgram> get(const QString& name);
    // The switches the program's sources declare, in order of appearance.
    static QStringList switches(const QString& name);
    // The program with switch i compiled as true where bit i of `switch_values` is set.
    static std::shared_ptr<ShaderProgram> get(const QString& name, quint32 switch_values);
    // Registers sources under a name (tests, generated shaders); replaces an earlier one.
    static void register_source(const QString& name, const QString& vertex, const QString& fragment);
};
