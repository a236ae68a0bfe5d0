#pragma once
// A linked GLSL 3.30 program with cached uniform locations. Programs are made
// by ShaderLibrary, once per name, and shared by every material that names them.

#include "GpuHandle.h"

#include <QHash>
#include <QString>

class ShaderProgram {
public:
    ShaderProgram(QString name, QString vertex_source, QString fragment_source);
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    const QString& name() const { return _name; }
    // Compiles and links in the current context when needed; false when the
    // sources do not compile (the log was written once as a warning).
    bool use();
    // -1 when the program has no such active uniform.
    int uniform_location(const QString& uniform);
    bool failed() const { return _failed; }
    const QString& error_log() const { return _log; }

private:
    bool _build();

    QString _name;
    QString _vertex_source;
    QString _fragment_source;
    GpuHandle _program;
    QHash<QString, int> _locations;
    bool _failed = false;
    QString _log;
};
