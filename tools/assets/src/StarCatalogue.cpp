/*
 * Reads a binary star list in one pass: the header is checked first, then fixed-size records are
 * read until the data ends, and any failure discards the stars read so far.
 */
#include "StarCatalogue.h"

#include <QDataStream>
#include <QFile>

std::optional<std::vector<Star>> StarCatalogue::load(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("StarCatalogue: cannot open %1").arg(path);
        return std::nullopt;
    }
    QDataStream in(&file);
    in.setByteOrder(QDataStream::BigEndian);
    in.setFloatingPointPrecision(QDataStream::DoublePrecision);
    quint32 magic = 0;
    qint32 version = 0;
    in >> magic >> version;
    if (magic != 0x73746172u || version != 4) {
        *error = QStringLiteral("StarCatalogue: %1 is no star file of version 4").arg(path);
        return std::nullopt;
    }
    std::vector<Star> stars;
    // A file that stops right after the header yields an empty list, not an error.
    while (!in.atEnd()) {
        Star s;
        qint32 number = 0, colour = 0;
        in >> number >> s.ra >> s.dec >> s.magnitude >> colour;
        // One check covers the whole 32-byte record, because the stream keeps its first error
        // status.
        if (in.status() != QDataStream::Ok) {
            *error = QStringLiteral("StarCatalogue: %1 ends inside a record").arg(path);
            return std::nullopt;
        }
        s.number = number;
        s.colour = colour;
        stars.push_back(s);
    }
    return stars;
}
