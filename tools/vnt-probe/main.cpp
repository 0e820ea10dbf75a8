// vnt-probe: reads drawing files with the format readers and prints each view port (form, size, scale,
// label) and, with an extraction configuration, the fields extracted from it.
#include "platform/framework/Configs.h"
#include "tools/vnt-probe/Probe.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: vnt-probe [--config EXTRACTION.xml] FILE...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    CInforDiggerConfig config;
    bool haveConfig = false;
    if (args.size() >= 2 && args[0] == QLatin1String("--config")) {
        QFile file(args[1]);
        if (!file.open(QIODevice::ReadOnly) || !config.FromXml(file.readAll())) {
            std::fprintf(stderr, "vnt-probe: cannot read the extraction configuration %s\n", qUtf8Printable(args[1]));
            return 2;
        }
        haveConfig = true;
        args = args.mid(2);
    }
    if (args.isEmpty())
        return usage();
    bool allRead = true;
    for (const QString& path : std::as_const(args)) {
        const ProbeResult result = probeFile(path, haveConfig ? &config : nullptr);
        for (const QString& line : result.lines)
            std::printf("%s\n", qUtf8Printable(line));
        allRead = allRead && result.read && !result.errors;
    }
    return allRead ? 0 : 1;
}
