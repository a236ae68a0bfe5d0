#pragma once
// A linked GLSL 3.30 program with cached uniform locations. Programs are made
// by ShaderLibrary, once per name, and shared by every material that names them.
//
// Linked programs are kept on disk between runs (Qt's program binary cache,
// keyed by the sources), so that a later start loads them instead of
// compiling. A program belongs to the share group it was linked in and
// serves every view of that group.

#include <QHash>
#include <QPointer>
#include <QString>
#include <memory>

class QOpenGLContextGroup;
class QOpenGLShaderProgram;

class ShaderProgram {
public:
    ShaderProgram(QString name, QString vertex_source, QString fragment_source);
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;
    ~ShaderProgram();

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
    std::unique_ptr<QOpenGLShaderProgram> _program;
    QPointer<QOpenGLContextGroup> _group;
    QHash<QString, int> _locations;
    bool _failed = false;
    QString _log;
};
