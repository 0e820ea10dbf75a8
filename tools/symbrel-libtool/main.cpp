// Packs template source text into the scrambled template library file, unpacks a library back to
// source text, and packs the welding glyph source into the glyph library:
//                symbrel-libtool pack <source.txt> <library.lib>
//                symbrel-libtool unpack <library.lib> <source.txt>
//                symbrel-libtool glyphs <glyphs.txt> <ov013s.lib>
#include "symbrel/LibraryCodec.h"
#include "symbrel/WeldGlyphs.h"

#include "platform/system/AtomicFile.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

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
    if (args.size() != 3 || (args[0] != "pack" && args[0] != "unpack" && args[0] != "glyphs"))
        return fail("usage: symbrel-libtool pack <source.txt> <library.lib> | unpack <library.lib> <source.txt>"
                    " | glyphs <glyphs.txt> <ov013s.lib>");
    QFile in(args[1]);
    if (!in.open(QIODevice::ReadOnly))
        return fail(args[1] + ": " + in.errorString());
    const QByteArray input = in.readAll();
    QByteArray output;
    if (args[0] == "pack" || args[0] == "glyphs") {
        QString error;
        const auto packed =
            args[0] == "pack" ? symbrel::library::pack(input, &error) : symbrel::packWeldGlyphs(input, &error);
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
