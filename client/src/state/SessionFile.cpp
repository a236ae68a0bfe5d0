#include "SessionFile.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QSaveFile>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

const QString kSection = QStringLiteral("sessions");

struct Section {
    QString name;
    std::vector<std::pair<QString, QString>> entries;
};

QByteArray escape(const QString& text)
{
    static const QByteArray reserved = QByteArrayLiteral("%=[];#");
    QByteArray out;
    const QByteArray utf8 = text.toUtf8();
    out.reserve(utf8.size());
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if (c > 0x20 && c < 0x7f && !reserved.contains(ch)) {
            out.append(ch);
        } else {
            out.append('%');
            out.append(QByteArray::number(c >> 4, 16).toUpper());
            out.append(QByteArray::number(c & 0xf, 16).toUpper());
        }
    }
    return out;
}

QString unescape(QByteArrayView text)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text.toByteArray()));
}

// Reads the whole file; false when it exists but cannot be read.
bool read_sections(const QString& path, std::vector<Section>& out)
{
    out.clear();
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    Section* current = nullptr;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (QByteArray line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            const QString name = unescape(QByteArrayView(line).sliced(1, line.size() - 2).trimmed());
            out.push_back(Section{name, {}});
            current = &out.back();
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        if (!current) {
            out.push_back(Section{QString(), {}});
            current = &out.back();
        }
        current->entries.emplace_back(unescape(QByteArrayView(line).first(eq).trimmed()),
                                      unescape(QByteArrayView(line).sliced(eq + 1).trimmed()));
    }
    return true;
}

} // namespace

SessionFile::SessionFile(QString path)
    : _path(std::move(path))
{
}

QString SessionFile::load_token(const QString& url) const
{
    std::vector<Section> sections;
    if (!read_sections(_path, sections))
        return {};
    for (const Section& s : sections)
        if (s.name == kSection)
            for (const auto& [k, v] : s.entries)
                if (k == url)
                    return v;
    return {};
}

bool SessionFile::store_token(const QString& url, const QString& token) const
{
    std::vector<Section> sections;
    if (!read_sections(_path, sections))
        sections.clear(); // an unreadable file is replaced, as a missing one
    auto section = std::find_if(sections.begin(), sections.end(),
                                [](const Section& s) { return s.name == kSection; });
    if (section == sections.end()) {
        if (token.isEmpty())
            return true; // nothing to erase
        sections.push_back(Section{kSection, {}});
        section = sections.end() - 1;
    }
    auto& entries = section->entries;
    std::erase_if(entries, [&](const auto& e) { return e.first == url && token.isEmpty(); });
    if (!token.isEmpty()) {
        auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.first == url; });
        if (it != entries.end())
            it->second = token;
        else
            entries.emplace_back(url, token);
    }

    QByteArray text;
    for (const Section& s : sections) {
        if (!s.name.isEmpty())
            text += '[' + escape(s.name) + "]\n";
        for (const auto& [k, v] : s.entries)
            text += escape(k) + '=' + escape(v) + '\n';
        text += '\n';
    }

    QDir().mkpath(QFileInfo(_path).absolutePath());
    QSaveFile file(_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Before the first byte of a token is written.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(text);
    return file.commit();
}
