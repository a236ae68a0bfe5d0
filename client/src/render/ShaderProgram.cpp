#include "ShaderProgram.h"

#include "GlFunctions.h"

#include <QDebug>
#include <QOpenGLFunctions_3_3_Core>

ShaderProgram::ShaderProgram(QString name, QString vertex_source, QString fragment_source)
    : _name(std::move(name)), _vertex_source(std::move(vertex_source)), _fragment_source(std::move(fragment_source))
{
}

namespace {

GLuint compile(QOpenGLFunctions_3_3_Core* f, GLenum type, const QString& source, QString& log)
{
    const QByteArray utf8 = source.toUtf8();
    const char* text = utf8.constData();
    GLuint shader = f->glCreateShader(type);
    f->glShaderSource(shader, 1, &text, nullptr);
    f->glCompileShader(shader);
    GLint ok = 0;
    f->glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        f->glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &len);
        QByteArray buf(std::max(len, 1), '\0');
        f->glGetShaderInfoLog(shader, len, nullptr, buf.data());
        log += QString::fromUtf8(buf);
        f->glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

bool ShaderProgram::_build()
{
    auto* f = GlFunctions::get();
    if (!f)
        return false;
    _locations.clear();
    _log.clear();
    const GLuint vs = compile(f, GL_VERTEX_SHADER, _vertex_source, _log);
    const GLuint fs = compile(f, GL_FRAGMENT_SHADER, _fragment_source, _log);
    if (!vs || !fs) {
        if (vs)
            f->glDeleteShader(vs);
        if (fs)
            f->glDeleteShader(fs);
        _failed = true;
        qWarning().noquote() << QStringLiteral("ShaderProgram: '%1' übersetzt nicht:\n%2").arg(_name, _log);
        return false;
    }
    const GLuint program = f->glCreateProgram();
    f->glAttachShader(program, vs);
    f->glAttachShader(program, fs);
    f->glLinkProgram(program);
    f->glDeleteShader(vs);
    f->glDeleteShader(fs);
    GLint ok = 0;
    f->glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        f->glGetProgramiv(program, GL_INFO_LOG_LENGTH, &len);
        QByteArray buf(std::max(len, 1), '\0');
        f->glGetProgramInfoLog(program, len, nullptr, buf.data());
        _log = QString::fromUtf8(buf);
        f->glDeleteProgram(program);
        _failed = true;
        qWarning().noquote() << QStringLiteral("ShaderProgram: '%1' bindet nicht:\n%2").arg(_name, _log);
        return false;
    }
    _program.reset(GpuHandle::Kind::Program, program);
    return true;
}

bool ShaderProgram::use()
{
    if (_failed)
        return false;
    if (!_program.valid_here() && !_build())
        return false;
    GlFunctions::get()->glUseProgram(_program.name());
    return true;
}

int ShaderProgram::uniform_location(const QString& uniform)
{
    auto it = _locations.constFind(uniform);
    if (it != _locations.constEnd())
        return it.value();
    const int loc = GlFunctions::get()->glGetUniformLocation(_program.name(), uniform.toUtf8().constData());
    _locations.insert(uniform, loc);
    return loc;
}
