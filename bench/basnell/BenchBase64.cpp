// Base64 coding of whole files, the size of large embedded objects: files are coded piecewise, so the time
// grows with the size and memory holds only the text and one piece.
#include "basnell/OvCode.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QString sampleFile(const QTemporaryDir& dir, qint64 size)
{
    const QString path = dir.filePath(QStringLiteral("sample.bin"));
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator gen(7);
    for (char& c : bytes)
        c = char(gen.bounded(256));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

void Encode(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = sampleFile(dir, state.range(0));
    COvCode code;
    QString text;
    for (auto _ : state)
        benchmark::DoNotOptimize(code.a_EncodeFileByBase64(path, text));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void Decode(benchmark::State& state)
{
    QTemporaryDir dir;
    COvCode code;
    QString text;
    code.a_EncodeFileByBase64(sampleFile(dir, state.range(0)), text);
    const QString out = dir.filePath(QStringLiteral("decoded.bin"));
    for (auto _ : state)
        benchmark::DoNotOptimize(code.a_DecodeFileByBase64(out, text));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

BENCHMARK(Encode)->Arg(300000)->Arg(8 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(Decode)->Arg(300000)->Arg(8 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
