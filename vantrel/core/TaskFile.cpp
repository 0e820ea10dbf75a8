#include "vantrel/core/TaskFile.h"

#include "platform/framework/Progress.h"
#include "platform/framework/SharedGlobals.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/InputFile.h"
#include "platform/xml/TextWriter.h"
#include "platform/xml/XmlDocument.h"
#include "vantrel/core/DocTexts.h"
#include "vantrel/core/TextNumbers.h"
#include "vantrel/core/VantrelProject.h"

#include <QFile>
#include <QScopeGuard>
#include <QVarLengthArray>
#include <QtEndian>

#include <functional>
#include <limits>

using namespace TaskFileError;

QString TaskFileError::DefaultText(int code)
{
    switch (code) {
    case kOpen: return QStringLiteral("文件打开错误");
    case kSave: return QStringLiteral("文件保存错误");
    case kMarker: return QStringLiteral("不能识别的文件版本标记");
    case kTailUnreadable: return QStringLiteral("无法从文件中读取");
    case kNoStartXref: return QStringLiteral("在文件中，找不到交叉引用表开始");
    case kNoXref: return QStringLiteral("在文件中，找不到交叉引用标记");
    case kXrefIncomplete: return QStringLiteral("交叉引用表不完整");
    case kEntryRefused: return QStringLiteral("向项目中添加对象失败");
    case kObjectUnreadable: return QStringLiteral("读取对象失败");
    case kBadXml: return QStringLiteral("读XML文件错误");
    default: return QStringLiteral("??");
    }
}

namespace {

constexpr qint64 kMaxOffset = std::numeric_limits<qint32>::max();  // offsets are 32-bit in the file
constexpr int kHeaderLimit = 20, kXrefLineLimit = 256, kRecordLineLimit = 1024, kTailLength = 1024;
const QByteArray kStartXref = QByteArrayLiteral("startxref");

[[noreturn]] void fail(int code) { ThrowHlError(code, DefaultText(code)); }

// Counts one record's XML by its inflate bound against what one object and a whole task may hold.
bool WithinTaskBounds(TaskFileStream& stream, qint64 bound)
{
    if (bound > vnt::kMaxInflated)
        return false;
    stream.inflated += std::max<qint64>(bound, 0);
    return stream.inflated <= vnt::kMaxTaskInflated;
}

// A problem of Save or Load that is reported rather than thrown; a file refused is named with why.
void report(CDiggerContex* context, int code, const char* where, const sys::InputFileError* refusal = nullptr)
{
    CSharedGlobals::SetLastErrorCode(code);
    if (!context)
        return;
    context->m_nStatus = kContextFailed;
    if (context->m_pReport) {
        const QString text =
            refusal ? CSharedGlobals::PathAndCodeText(refusal->path, code, DefaultText(code)) + QStringLiteral(" (")
                          + refusal->reason + QLatin1Char(')')
                    : CSharedGlobals::ErrorWarningText(code, DefaultText(code));
        context->m_pReport->addRecord(code, text, QString::fromLatin1(where));
        context->m_pReport->Flush();
    }
}

TaskFileStream& streamOf(CDiggerContex* context)
{
    TaskFileStream* stream = TaskStreamOf(context);
    if (!stream)
        throw HlErrorInvalidArgs(QStringLiteral("task file step outside Save or Load"));
    return *stream;
}

bool put(QIODevice& file, QByteArrayView bytes) { return file.write(bytes.data(), bytes.size()) == bytes.size(); }

// Hands the steps of one Save or Load a context that carries the stream and this store; the caller's
// context gets its own stream and project back afterwards.
class TaskFileSession {
public:
    TaskFileSession(CDiggerContex* given, CInforProject* project, QIODevice& file)
        : m_context(given ? given : &m_local),
          m_savedProject(m_context->m_pProject),
          m_savedStream(m_context->m_pTaskFileStream)
    {
        m_stream.file = &file;
        m_context->m_pProject = project;
        m_context->m_pTaskFileStream = &m_stream;
    }
    ~TaskFileSession()
    {
        m_context->m_pProject = m_savedProject;
        m_context->m_pTaskFileStream = m_savedStream;
    }
    TaskFileSession(const TaskFileSession&) = delete;
    TaskFileSession& operator=(const TaskFileSession&) = delete;

