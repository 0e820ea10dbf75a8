#pragma once
// The text trailer after a package's member area: GBK lines ending in CR LF that name the members with
// their offsets, carry four path lines, and end with the trailer's own position.
#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

namespace bundrel {

struct TrailerEntry {
    QString name;       // bare file name
    qint64 offset = 0;  // first byte in the package
};

struct PackageTrailer {
    QList<TrailerEntry> entries;
    QStringList paths;  // the carried path, then the configuration, table and library folders
    qint64 position = 0;  // where the trailer starts: the size of the member area
};

QByteArray formatTrailer(const PackageTrailer& trailer);

// Reads the trailer of a package: 1, or 2002 when the package has none or it is damaged (the end marker
// missing, offsets out of order or outside the member area). The four path lines are taken as they stand,
// so an empty one does not shift the later ones.
int readTrailer(QIODevice& package, PackageTrailer& trailer);

// A decimal number as C's strtol reads it (leading blanks, a sign, digits up to the first other character),
// in 64 bits; 0 when there is none.
qint64 cLong(QByteArrayView text);

}  // namespace bundrel
