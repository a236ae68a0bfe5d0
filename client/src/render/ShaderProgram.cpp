/*
 * Builds a GL program from its two sources the first time it is used, and again when the current
 * context belongs to another share group. A source error is final for the object, whereas a
 * missing context only fails that one call. Uniform locations are looked up once per link and
 * cached.
 */
#include "ShaderProgram.h"

#include "GlFunctions.h"

#include <QDebug>
#include <QOpenGLContext>
#include <QOpenGLFunctions_3_3_Core>
#include <QOpenGLShaderProgram>

ShaderProgram::ShaderProgram(QString name, QString vertex_source, QString fragment_source)
    : _name(std::move(name)), _vertex_source(std::move(vertex_source)), _fragment_source(std::move(fragment_source))
{
}

// The program's GL name goes back to its share group, now or when one of its contexts is next current.
ShaderProgram::~ShaderProgram() = default;

bool ShaderProgram::_build()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context || !GlFunctions::get())
        return false;
    // Locations belong to one link. This also drops any -1 cached by a lookup made before the
    // program existed.
    _locations.clear();
    _log.clear();
    auto program = std::make_unique<QOpenGLShaderProgram>();
    // Cacheable: the sources are compiled only when no binary of them is on disk yet.
    const bool added = program->addCacheableShaderFromSourceCode(QOpenGLShader::Vertex, _vertex_source) &&
                       program->addCacheableShaderFromSourceCode(QOpenGLShader::Fragment, _fragment_source);
    if (!added || !program->link()) {
        _log = program->log();
        _failed = true;
        qWarning().noquote() << QStringLiteral("ShaderProgram: '%1' übersetzt oder bindet nicht:\n%2").arg(_name, _log);
        return false;
    }
    _program = std::move(program);
    _group = context->shareGroup();
    return true;
}

bool ShaderProgram::use()
{
    if (_failed)
        return false;
    QOpenGLContext* current = QOpenGLContext::currentContext();
    // The QPointer turns null when its group is destroyed, so a new group at the same address is
    // not mistaken for the old one.
    const bool usable = _program && current && _group && current->shareGroup() == _group.data();
    if (!usable && !_build())
        return false;
    GlFunctions::get()->glUseProgram(_program->programId());
    return true;
}

// A name not yet cached needs a current context once the program is linked.
int ShaderProgram::uniform_location(const QString& uniform)
{
    auto it = _locations.constFind(uniform);
    if (it != _locations.constEnd())
        return it.value();
    const int loc = _program ? GlFunctions::get()->glGetUniformLocation(_program->programId(), uniform.toUtf8().constData())
                             : -1;
    _locations.insert(uniform, loc);
    return loc;
}
