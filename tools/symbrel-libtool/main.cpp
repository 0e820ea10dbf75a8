// Packs template source text into the scrambled template library file, unpacks a library back to
// source text, and packs the welding glyph source and the tolerance table sources into their files:
//                symbrel-libtool pack <source.txt> <library.lib>
//                symbrel-libtool unpack <library.lib> <source.txt>
//                symbrel-libtool glyphs <glyphs.txt> <ov013s.lib>
//                symbrel-libtool tolerance <table.txt> <table.lib>
#include "symbrel/LibraryCodec.h"
#include "symbrel/ToleranceTable.h"
#include "symbrel/WeldGlyphs.h"

#include "platform/system/AtomicFile.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <map>

namespace {

int fail(const QString& message)
{
    std::fprintf(stderr, "symbrel-libtool: %s\n", qPrintable(message));
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    using Packer = std::optional<QByteArray> (*)(QByteArrayView, QString*);
    const std::map<QString, Packer> packers{{"pack", &symbrel::library::pack},
                                            {"glyphs", &symbrel::packWeldGlyphs},
                                            {"tolerance", &symbrel::packToleranceTable}};
    if (args.size() != 3 || (args[0] != "unpack" && !packers.count(args[0])))
        return fail("usage: symbrel-libtool pack <source.txt> <library.lib> | unpack <library.lib> <source.txt>"
                    " | glyphs <glyphs.txt> <ov013s.lib> | tolerance <table.txt> <table.lib>");
    QFile in(args[1]);
    if (!in.open(QIODevice::ReadOnly))
        return fail(args[1] + ": " + in.errorString());
    const QByteArray input = in.readAll();
    QByteArray output;
    if (args[0] != "unpack") {
        QString error;
        const auto packed = packers.at(args[0])(input, &error);
        if (!packed)
            return fail(args[1] + ": " + error);
        output = *packed;
    } else {
        output = symbrel::library::unpack(input);
    }
    QString error;
    if (!sys::writeFileAtomically(args[2], output, &error))
        return fail(args[2] + ": " + error);
    return 0;
}
