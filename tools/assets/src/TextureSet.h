#pragma once
// The texture files of textures/earth/ and the steps that make them: sizes,
// sources, JPEG qualities and the smaller copies in mobile/.
#include <QImage>
#include <QString>
#include <QStringList>

class TextureSet {
public:
    TextureSet(QString marble_dir, QString sources_dir, QString out_dir);
    // "day", "night", "normal", "specular", "clouds", "stars", "detail".
    static QStringList steps();
    // Runs one step; "" on success, else the reason.
    QString run(const QString& step);

private:
    QString _day();
    QString _night();
    QString _normal();
    QString _specular();
    QString _clouds();
    QString _stars();
    QString _detail();
    // Land share at the given size, made once per size.
    QImage _land(int width, int height, int samples, QString* error);
    // Writes `name` and, when mobile_width > 0, mobile/`name` at that width.
    QString _write(const QImage& image, const QString& name, int quality, int mobile_width = 0);

    QString _marble;
    QString _sources;
    QString _out;
    QImage _land_cache;
};
