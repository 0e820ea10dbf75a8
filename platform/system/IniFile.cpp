/*
 * Reads and edits INI files through a list of parsed lines that also keep their raw text, so an
 * edit writes the untouched lines back with their own spacing and comments. Lookups go through a
 * cache of one parsed file, guarded by a mutex and checked against the file's stat data on each
 * read. Every caller gets its own copy of the document. The writing functions change that copy,
 * save it whole and then drop the cached one.
 */
#include "platform/system/IniFile.h"

#include "platform/system/AtomicFile.h"
#include "platform/system/Gbk.h"
#include "platform/system/InputFile.h"

#include <QFile>
#include <QMutex>
#include <sys/stat.h>
#include <vector>

namespace sys::ini {
namespace {

// A settings file is a few kilobytes; a larger one is refused unread.
constexpr qint64 kMaxFileBytes = qint64(16) << 20;

// Only `raw` is written back; `name` and `value` serve the lookups. Blank lines and lines starting
// with ';' stay Other.
struct Line {
    enum Kind { Other, Section, Entry } kind = Other;
    QString name;   // section or key name, trimmed
    QString value;  // entry value, trimmed, quotes removed
    QString raw;    // the line as read, without its end
};

QString unquote(QString v)
{
    // Trimming comes before the quotes are removed, so blanks inside them survive. A single quote
    // character is no pair and stays as it is.
    v = v.trimmed();
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

Line parseLine(const QString& raw)
{
    Line l;
    l.raw = raw;
    const QString t = raw.trimmed();
    if (t.startsWith('[')) {
        const qsizetype close = t.indexOf(']');
        l.kind = Line::Section;
        // For "[Main]" the bracket is at 5, so 4 characters from position 1 are taken. Text after
        // the bracket is ignored, and without a bracket the rest of the line is the name.
        l.name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
    } else if (!t.isEmpty() && !t.startsWith(';')) {
        // Only the first '=' separates: "a=b=c" is key "a" with value "b=c". A line without '=' is
        // a key with an empty value.
        const qsizetype eq = t.indexOf('=');
        l.kind = Line::Entry;
        l.name = (eq < 0 ? t : t.left(eq)).trimmed();
        l.value = eq < 0 ? QString() : unquote(t.mid(eq + 1));
    }
    return l;
}

struct Document {
    std::vector<Line> lines;
    QString newline = QStringLiteral("\r\n");
    bool utf8Bom = false;
    // The file is there but was refused (no regular file, too large, unreadable): reads give their
    // defaults, writes fail and leave it as it is.
    bool refused = false;

    static Document load(const QString& path)
    {
        Document d;
        InputFileError refusal;
        const std::optional<QByteArray> read = readInputFile(path, kMaxFileBytes, &refusal);
        if (!read) {
            // A missing file gives an empty document that is not refused, which is what lets
            // writeString create the file.
            d.refused = !refusal.missing;
            return d;
        }
        const QByteArray& bytes = *read;
        // One CR LF anywhere selects CR LF for the whole file, and a file without line ends keeps
        // that default. Saving therefore makes mixed line ends uniform.
        if (bytes.contains('\n') && !bytes.contains("\r\n"))
            d.newline = QStringLiteral("\n");
        const QString text = decodeGbkFile(bytes, &d.utf8Bom);
        QStringList rows = text.split('\n');
        // A final line end leaves an empty last piece after the split. Kept, it would add a blank
        // line at every save.
        if (!rows.isEmpty() && rows.back().isEmpty())
            rows.removeLast();
        for (QString& r : rows) {
            if (r.endsWith('\r'))
                r.chop(1);
            d.lines.push_back(parseLine(r));
        }
        return d;
    }

    bool save(const QString& path) const
    {
        QString text;
        // Each line gets an end, so a last line that had none gains one when the file is saved.
        for (const Line& l : lines)
            text += l.raw + newline;
        const QByteArray bytes = utf8Bom ? QByteArray("\xEF\xBB\xBF") + text.toUtf8() : toGbk(text);
        return writeFileAtomically(path, bytes);
    }

    // Index of the first section header of that name, or -1.
    qsizetype findSection(const QString& section) const
    {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].kind == Line::Section && lines[i].name.compare(section, Qt::CaseInsensitive) == 0)
                return qsizetype(i);
        return -1;
    }

