#include "vantrel/layout/FolderZipper.h"

#include "platform/system/AtomicFile.h"
#include "platform/system/Gbk.h"
#include "platform/system/Paths.h"
#include "vantrel/layout/FileHelpers.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

constexpr uLong kUtf8NameFlag = 1u << 11;
constexpr uLong kMadeByUnix = (3u << 8) | 20;  // host 3 (Unix), format 2.0
constexpr uLong kUnixLink = 0120000, kUnixDir = 040000, kUnixFile = 0100000, kUnixTypeMask = 0170000;
constexpr uLong kDosDirectory = 0x10;
constexpr qint64 kBufferSize = 65536;
constexpr quint64 kDirectoryHeader = 46;  // a central directory header before its name, extra field and comment

uLong unixMode(const QFileInfo& info)
{
    const std::pair<QFile::Permission, uLong> bits[] = {
        {QFile::ReadOwner, 0400}, {QFile::WriteOwner, 0200}, {QFile::ExeOwner, 0100},
        {QFile::ReadGroup, 040},  {QFile::WriteGroup, 020},  {QFile::ExeGroup, 010},
        {QFile::ReadOther, 04},   {QFile::WriteOther, 02},   {QFile::ExeOther, 01},
    };
    uLong mode = info.isDir() ? kUnixDir : kUnixFile;
    for (const auto& [permission, bit] : bits)
        if (info.permissions() & permission)
            mode |= bit;
    return mode;
}

zip_fileinfo entryInfo(const QFileInfo& info)
{
    zip_fileinfo zi{};
    // A zip time starts in 1980: older files (a zero time, say) get the earliest one.
    const QDateTime time = std::max(info.lastModified(), QDateTime(QDate(1980, 1, 1), QTime(0, 0)));
    zi.tmz_date = {uInt(time.time().second()), uInt(time.time().minute()), uInt(time.time().hour()),
                   uInt(time.date().day()),    uInt(time.date().month() - 1), uInt(time.date().year())};
    zi.external_fa = unixMode(info) << 16 | (info.isDir() ? kDosDirectory : 0);
    return zi;
}

// The ZIP layer's file functions over an open device, so that archives go through the atomic writer.
zlib_filefunc64_def deviceFunctions(QIODevice& device)
{
    zlib_filefunc64_def io{};
    io.opaque = &device;
    io.zopen64_file = [](voidpf opaque, const void*, int) -> voidpf { return opaque; };
    io.zread_file = [](voidpf, voidpf stream, void* buffer, uLong size) -> uLong {
        return uLong(std::max<qint64>(0, static_cast<QIODevice*>(stream)->read(static_cast<char*>(buffer), size)));
    };
    io.zwrite_file = [](voidpf, voidpf stream, const void* buffer, uLong size) -> uLong {
        return uLong(std::max<qint64>(
            0, static_cast<QIODevice*>(stream)->write(static_cast<const char*>(buffer), qint64(size))));
    };
    io.ztell64_file = [](voidpf, voidpf stream) -> ZPOS64_T { return ZPOS64_T(static_cast<QIODevice*>(stream)->pos()); };
    io.zseek64_file = [](voidpf, voidpf stream, ZPOS64_T offset, int origin) -> long {
        auto* device = static_cast<QIODevice*>(stream);
        const qint64 base = origin == ZLIB_FILEFUNC_SEEK_CUR ? device->pos()
                            : origin == ZLIB_FILEFUNC_SEEK_END ? device->size()
                                                               : 0;
        return device->seek(base + qint64(offset)) ? 0 : -1;
    };
    io.zclose_file = [](voidpf, voidpf) -> int { return 0; };  // the writer closes the device
    io.zerror_file = [](voidpf, voidpf) -> int { return 0; };
    return io;
}

// The ZIP layer over the checked file, with its own stdio functions on a stream of that descriptor: it seeks
// before nearly every small read, which stdio's buffer serves far better than a QIODevice's. The layer
// closes the stream (also when it cannot open the archive).
void* openArchive(const QFile& file)
{
    const int own = ::dup(file.handle());
    FILE* stream = own >= 0 ? ::fdopen(own, "rb") : nullptr;
    if (!stream) {
        if (own >= 0)
            ::close(own);
        return nullptr;
    }
    zlib_filefunc64_def io{};
    fill_fopen64_filefunc(&io);
    io.opaque = stream;
    io.zopen64_file = [](voidpf opaque, const void*, int) -> voidpf { return opaque; };
    return unzOpen2_64("", &io);
}

