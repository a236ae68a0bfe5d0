/*
 * Turns a shader name into a shared program, caching at two levels: the source texts with the
 * switches they declare, and the programs made from them. A request first fetches the sources,
 * then looks for a program under a key of name and switch values, and only on a miss writes the
 * switch lines out as GLSL. Nothing is compiled here, so no GL context is needed. Registering new
 * sources has to drop the programs made from the old ones.
 */
#include "ShaderLibrary.h"

#include "AppPaths.h"
#include "BuiltinShaders.h"

#include <QDebug>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

namespace {

struct Source {
    QString vertex;
    QString fragment;
    QStringList switches;
};

QHash<QString, Source>& sources()
{
    static QHash<QString, Source> map;
    return map;
}

// Keyed by name, or by name and switch values ("globe/earth#5").
QHash<QString, std::shared_ptr<ShaderProgram>>& programs()
{
    static QHash<QString, std::shared_ptr<ShaderProgram>> map;
    return map;
}

// With MultilineOption the match stops before the line break, so replacing it leaves the line
// numbers in the GLSL compiler's messages unchanged.
const QRegularExpression& switch_line()
{
    static const QRegularExpression re(QStringLiteral("^[ \\t]*#pragma[ \\t]+switch[ \\t]+([A-Za-z_][A-Za-z0-9_]*)[ \\t]*$"),
                                       QRegularExpression::MultilineOption);
    return re;
}

QString read_text(const QString& path, bool& ok)
{
    QFile file(path);
    ok = file.open(QIODevice::ReadOnly);
    return ok ? QString::fromUtf8(file.readAll()) : QString();
}

// Both stages share one list, vertex switches first and each name once, so a switch declared in
// both has the same bit in both.
Source make_source(QString vertex, QString fragment)
{
    Source s{std::move(vertex), std::move(fragment), {}};
    for (const QString* text : {&s.vertex, &s.fragment}) {
        auto it = switch_line().globalMatch(*text);
        while (it.hasNext()) {
            const QString name = it.next().captured(1);
            if (!s.switches.contains(name))
                s.switches << name;
        }
    }
    return s;
}

// The reference points into the map, so don't keep it across a later insertion.
const Source& source(const QString& name)
{
    auto& map = sources();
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
    // Stored even when a file was missing, so the next request finds the entry and does not read
    // or warn again.
    return map.insert(name, make_source(vs, fs)).value();
}

// The switch lines as uniforms (no values given) or as constants.
QString resolve(const QString& text, const QStringList& switches, const quint32* values)
{
    QString out;
    out.reserve(text.size() + 64);
    qsizetype pos = 0;
    auto it = switch_line().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(pos, m.capturedStart() - pos);
        const QString name = m.captured(1);
        if (values) {
            const bool on = (*values >> switches.indexOf(name)) & 1u;
            out += QStringLiteral("const bool %1 = %2;").arg(name, on ? QStringLiteral("true") : QStringLiteral("false"));
        } else {
            out += QStringLiteral("uniform bool %1;").arg(name);
        }
        pos = m.capturedEnd();
    }
    out += QStringView(text).mid(pos);
    return out;
}

std::shared_ptr<ShaderProgram> program(const QString& name, const quint32* values)
{
    const Source& s = source(name);
    quint32 used = 0;
    // Bits beyond the declared switches are cleared so that they make no duplicate programs: with
    // two switches, 13 & 3 = 1 gives the key "name#1". From 32 switches on the mask is all ones,
    // as shifting a 32-bit value by 32 is undefined.
    if (values)
        used = *values & (s.switches.size() >= 32 ? ~0u : ((1u << s.switches.size()) - 1u));
    const QString key = values ? name + QLatin1Char('#') + QString::number(used) : name;
    auto& map = programs();
    auto it = map.find(key);
    if (it != map.end())
        return it.value();
    const quint32* v = values ? &used : nullptr;
    auto p = std::make_shared<ShaderProgram>(name, resolve(s.vertex, s.switches, v), resolve(s.fragment, s.switches, v));
    map.insert(key, p);
    return p;
}

} // namespace

std::shared_ptr<ShaderProgram> ShaderLibrary::get(const QString& name)
{
    return program(name, nullptr);
}

QStringList ShaderLibrary::switches(const QString& name)
{
    return source(name).switches;
}

std::shared_ptr<ShaderProgram> ShaderLibrary::get(const QString& name, quint32 switch_values)
{
    return program(name, &switch_values);
}

void ShaderLibrary::register_source(const QString& name, const QString& vertex, const QString& fragment)
{
    sources().insert(name, make_source(vertex, fragment));
    auto& map = programs();
    const QString prefix = name + QLatin1Char('#');
    // The '#' in the prefix spares other names that merely begin with this one. Holders of a
    // dropped program keep it with its old sources.
    for (auto it = map.begin(); it != map.end();) {
        if (it.key() == name || it.key().startsWith(prefix))
            it = map.erase(it);
        else
            ++it;
    }
}