    CDiggerContex* context() const { return m_context; }
    bool failed() const { return m_context->m_nStatus == kContextFailed; }

private:
    CDiggerContex m_local;
    TaskFileStream m_stream;
    CDiggerContex* m_context;
    CInforProject* m_savedProject;
    void* m_savedStream;
};

// <Item>\n\t<ClassName>name</ClassName>\n\t<Object>...</Object>\n</Item> in UTF-8 into `raw` (its
// storage kept); false on failure. `more` adds what the store keeps beside the object's own fields. A text
// a drawing brought that XML cannot carry (a control character, U+FFFF) is written with U+FFFD in its place,
// counted in `replaced`, so that such a drawing never makes its task unsaveable.
bool objectXml(QByteArray& raw, const CInforObject& object, const QString& className,
               const std::function<void(xml::TextWriter&)>& more, qsizetype& replaced)
{
    raw.resize(0);
    xml::TextWriter out(raw, xml::TextWriter::Uncarried::Replace);
    const auto count = qScopeGuard([&] { replaced += out.replaced(); });
    out.declaration();
    out.open("Item");
    out.whitespace("\n\t");
    out.element("ClassName", QStringView(className));
    out.whitespace("\n\t");
    out.open("Object");
    if (object.SaveToXML(out, 1) != 1)
        return false;
    more(out);
    out.close();
    out.whitespace("\n");
    out.close();
    return out.ok();
}

// Little-endian value of the first `width` bytes.
quint64 littleEndian(const char* bytes, int width)
{
    quint64 value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = value << 8 | quint8(bytes[i]);
    return value;
}

// The record's root is its Item as we write it; the search finds one elsewhere in others' records.
xml::FlatNode recordItem(const QByteArray& raw, xml::FlatTree& tree)
{
    tree.parse(raw, {.dropBlankText = true});
    if (tree.root().name() != "Item") {
        const xml::Document document = xml::Document::parseMemory(raw, {.dropBlankText = true});
        tree.assign(document.selectSingleNode(QStringLiteral("//Item")));
    }
    return tree.root();
}

// The number leading the index-th of the line's fields split at every space (0 when there are fewer).
qint64 token(QByteArrayView line, int index)
{
    for (; index > 0; --index) {
        const qsizetype space = line.indexOf(' ');
        if (space < 0)
            return 0;
        line = line.sliced(space + 1);
    }
    const qsizetype end = line.indexOf(' ');
    return vnt::leadingInteger(end < 0 ? line : line.first(end));
}

}  // namespace

TaskFileStream* TaskStreamOf(const CDiggerContex* context)
{
    return context ? static_cast<TaskFileStream*>(context->m_pTaskFileStream) : nullptr;
}

QByteArray ReadTaskLine(QIODevice& file, int limit)
{
    // Looked at in one piece (with room for a CR LF after the limit), then only the line and its end taken.
    QVarLengthArray<char, kRecordLineLimit + 2> bytes(limit + 2);
    const qint64 got = std::max<qint64>(file.peek(bytes.data(), limit + 2), 0);
    const qint64 span = std::min<qint64>(got, limit);
    qint64 end = 0;
    while (end < span && bytes[end] != '\n' && bytes[end] != '\r')
        ++end;
    qint64 taken = end;
    if (end < span)
        taken += bytes[end] == '\r' && end + 1 < got && bytes[end + 1] == '\n' ? 2 : 1;
    file.skip(taken);
    return QByteArray(bytes.data(), end);
}

// ---- writing ----

qint32 CVantrelProject::SaveObject(const CInforDbObjectID& id, CDiggerContex* context)
{
    TaskFileStream* stream = TaskStreamOf(context);
    if (!stream)
        return -1;
    QIODevice& file = *stream->file;
    const qint64 position = file.pos();
    if (position > kMaxOffset)
        return -1;
    const HlSmartPtr<CInforObject> object = id.SafeOpenObject(0);
    if (!object) {
        report(context, kObjectNotOpened, "CVantrelProject::SaveObject");
        return -1;
    }
    const QString className = object->GetRuntimeClass()->ClassName();
    QByteArray& raw = stream->raw;
    QByteArray& compressed = stream->compressed;
    if (!objectXml(raw, *object, className, [&](xml::TextWriter& content) { writeViewPortPlace(*object, content); },
                   stream->replaced)
        || !WithinTaskBounds(*stream, vnt::InflateBound(raw.size())) || !stream->deflater.Deflate(raw, &compressed))
        return -1;
    const QByteArray line = "IObj " + id.GetHandle().ToAsciiA() + ' ' + className.toLatin1() + ' ' +
                            QByteArray::number(compressed.size()) + ' ' +
                            QByteArray::number(vnt::InflateBound(raw.size())) + '\n';
    if (!put(file, line) || !put(file, compressed) || !put(file, "\r\n"))
        return -1;
    return qint32(position);
}