struct UnzCloser {
    void operator()(void* archive) const { unzClose(archive); }
};
using UnzHandle = std::unique_ptr<void, UnzCloser>;

struct ArchiveEntry {
    QString name;  // relative, '/'-separated, checked
    bool isFolder;
};

// The entry's name as a safe relative path, or empty when it must not be extracted.
QString checkedEntryName(const unz_file_info64& info, const QByteArray& rawName)
{
    const uLong host = info.version >> 8;
    if (host == 3 && ((info.external_fa >> 16) & kUnixTypeMask) == kUnixLink)
        return {};
    QString name = (info.flag & kUtf8NameFlag) ? QString::fromUtf8(rawName) : sys::fromGbk(rawName);
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The earlier program's zip layer (host 0, MS-DOS) wrote one leading separator; any other absolute
    // name is refused.
    if (name.startsWith(QLatin1Char('/')) && host == 0)
        name.remove(0, 1);
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QChar(0)))
        return {};
    if (name.size() >= 2 && name[1] == QLatin1Char(':'))
        return {};  // a drive ("C:\\x", "C:x")
    if (name.split(QLatin1Char('/')).contains(QStringLiteral("..")))
        return {};
    return name;
}

// The central directory as the archive's end record (or its ZIP64 end record) describes it.
struct CentralDirectory {
    quint64 entries = 0, size = 0;
};

// The last end record in the archive's tail, where the ZIP layer finds it too.
std::optional<CentralDirectory> endRecordOf(QIODevice& file)
{
    constexpr qint64 kEndRecord = 22, kLocator = 20, kZip64End = 56;
    const qint64 tail = std::min<qint64>(file.size(), kEndRecord + 0xffff);
    if (tail < kEndRecord || !file.seek(file.size() - tail))
        return std::nullopt;
    const QByteArray bytes = file.read(tail);
    const qsizetype at = bytes.lastIndexOf(QByteArrayView("PK\x05\x06", 4), bytes.size() - kEndRecord);
    if (at < 0)
        return std::nullopt;
    const auto* end = reinterpret_cast<const uchar*>(bytes.constData()) + at;
    const CentralDirectory plain{qFromLittleEndian<quint16>(end + 10), qFromLittleEndian<quint32>(end + 12)};
    if (plain.entries != 0xffff && plain.size != 0xffffffff && qFromLittleEndian<quint32>(end + 16) != 0xffffffff)
        return plain;
    // ZIP64: the locator before the end record gives where the ZIP64 end record lies.
    const qint64 locator = file.size() - tail + at - kLocator;
    QByteArray zip64;
    if (locator < 0 || !file.seek(locator) || !(zip64 = file.read(kLocator)).startsWith("PK\x06\x07"))
        return std::nullopt;
    const auto record = qint64(qFromLittleEndian<quint64>(reinterpret_cast<const uchar*>(zip64.constData()) + 8));
    if (record < 0 || record > locator - kZip64End || !file.seek(record)
        || !(zip64 = file.read(kZip64End)).startsWith("PK\x06\x06"))
        return std::nullopt;
    const auto* z = reinterpret_cast<const uchar*>(zip64.constData());
    return CentralDirectory{qFromLittleEndian<quint64>(z + 32), qFromLittleEndian<quint64>(z + 40)};
}