    // One past the last line of the section that starts at header index `s`.
    qsizetype sectionEnd(qsizetype s) const
    {
        qsizetype i = s + 1;
        while (i < qsizetype(lines.size()) && lines[i].kind != Line::Section)
            ++i;
        return i;
    }

    // The search starts below a header, so entries above the first section of a file are never
    // found.
    qsizetype findKey(qsizetype s, const QString& key) const
    {
        for (qsizetype i = s + 1, end = sectionEnd(s); i < end; ++i)
            if (lines[i].kind == Line::Entry && lines[i].name.compare(key, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
};

// Reads are frequent (settings loops); the parsed file is kept while the file is the same one, unchanged.
// Size and time stamps alone miss a same-size rewrite within one tick: the inode tells a replaced file,
// the change time an in-place rewrite whose modification time was set back.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    // No real file has size -1, so the stamp of a failed stat differs from that of every existing
    // file. Two failed stamps are equal, which lets a missing file stay cached until it appears.
    off_t size = -1;
    timespec modified{}, changed{};

    static FileStamp of(const QString& path)
    {
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            return {};
        return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    }
    bool operator==(const FileStamp& o) const
    {
        const auto same = [](const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; };
        return device == o.device && inode == o.inode && size == o.size && same(modified, o.modified)
               && same(changed, o.changed);
    }
};

// Holds one file only: reading two files in turn parses each of them again every time.
struct Cache {
    QMutex mutex;
    QString path;
    FileStamp stamp;
    Document doc;
};

Cache& cache()
{
    static Cache c;
    return c;
}

Document read(const QString& path)
{
    // Taken before loading. If the file changes in between, the older stamp no longer matches at
    // the next read and the file is parsed again; a stamp taken afterwards could mark old content
    // as current.
    const FileStamp stamp = FileStamp::of(path);
    Cache& c = cache();
    QMutexLocker lock(&c.mutex);
    if (c.path != path || !(c.stamp == stamp)) {
        c.doc = Document::load(path);
        c.path = path;
        c.stamp = stamp;
    }
    // The copy is made while the lock is still held, so callers can change it without touching the
    // cache.
    return c.doc;
}

bool store(const QString& path, const Document& d)
{
    // A refused document has no lines; saving it would replace the existing file with just the new
    // entry.
    if (d.refused)
        return false;
    const bool ok = d.save(path);
    QMutexLocker lock(&cache().mutex);
    // Cleared even after a failed save, so that the next read of this file parses it anew.
    cache().path.clear();
    return ok;
}

std::optional<QString> lookup(const QString& file, const QString& section, const QString& key)
{
    const Document d = read(file);
    const qsizetype s = d.findSection(section);
    if (s < 0)
        return std::nullopt;
    const qsizetype k = d.findKey(s, key);
    if (k < 0)
        return std::nullopt;
    return d.lines[k].value;
}

}  // namespace

QString getString(const QString& file, const QString& section, const QString& key, const QString& def,
                  int bufferSize)
{
    // The default is trimmed like a stored value, but keeps its quotes. A bufferSize of 1 leaves
    // room for no text and gives an empty string.
    const QString value = lookup(file, section, key).value_or(def.trimmed());
    return bufferSize > 0 ? gbkLeft(value, bufferSize - 1) : value;
}

int getInt(const QString& file, const QString& section, const QString& key, int def)
{
    const std::optional<QString> v = lookup(file, section, key);
    if (!v)
        return def;
    qsizetype i = 0;
    const QString& s = *v;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        negative = s[i++] == '-';
    const qsizetype firstDigit = i;
    qint64 n = 0;
    // isDigit also accepts digits of other scripts, for which subtracting '0' would give no digit
    // value; hence the ASCII test. Reading stops at the first other character, so "12abc" gives
    // 12.
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 0x80) {
        // Masking at each step also keeps the product far below the 64-bit limit. For
        // "4294967297", n is 429496729 before the last digit, then 4294967297, which the mask
        // turns into 1.
        n = (n * 10 + (s[i].unicode() - '0')) & 0xFFFFFFFF;  // wraps like the 32-bit system reader
        ++i;
    }
    if (i == firstDigit)
        return def;
    const quint32 u = quint32(n);
    return negative ? -int(u) : int(u);
}

bool writeString(const QString& file, const QString& section, const QString& key, const QString& value)
{
    Document d = read(file);
    const QString line = key + '=' + value;
    qsizetype s = d.findSection(section);
    if (s < 0) {
        d.lines.push_back(parseLine('[' + section + ']'));
        d.lines.push_back(parseLine(line));
        return store(file, d);
    }
    const qsizetype k = d.findKey(s, key);
    if (k >= 0) {
        // The whole line is replaced: the key takes the caller's spelling, and blanks around the
        // old '=' are gone.
        d.lines[k] = parseLine(line);
    } else {
        // After the section's last entry, so trailing blank lines stay between sections.
        qsizetype at = d.sectionEnd(s);
        // With the header at 0, an entry at 1, a blank line at 2 and the next header at 3, `at`
        // goes from 3 to 2 and the new line lands before the blank one. The lower bound keeps it
        // below the header when the section holds only blank lines.
        while (at > s + 1 && d.lines[at - 1].kind == Line::Other && d.lines[at - 1].raw.trimmed().isEmpty())
            --at;
        d.lines.insert(d.lines.begin() + at, parseLine(line));
    }
    return store(file, d);
}

bool deleteKey(const QString& file, const QString& section, const QString& key)
{
    Document d = read(file);
    const qsizetype s = d.findSection(section);
    const qsizetype k = s < 0 ? -1 : d.findKey(s, key);
    // A key that is not there counts as deleted, and the file is not written. Only a refused file
    // gives false here, since its content is unknown.
    if (k < 0)
        return !d.refused;
    d.lines.erase(d.lines.begin() + k);
    return store(file, d);
}

bool deleteSection(const QString& file, const QString& section)
{
    Document d = read(file);
    const qsizetype s = d.findSection(section);
    if (s < 0)
        return !d.refused;
    // Removes the header and everything up to the next one, including comments and blank lines.
    d.lines.erase(d.lines.begin() + s, d.lines.begin() + d.sectionEnd(s));
    return store(file, d);
}

QStringList sectionNames(const QString& file)
{
    QStringList names;
    // Binding the loop to the member keeps the whole temporary Document alive until the loop ends.
    // A section name that occurs twice is listed twice.
    for (const Line& l : read(file).lines)
        if (l.kind == Line::Section)
            names << l.name;
    return names;
}

QStringList keyNames(const QString& file, const QString& section)
{
    QStringList names;
    const Document d = read(file);
    const qsizetype s = d.findSection(section);
    if (s >= 0)
        for (qsizetype i = s + 1, end = d.sectionEnd(s); i < end; ++i)
            if (d.lines[i].kind == Line::Entry)
                names << d.lines[i].name;
    return names;
}

QStringList sectionLines(const QString& file, const QString& section)
{
    QStringList rows;
    const Document d = read(file);
    const qsizetype s = d.findSection(section);
    // Rows come from the raw text, so values keep their quotes here, unlike those from getString.
    if (s >= 0)
        for (qsizetype i = s + 1, end = d.sectionEnd(s); i < end; ++i)
            if (d.lines[i].kind == Line::Entry)
                rows << d.lines[i].raw.trimmed();
    return rows;
}

}  // namespace sys::ini