qint64 CVantrelProject::WriteXrefEntry(qint32 fileOffset, int smallValue1, int smallValue2, quint64 handle,
                                       CDiggerContex* context)
{
    TaskFileStream* stream = TaskStreamOf(context);
    if (!stream)
        return -1;
    char entry[15];
    qToLittleEndian<qint32>(fileOffset, entry);
    qToLittleEndian<quint16>(quint16(smallValue1), entry + 4);
    entry[6] = char(quint8(smallValue2));
    qToLittleEndian<quint64>(handle, entry + 7);
    const qint64 position = stream->file->pos();
    return put(*stream->file, QByteArrayView(entry, sizeof entry)) ? position : -1;
}

qint64 WriteTaskXref(CInforProject& store, CDiggerContex* context)
{
    QIODevice& file = *streamOf(context).file;
    const qint64 position = file.pos();
    if (!put(file, "xref " + QByteArray::number(store.GetObjectNum()) + " 4 2 1 8\n"))
        return -1;
    return store.SaveXrefSection(context) < 0 ? -1 : position;
}

bool CVantrelProject::Write(CDiggerContex* context, QIODevice& file)
{
    TaskFileSession session(context, this, file);
    CDiggerContex* c = session.context();
    bool ok = put(file, "%VNT- " + QByteArray::number(GetVersion()) + '\n');
    if (ok && !session.failed())
        ok = SaveObjects(c) >= 0;
    if (ok && !session.failed()) {
        const qint64 xref = WriteTaskXref(*this, c);
        // A file whose trailer cannot point at its table would not read back.
        ok = xref >= 0 && xref <= kMaxOffset && put(file, kStartXref + ' ' + QByteArray::number(xref));
    }
    if (!ok)
        c->m_nStatus = kContextFailed;
    if (const qsizetype replaced = streamOf(c).replaced; replaced > 0 && !session.failed())
        doc::Inform(c, QStringLiteral("任务中有 %1 个字符不能存入任务文件，已用 \uFFFD 代替").arg(replaced));
    return !session.failed();
}

void CVantrelProject::Save(CDiggerContex* context, const QString& path)
{
    CDiggerContex local;
    CDiggerContex* c = context ? context : &local;
    // The old file is replaced only by a complete new one: a failed save keeps the last good file.
    if (!sys::writeFileAtomically(path, [this, c](QIODevice& file) { return Write(c, file); }))
        report(c, kSave, "CVantrelProject::Save");
}

// ---- reading ----

void ReadTaskHeader(CInforProject& store, CDiggerContex* context)
{
    QIODevice& file = *streamOf(context).file;
    if (!file.seek(0))
        fail(kMarker);
    const QByteArray line = ReadTaskLine(file, kHeaderLimit);
    if (line.size() < 5 || !line.startsWith("%VNT") || line[4] != '-')
        fail(kMarker);
    store.SetVersion(vnt::leadingInteger(line.sliced(5)) == 1 ? 1 : 0);
}

void FindStartXref(CDiggerContex* context)
{
    TaskFileStream& stream = streamOf(context);
    QIODevice& file = *stream.file;
    const qint64 count = std::min<qint64>(file.size(), kTailLength);
    if (!file.seek(file.size() - count))
        fail(kTailUnreadable);
    const QByteArray tail = file.read(count);
    if (tail.size() != count)
        fail(kTailUnreadable);
    const qsizetype at = tail.lastIndexOf(kStartXref);  // the last one in the file wins
    if (at < 0)
        fail(kNoStartXref);
    qsizetype i = at + kStartXref.size();
    while (i < tail.size() && QByteArrayView("\0\t\n\f\r ", 6).contains(tail[i]))
        ++i;
    const qint64 offset = vnt::parseDecimal(QByteArrayView(tail).sliced(i));
    stream.xrefOffset = qint32(std::clamp<qint64>(offset, std::numeric_limits<qint32>::min(), kMaxOffset));
}