// Every entry of the archive, checked against the names allowed and the limits; the walk itself never
// goes past the entry limit. The walk must cover the central directory the end record describes, as
// `unzip -t` checks: an end record that claims fewer entries would hide the rest from every check here.
UnzipProblem readEntries(void* archive, const std::optional<CentralDirectory>& described, const UnzipLimits& limits,
                         QList<ArchiveEntry>* entries)
{
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(archive, &global) != UNZ_OK)
        return UnzipProblem::kUnreadable;
    if (global.number_entry > ZPOS64_T(limits.maxEntries))
        return UnzipProblem::kTooLarge;
    qint64 total = 0;
    quint64 directorySize = 0;
    for (int rc = unzGoToFirstFile(archive); rc != UNZ_END_OF_LIST_OF_FILE; rc = unzGoToNextFile(archive)) {
        unz_file_info64 info{};
        if (rc != UNZ_OK || unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return UnzipProblem::kUnreadable;
        if (entries->size() >= limits.maxEntries || info.uncompressed_size > ZPOS64_T(limits.maxEntryBytes))
            return UnzipProblem::kTooLarge;
        total += qint64(info.uncompressed_size);
        if (total > limits.maxTotalBytes)
            return UnzipProblem::kTooLarge;
        directorySize += kDirectoryHeader + info.size_filename + info.size_file_extra + info.size_file_comment;
        QByteArray rawName(qsizetype(info.size_filename), '\0');
        if (unzGetCurrentFileInfo64(archive, &info, rawName.data(), uLong(rawName.size()), nullptr, 0, nullptr, 0) !=
            UNZ_OK)
            return UnzipProblem::kUnreadable;
        const QString name = checkedEntryName(info, rawName);
        if (name.isEmpty())
            return UnzipProblem::kUnsafeEntry;
        entries->append({name, name.endsWith(QLatin1Char('/'))});
    }
    if (!described || described->entries != quint64(entries->size()) || described->size != directorySize)
        return UnzipProblem::kUnreadable;
    return UnzipProblem::kNone;
}

// The ZIP layer cannot open an archive without entries: only the end record (and its comment).
bool isEmptyArchive(QIODevice& file)
{
    if (file.size() < 22 || file.size() > 22 + 0xffff || !file.seek(0))
        return false;
    const QByteArray bytes = file.readAll();
    const auto* b = reinterpret_cast<const uchar*>(bytes.constData());
    return bytes.startsWith("PK\x05\x06") && qFromLittleEndian<quint16>(b + 10) == 0 &&
           qFromLittleEndian<quint16>(b + 20) == bytes.size() - 22;
}

// The current entry into the target, at most `budget` bytes (what is left of the limits); the zip layer
// stops at the entry's stated size and checks its CRC.
UnzipProblem extractCurrent(void* archive, const QString& target, qint64 budget, qint64* written)
{
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return UnzipProblem::kWriteFailed;
    if (unzOpenCurrentFile(archive) != UNZ_OK)
        return UnzipProblem::kUnreadable;
    QSaveFile out(target);
    UnzipProblem problem = out.open(QIODevice::WriteOnly) ? UnzipProblem::kNone : UnzipProblem::kWriteFailed;
    QByteArray buffer(kBufferSize, Qt::Uninitialized);
    for (int n; problem == UnzipProblem::kNone && (n = unzReadCurrentFile(archive, buffer.data(), unsigned(buffer.size()))) != 0;) {
        *written += std::max(n, 0);
        if (n < 0)
            problem = UnzipProblem::kUnreadable;
        else if (*written > budget)
            problem = UnzipProblem::kTooLarge;
        else if (out.write(buffer.constData(), n) != n)
            problem = UnzipProblem::kWriteFailed;
    }
    if (unzCloseCurrentFile(archive) != UNZ_OK && problem == UnzipProblem::kNone)
        problem = UnzipProblem::kUnreadable;  // UNZ_CRCERROR for damaged data
    if (problem == UnzipProblem::kNone && !out.commit())
        problem = UnzipProblem::kWriteFailed;
    return problem;
}

}  // namespace

CFolderZipper::~CFolderZipper()
{
    if (m_zip)
        zipClose(m_zip, nullptr);
}

bool CFolderZipper::addEntry(const QString& path, bool isFolder)
{
    const QFileInfo info(path);
    const QString name = m_rootName + QDir(m_baseFolder).relativeFilePath(path) + (isFolder ? "/" : "");
    const zip_fileinfo zi = entryInfo(info);
    const int zip64 = info.size() >= 0xffffffffLL ? 1 : 0;
    if (zipOpenNewFileInZip4_64(m_zip, name.toUtf8().constData(), &zi, nullptr, 0, nullptr, 0, nullptr,
                                isFolder ? 0 : Z_DEFLATED, isFolder ? 0 : Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS,
                                DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, kMadeByUnix, kUtf8NameFlag,
                                zip64) != ZIP_OK)
        return false;
    bool ok = true;
    if (!isFolder) {
        QFile file(path);
        ok = file.open(QIODevice::ReadOnly);
        while (ok && !file.atEnd()) {
            const QByteArray chunk = file.read(kBufferSize);
            ok = !chunk.isEmpty() && zipWriteInFileInZip(m_zip, chunk.constData(), unsigned(chunk.size())) == ZIP_OK;
        }
    }
    return zipCloseFileInZip(m_zip) == ZIP_OK && ok;
}

