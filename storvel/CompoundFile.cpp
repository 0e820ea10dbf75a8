/*
 * Reads and writes OLE2 compound files through libgsf. Both classes work on a duplicated
 * descriptor wrapped in a stdio stream, which libgsf then closes, so the descriptor they started
 * from stays with its owner. A failed constructor leaves the root null, and the methods check for
 * that first. When writing, children are closed before their parents and `finish()` comes last.
 */
#include "storvel/CompoundFile.h"

#include "platform/system/InputFile.h"
#include "platform/system/Paths.h"

#include <QFile>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>
#include <cstdio>
#include <unistd.h>

namespace storvel {
namespace {

// An OLE2 directory entry has room for 32 UTF-16 units, one of them the terminating zero.
constexpr qsizetype kMaxNameUnits = 31;
constexpr qsizetype kBlock = 64 * 1024;
constexpr qint64 kMaxFileBytes = qint64(1) << 30;  // a container, or a drawing put into one

void ensureGsf()
{
    // A static local is initialised once even when several threads arrive together; the comma
    // expression is there to give it a value.
    static const bool initialised = (gsf_init(), true);
    (void)initialised;
}

bool isStorage(GsfInput* element)
{
    // The type alone does not decide it: libgsf's OLE2 reader uses one class for streams and
    // storages, and a stream reports -1 children. An empty storage reports 0 and still counts.
    return GSF_IS_INFILE(element) && gsf_infile_num_children(GSF_INFILE(element)) >= 0;
}

// A root element by name; nothing when it is missing.
GObjectPtr<GsfInput> child(GsfInfile* parent, const char* name)
{
    return GObjectPtr<GsfInput>(gsf_infile_child_by_name(parent, name));
}

bool copyStream(GsfInput* stream, QIODevice& out)
{
    // `gsf_input_seek` returns true on failure.
    if (gsf_input_seek(stream, 0, G_SEEK_SET))
        return false;
    // Each read moves the position, so what remains shrinks: 150,000 bytes go as 65,536, 65,536
    // and 18,928. An empty stream skips the loop and counts as copied.
    for (gsf_off_t left = gsf_input_remaining(stream); left > 0; left = gsf_input_remaining(stream)) {
        const auto n = size_t(std::min<gsf_off_t>(left, kBlock));
        // With no buffer given, libgsf returns a pointer to memory of its own that is good only
        // until the next read, so the block is written out at once.
        const guint8* data = gsf_input_read(stream, n, nullptr);
        if (!data || out.write(reinterpret_cast<const char*>(data), qint64(n)) != qint64(n))
            return false;
    }
    return true;
}

bool closeOutput(GsfOutput* output)
{
    // libgsf treats a second close as an error, so an output that is already closed counts as
    // done.
    return gsf_output_is_closed(output) || gsf_output_close(output);
}

}  // namespace

void GObjectUnref::operator()(void* object) const
{
    if (object)
        g_object_unref(object);
}

QString memberName(const QString& path)
{
    QString name = sys::path::fileName(path);
    // If the 31st unit is the first half of a surrogate pair, its second half would be cut off, so
    // the name ends after 30 units.
    if (name.size() > kMaxNameUnits)
        name.truncate(name.at(kMaxNameUnits - 1).isHighSurrogate() ? kMaxNameUnits - 1 : kMaxNameUnits);
    return name;
}

CompoundFileReader::CompoundFileReader(const QString& path)
{
    ensureGsf();
    // Through the checked road: a FIFO or device named as a container would block the read or never end.
    const std::unique_ptr<QFile> source = sys::openInputFile(path, kMaxFileBytes);
    // `source` closes its handle when the constructor ends; the duplicate keeps the file open for
    // libgsf.
    const int own = source ? ::dup(source->handle()) : -1;
    FILE* stream = own >= 0 ? ::fdopen(own, "rb") : nullptr;
    if (!stream) {
        // When `fdopen` fails, the duplicate still belongs to this code.
        if (own >= 0)
            ::close(own);
        return;
    }
    GObjectPtr<GsfInput> file(gsf_input_stdio_new_FILE(QFile::encodeName(path).constData(), stream, FALSE));
    if (!file) {
        std::fclose(stream);
        return;
    }
    // The OLE2 reader holds its own reference to the input, so `file` may go out of scope. Content
    // that is no compound file gives null, and `isOpen()` is then false.
    m_root.reset(gsf_infile_msole_new(file.get(), nullptr));
}

bool CompoundFileReader::copyFirstStream(const char* storage, QIODevice& out) const
{
    if (!m_root)
        return false;
    const GObjectPtr<GsfInput> folder = child(m_root.get(), storage);
    if (!folder || !isStorage(folder.get()))
        return false;
    GsfInfile* members = GSF_INFILE(folder.get());
    for (int i = 0, n = gsf_infile_num_children(members); i < n; ++i) {
        const GObjectPtr<GsfInput> element(gsf_infile_child_by_index(members, i));
        // The first stream decides the result: if copying it fails, later ones are not tried.
        if (element && !isStorage(element.get()))
            return copyStream(element.get(), out);
    }
    return false;
}

std::optional<QByteArray> CompoundFileReader::readRootStream(const char* name, qsizetype maxBytes) const
{
    if (!m_root)
        return std::nullopt;
    const GObjectPtr<GsfInput> stream = child(m_root.get(), name);
    if (!stream || isStorage(stream.get()))
        return std::nullopt;
    // A 2-byte stream read with a limit of 4 gives 2 bytes. An empty one gives an empty array,
    // which callers can tell from the `nullopt` of a missing stream.
    const auto n = size_t(std::min<gsf_off_t>(gsf_input_size(stream.get()), maxBytes));
    const guint8* data = n ? gsf_input_read(stream.get(), n, nullptr) : nullptr;
    if (n && !data)
        return std::nullopt;
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(n));
}