void ReadTaskXref(CInforProject& store, CDiggerContex* context)
{
    const TaskFileStream& stream = streamOf(context);
    QIODevice& file = *stream.file;
    if (stream.xrefOffset < 0 || stream.xrefOffset > file.size() || !file.seek(stream.xrefOffset))
        fail(kNoXref);
    const QByteArray line = ReadTaskLine(file, kXrefLineLimit);
    if (!line.startsWith("xref"))
        fail(kNoXref);
    const qint64 count = token(line, 1);
    // Each width must fit its field: offset and the two small values 4 bytes, the handle 8.
    const int fieldSizes[4] = {4, 4, 4, 8};
    int widths[4];
    int entrySize = 0;
    for (int f = 0; f < 4; ++f) {
        const qint64 width = token(line, 2 + f);
        if (width < 0 || width > fieldSizes[f])
            fail(kXrefIncomplete);
        widths[f] = int(width);
        entrySize += widths[f];
    }
    for (qint64 n = 0; n < count; ++n) {
        if (file.atEnd())
            fail(kXrefIncomplete);
        const QByteArray entry = file.read(entrySize);
        if (entry.size() != entrySize)
            fail(kXrefIncomplete);
        quint64 values[4];
        for (int f = 0, at = 0; f < 4; at += widths[f++])
            values[f] = littleEndian(entry.constData() + at, widths[f]);
        if (!store.AppendInforObject(qint32(quint32(values[0])), int(quint32(values[1])), int(quint32(values[2])),
                                     values[3]))
            fail(kEntryRefused);
    }
}

int CVantrelProject::LoadObject(CInforDbObjectID& id, CDiggerContex* context)
{
    TaskFileStream* stream = TaskStreamOf(context);
    if (!stream || id.IsNull())
        return -1;
    QIODevice& file = *stream->file;
    const qint64 offset = id.Stub()->fileOffset;
    if (offset < 0 || offset > file.size() || !file.seek(offset))
        fail(kObjectUnreadable);
    const QByteArray line = ReadTaskLine(file, kRecordLineLimit);
    const qint64 length = token(line, 3);
    if (length < 0 || length > file.size() - file.pos())
        fail(kObjectUnreadable);
    const qint64 bound = token(line, 4);
    if (!WithinTaskBounds(*stream, bound))  // more than a task holds: no task file
        ThrowHlError(9, CSharedGlobals::ErrorWarningText(9, QStringLiteral("不是正确的Vantrel任务文件")));
    QByteArray& compressed = stream->compressed;
    compressed.resize(length);
    if (file.read(compressed.data(), length) != length ||
        stream->inflater.Inflate(compressed, bound, &stream->raw) != vnt::InflateResult::Ok)
        fail(kObjectUnreadable);

    xml::FlatNode item = recordItem(stream->raw, stream->record);
    const xml::FlatNode first = item.firstChild();
    const xml::FlatNode content = first.nextSibling();
    if (!content)
        fail(kBadXml);
    // A record that names no class we know, or whose children are out of place, is skipped: unknown
    // classes are never created.
    const QString className = first.name() == "ClassName" ? first.text() : QString();
    if (content.name() != "Object")
        return 1;
    if (className == QLatin1String("CDrawingDoc"))
        return rememberDrawingFile(id, content);
    const HlSmartPtr<CInforObject> object(CRuntimeClass::CreateObject(className));
    if (!object || object->LoadFromXML(content, context, nullptr) != 1)
        return 1;
    if (rememberWindow(id, *object, content))
        return 0;  // bound once its drawing file was read again
    return BindInforObject(id, object.get()) == 0 ? 0 : 1;
}

void CVantrelProject::Read(CDiggerContex* context, QIODevice& file)
{
    TaskFileSession session(context, this, file);
    CDiggerContex* c = session.context();
    ReadTaskHeader(*this, c);
    if (!session.failed())
        FindStartXref(c);
    if (!session.failed())
        ReadTaskXref(*this, c);
    try {
        if (!session.failed())
            LoadObjects(c);
    } catch (const HlError&) {
        readDrawingsBack(c);  // what was read before the damage keeps its drawings
        throw;
    }
    // The trailer first: a drawing read back at once is extracted with the task's own configuration.
    if (!session.failed())
        SetTrailer();
    readDrawingsBack(c);
}

std::unique_ptr<QFile> CVantrelProject::OpenTaskFile(CDiggerContex* context, const QString& path, const char* where)
{
    sys::InputFileError refusal;
    std::unique_ptr<QFile> file = sys::openInputFile(path, kMaxOffset, &refusal);
    if (!file)
        report(context, kOpen, where, &refusal);
    return file;
}

void CVantrelProject::Load(CDiggerContex* context, const QString& path)
{
    if (const std::unique_ptr<QFile> file = OpenTaskFile(context, path, "CVantrelProject::Load"))
        Read(context, *file);
}