bool CFolderZipper::AddFolderEntries(const QString& folder)
{
    // Plain files and folders only: a pipe or device would block or never end.
    const QFileInfoList children =
        QDir(folder).entryInfoList(QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& child : children) {
        // Links are left out: following one could leave the folder or never end.
        if (child.isSymLink() || child.absoluteFilePath().startsWith(m_skipPrefix))
            continue;
        const bool isFolder = child.isDir();
        if (!addEntry(child.absoluteFilePath(), isFolder) ||
            (isFolder && !AddFolderEntries(child.absoluteFilePath())))
            return false;
    }
    return true;
}

int CFolderZipper::ZipFolder(const QString& folder, const QString& archive)
{
    if (folder.isEmpty() || archive.isEmpty() || !IsExistingFolder(folder) || m_zip)
        return 0;
    const QString path = sys::path::normalized(folder);
    m_baseFolder = QFileInfo(path).absoluteFilePath();
    while (m_baseFolder.size() > 1 && m_baseFolder.endsWith(QLatin1Char('/')))
        m_baseFolder.chop(1);
    m_rootName = path.endsWith(QLatin1Char('/')) ? QString() : QFileInfo(m_baseFolder).fileName() + '/';

    // The archive is never packed into itself, nor its temporary file beside it.
    m_skipPrefix = QFileInfo(sys::path::normalized(archive)).absoluteFilePath();
    const bool written = sys::writeFileAtomically(m_skipPrefix, [this](QIODevice& device) {
        zlib_filefunc64_def io = deviceFunctions(device);
        m_zip = zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &io);
        if (!m_zip)
            return false;
        const bool added = AddFolderEntries(m_baseFolder);
        return zipClose(std::exchange(m_zip, nullptr), nullptr) == ZIP_OK && added;
    });
    return written && QFileInfo::exists(m_skipPrefix) ? 1 : 0;
}

int CFolderZipper::Fail(UnzipProblem problem)
{
    m_problem = problem;
    return 0;
}

int CFolderZipper::UnzipToFolder(const QString& folder, const QString& archive, const UnzipLimits& limits)
{
    m_problem = UnzipProblem::kNone;
    m_refusal = {};
    if (folder.isEmpty())
        return Fail(UnzipProblem::kUnreadable);
    const std::unique_ptr<QFile> file =
        sys::openInputFile(sys::path::normalized(archive), limits.maxArchiveBytes, &m_refusal);
    if (!file)
        return Fail(UnzipProblem::kUnopened);
    // The end records are read before the ZIP layer reads: it then has the descriptor's position to itself.
    const std::optional<CentralDirectory> described = endRecordOf(*file);
    const bool onlyEndRecord = isEmptyArchive(*file);
    const UnzHandle unz(openArchive(*file));
    const bool empty = !unz && onlyEndRecord;
    QList<ArchiveEntry> entries;
    if (!empty) {
        // Refused before anything was written.
        const UnzipProblem problem = unz ? readEntries(unz.get(), described, limits, &entries) : UnzipProblem::kUnreadable;
        if (problem != UnzipProblem::kNone)
            return Fail(problem);
    }
    const QString base = sys::path::normalized(folder);
    if (!IsExistingFolder(base) && !CreateDirectoryPath(base))
        return Fail(UnzipProblem::kWriteFailed);
    if (entries.isEmpty())
        return 1;
    int rc = unzGoToFirstFile(unz.get());
    qint64 written = 0;
    for (const ArchiveEntry& entry : entries) {
        if (rc != UNZ_OK)
            return Fail(UnzipProblem::kUnreadable);
        // Checked again against the folder as it is now: a link inside it is never followed.
        const QString target = sys::path::resolveInside(base, entry.name);
        if (target.isEmpty())
            return Fail(UnzipProblem::kUnsafeEntry);
        if (entry.isFolder) {
            if (!QDir().mkpath(target))
                return Fail(UnzipProblem::kWriteFailed);
        } else {
            const qint64 budget = written + std::min(limits.maxEntryBytes, limits.maxTotalBytes - written);
            if (const UnzipProblem problem = extractCurrent(unz.get(), target, budget, &written);
                problem != UnzipProblem::kNone)
                return Fail(problem);
        }
        rc = unzGoToNextFile(unz.get());
    }
    return 1;
}
