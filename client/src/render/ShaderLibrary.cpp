#include "ShaderLibrary.h"

#include "AppPaths.h"
#include "BuiltinShaders.h"

#include <QDebug>
#include <QFile>
#include <QHash>

namespace {

QHash<QString, std::shared_ptr<ShaderProgram>>& programs()
{
    static QHash<QString, std::shared_ptr<ShaderProgram>> map;
    return map;
}

QString read_text(const QString& path, bool& ok)
{
    QFile file(path);
    ok = file.open(QIODevice::ReadOnly);
    return ok ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

std::shared_ptr<ShaderProgram> ShaderLibrary::get(const QString& name)
{
    auto& map = programs();
    auto it = map.find(name);
    if (it != map.end())
        return it.value();
    QString vs, fs;
    if (!BuiltinShaders::find(name, vs, fs)) {
        const QString base = AppPaths::asset(QStringLiteral("shaders/") + name);
        bool ok_v = false, ok_f = false;
        vs = read_text(base + QStringLiteral(".vert"), ok_v);
        fs = read_text(base + QStringLiteral(".frag"), ok_f);
        if (!ok_v || !ok_f)
            qWarning().noquote() << QStringLiteral("ShaderLibrary: Shader '%1' nicht gefunden (%2.vert/.frag).")
                                        .arg(name, base);
    }
    auto program = std::make_shared<ShaderProgram>(name, vs, fs);
    map.insert(name, program);
    return program;
}

void ShaderLibrary::register_source(const QString& name, const QString& vertex, const QString& fragment)
{
    programs().insert(name, std::make_shared<ShaderProgram>(name, vertex, fragment));
}