CompoundFileWriter::CompoundFileWriter(int fd)
{
    ensureGsf();
    const int own = fd >= 0 ? ::dup(fd) : -1;
    FILE* file = own >= 0 ? ::fdopen(own, "wb") : nullptr;
    if (!file) {
        if (own >= 0)
            ::close(own);
        return;
    }
    m_sink.reset(gsf_output_stdio_new_FILE("container", file, FALSE));  // closes `file` with the sink
    if (m_sink)
        m_root.reset(gsf_outfile_msole_new(m_sink.get()));
}

bool CompoundFileWriter::addStream(const char* name, const QByteArray& bytes)
{
    if (!m_root)
        return false;
    const GObjectPtr<GsfOutput> stream(gsf_outfile_new_child(m_root.get(), name, FALSE));
    return stream && gsf_output_write(stream.get(), size_t(bytes.size()), reinterpret_cast<const guint8*>(bytes.constData()))
        && closeOutput(stream.get());
}

bool CompoundFileWriter::addStorageWithFile(const char* storage, const QString& filePath)
{
    const QString name = memberName(filePath);
    // The source is opened before the storage is created, so an unreadable file adds nothing to
    // the container.
    const std::unique_ptr<QFile> opened = sys::openInputFile(filePath, kMaxFileBytes);
    if (!m_root || name.isEmpty() || !opened)
        return false;
    QFile& source = *opened;
    const GObjectPtr<GsfOutput> folder(gsf_outfile_new_child(m_root.get(), storage, TRUE));
    if (!folder)
        return false;
    const GObjectPtr<GsfOutput> stream(gsf_outfile_new_child(GSF_OUTFILE(folder.get()), name.toUtf8().constData(), FALSE));
    if (!stream)
        return false;
    for (;;) {
        const QByteArray block = source.read(kBlock);
        if (block.isEmpty())
            break;
        if (!gsf_output_write(stream.get(), size_t(block.size()), reinterpret_cast<const guint8*>(block.constData())))
            return false;
    }
    // `read` returns an empty block both at the end and on an error, so only these checks show
    // that the whole file was copied. The stream is closed before the storage that holds it.
    return !source.error() && source.atEnd() && closeOutput(stream.get()) && closeOutput(folder.get());
}

bool CompoundFileWriter::finish()
{
    // Closing the root writes the directory into the sink, so the sink must close after it.
    // Buffered bytes may fail to reach the file only at that point, which is why the result
    // matters.
    return m_root && closeOutput(GSF_OUTPUT(m_root.get())) && closeOutput(m_sink.get());
}

}  // namespace storvel
