// Task file speed: saving and loading stores of drawing windows, in MB/s of object XML, next to raw zlib
// deflating and inflating the same XML. Files are written to and read from memory, so the disk is not
// measured.
#include "bench/Growth.h"
#include "platform/framework/DrawingWindow.h"
#include "platform/framework/Progress.h"
#include "vantrel/core/CoreClasses.h"
#include "vantrel/core/VantrelProject.h"

#include <benchmark/benchmark.h>

#include <QBuffer>

#include <zlib.h>

namespace {

// A task of `count` drawing windows, listed in its catalog.
void fill(CVantrelProject& project, int count)
{
    project.InitialProject();
    for (int i = 0; i < count; ++i) {
        auto* window = new CDrawingWindow(HlSmartPtr<CViewPort>(new CViewPort),
                                          QStringLiteral("D:\\项目\\图纸\\零件-%1.dwg").arg(i), 1);
        window->SetPosition({i * 1.5, i * 0.25});
        project.m_drawingWindows.append(CInforDbObjectID(project.AppendInforObject(window)));
    }
}

QByteArray taskFile(int count)
{
    RegisterCoreClasses();
    CVantrelProject project;
    fill(project, count);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    CDiggerContex context(&project);
    project.Write(&context, buffer);
    return buffer.data();
}

// The records' zlib streams, walked from the header to the table.
QList<QByteArray> streamsOf(const QByteArray& file)
{
    QList<QByteArray> streams;
    qsizetype at = file.indexOf('\n') + 1;
    while (file.mid(at, 5) == "IObj ") {
        const qsizetype lineEnd = file.indexOf('\n', at);
        // Field 3 of the record line, counting IObj as field 0, is the stream's length in bytes.
        const qsizetype length = file.mid(at, lineEnd - at).split(' ').value(3).toLongLong();
        streams.append(file.mid(lineEnd + 1, length));
        // Skips the stream and the two bytes after it: with the line ending at 40 and a length of
        // 100, the stream fills 41 to 140 and the next record starts at 143.
        at = lineEnd + 1 + length + 2;
    }
    return streams;
}

// The capacity goes in as the room available and comes out of uncompress as the bytes produced, to
// which the result is cut. It must be no smaller than the inflated size.
QByteArray inflated(const QByteArray& stream, uLongf capacity)
{
    QByteArray out(qsizetype(capacity), Qt::Uninitialized);
    uncompress(reinterpret_cast<Bytef*>(out.data()), &capacity, reinterpret_cast<const Bytef*>(stream.constData()),
               uLong(stream.size()));
    out.truncate(qsizetype(capacity));
    return out;
}

// One task of each size, with its objects' XML and streams.
struct Sample {
    // The streams are cut from the file, so that member must stay declared first: members are
    // initialised in the order of declaration, not of this list.
    explicit Sample(int count) : file(taskFile(count)), streams(streamsOf(file))
    {
        for (const QByteArray& s : streams) {
            xml.append(inflated(s, 1 << 20));
            xmlBytes += xml.last().size();
        }
    }
    QByteArray file;
    QList<QByteArray> streams;
    QList<QByteArray> xml;
    int64_t xmlBytes = 0;
};

const Sample& sample(int count)
{
    static std::map<int, Sample> samples;
    // The first count is the key and the second the constructor's argument; a Sample is built only
    // when the key is new. Map nodes do not move, so references handed out stay valid as other
    // sizes are added.
    return samples.try_emplace(count, count).first->second;
}

void SaveTask(benchmark::State& state)
{
    RegisterCoreClasses();
    CVantrelProject project;
    fill(project, int(state.range(0)));
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        CDiggerContex context(&project);
        benchmark::DoNotOptimize(project.Write(&context, buffer));
    }
    // The rate counts XML bytes, not file bytes, so it compares directly with the zlib benchmarks.
    // The sample may be built here, after the timed loop.
    state.SetBytesProcessed(int64_t(state.iterations()) * sample(int(state.range(0))).xmlBytes);
}

void load(const Sample& s)
{
    QBuffer buffer;
    // The data has to be set before opening, since QBuffer refuses new data while it is open.
    buffer.setData(s.file);
    buffer.open(QIODevice::ReadOnly);
    CVantrelProject project;
    CDiggerContex context(&project);
    project.Read(&context, buffer);
    benchmark::DoNotOptimize(project.GetObjectNum());
}

void LoadTask(benchmark::State& state)
{
    const Sample& s = sample(int(state.range(0)));
    for (auto _ : state)
        load(s);
    state.SetBytesProcessed(int64_t(state.iterations()) * s.xmlBytes);
}

// The task file reader's growth: tasks of 1,250 and 10,000 windows.
void LoadTaskGrowth(benchmark::State& state)
{
    // Both samples are built before timing starts; the flag then indexes the array, false picking
    // 1,250 windows and true 10,000.
    const Sample* samples[] = {&sample(1250), &sample(10000)};
    TimeGrowth(state, [&](bool large) { load(*samples[large]); });
}

void ZlibDeflate(benchmark::State& state)
{
    const Sample& s = sample(int(state.range(0)));
    QByteArray out(1 << 20, Qt::Uninitialized);
    for (auto _ : state)
        for (const QByteArray& xml : s.xml) {
            // compress2 overwrites the size with the compressed length, so the full 1 MiB is set
            // again for each object; otherwise the next one would have only that much room.
            uLongf size = uLongf(out.size());
            compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(xml.constData()),
                      uLong(xml.size()), Z_DEFAULT_COMPRESSION);
            benchmark::DoNotOptimize(size);
        }
    state.SetBytesProcessed(int64_t(state.iterations()) * s.xmlBytes);
}

void ZlibInflate(benchmark::State& state)
{
    const Sample& s = sample(int(state.range(0)));
    // Each object's XML must fit in 65,536 bytes here, and allocating each output buffer is part
    // of the time.
    for (auto _ : state)
        for (const QByteArray& stream : s.streams)
            benchmark::DoNotOptimize(inflated(stream, 1 << 16));
    state.SetBytesProcessed(int64_t(state.iterations()) * s.xmlBytes);
}

}  // namespace

BENCHMARK(SaveTask)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(ZlibDeflate)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadTask)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(ZlibInflate)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
// Takes no argument, as the two sizes are fixed inside the function.
BENCHMARK(LoadTaskGrowth)->Unit(benchmark::kMillisecond);
