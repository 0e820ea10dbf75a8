/*
 * Reads and writes OPS markup files. Load checks the file and its first line, then hands the bytes
 * to Read, which splits them into lines and feeds them to a GroupReader; that gathers the lines of
 * one opinion, lets CPostilOpinion parse them and adds the result to the lists, if there are any.
 * Compose goes the other way, putting the head before the text each opinion writes. Section names
 * are compared as GBK bytes, so nothing is decoded on the way.
 */
#include "pellion/OpsFile.h"

#include "platform/system/Gbk.h"
#include "platform/system/InputFile.h"

#include <QFile>

namespace pellion {

const QByteArray COpsFile::Signature = "OV Postil Standard File, Copyright by OV Corporation.";

namespace {

const QByteArray VersionSection = sys::toGbk(u"[版本信息]");
const QByteArray OpinionSection = sys::toGbk(u"[圈阅意见开始]");
constexpr int Version = 1;
constexpr qint64 SignatureLineLimit = 256;  // the signature test looks at 255 bytes of the first line

// Lines of any length; a CR before the LF goes with it, and a last line without a LF stays whole.
QList<QByteArray> SplitLines(const QByteArray& data)
{
    // A final LF makes split return an empty last piece, which is dropped: "a\r\nb\r\n" gives two
    // lines. Empty data gives no lines at all, which Read takes as a file without opinions.
    QList<QByteArray> lines = data.split('\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    for (QByteArray& l : lines)
        if (l.endsWith('\r'))
            l.chop(1);
    return lines;
}

// Cutting at 255 bytes makes both callers agree: Load passes at most 256 bytes of the line, Read
// passes all of it. Blanks are forgiven at the end only, and the rest must match exactly.
bool SignatureMatches(QByteArray first)
{
    if (first.endsWith('\n'))
        first.chop(1);
    first.truncate(255);
    while (!first.isEmpty() && (first.back() == ' ' || first.back() == '\t' || first.back() == '\r'))
        first.chop(1);
    return first == COpsFile::Signature;
}

// Collects the lines of one group after another and hands each complete group on.
class GroupReader {
public:
    GroupReader(const CPostilFileInfo& file, CPostilLists* lists) : m_file(file), m_lists(lists) {}

    // Needs a line that is not empty, because it looks at the first byte; Read skips empty lines
    // and those starting with a semicolon. A P line opens a group and thereby closes the one
    // before: P, D, T, P hands on P, D, T at the second P. Lines with an unlisted first letter are
    // ignored.
    bool Line(const QByteArray& line)
    {
        if (line.startsWith('[')) {
            Section(line);
            return true;
        }
        if (m_state != 2)
            return true;
        const char c = line.front();
        if (c == 'P') {
            if (!Complete())
                return false;
            m_group = line + '\n';
        } else if (QByteArrayView("DFKNRTr").contains(c)) {
            m_group += line + '\n';
        }
        return true;
    }
    // The last group has no P line after it, so Read calls this once more at the end. False means
    // the group could not be parsed; it is then neither added nor counted.
    bool Complete()
    {
        if (m_group.isEmpty())
            return true;
        CPostilOpinion opinion;
        const bool read = opinion.TextRead(m_group);
        m_group.clear();
        if (!read)
            return false;
        if (m_lists)
            m_lists->AddReadOpinion(opinion, m_file);
        ++m_nGroups;
        return true;
    }
    int Groups() const { return m_nGroups; }

private:
    void Section(const QByteArray& line)
    {
        static const QByteArray version = sys::toGbk(u"版本信息"), opinions = sys::toGbk(u"圈阅意见开始");
        if (line.contains(version)) {
            m_state = 1;
        } else if (line.contains(opinions)) {
            m_state = 2;
            m_group.clear();
        }
    }

    const CPostilFileInfo& m_file;
    CPostilLists* m_lists;
    int m_state = 0;
    QByteArray m_group;
    int m_nGroups = 0;
};

}  // namespace

QByteArray COpsFile::Head()
{
    return Signature + "\r\n" + VersionSection + "\r\nVersion=" + QByteArray::number(Version) + "\r\n" +
           OpinionSection + "\r\n";
}

int COpsFile::Load(const QString& path, const CPostilFileInfo& file, CPostilLists* lists, int* groups,
                   sys::InputFileError* refusal)
{
    if (groups)
        *groups = 0;
    // Only a regular file of a markup file's size whose first line is the signature is read whole: a device,
    // a pipe or a huge file is refused before anything is read into memory.
    const std::unique_ptr<QFile> f = sys::openInputFile(path, MaxFileSize, refusal);
    if (!f)
        return 0;
    if (f->size() == 0)
        return 1;
    if (!SignatureMatches(f->readLine(SignatureLineLimit)))
        return 0;
    // The signature test has consumed the first line, and Read expects the data from its start.
    f->seek(0);
    return Read(f->readAll(), file, lists, groups);
}

int COpsFile::Read(const QByteArray& data, const CPostilFileInfo& file, CPostilLists* lists, int* groups)
{
    if (groups)
        *groups = 0;
    const QList<QByteArray> lines = SplitLines(data);
    if (lines.isEmpty())
        return 1;
    if (!SignatureMatches(lines.front()))
        return 0;
    GroupReader reader(file, lists);
    bool ok = true;
    for (qsizetype i = 1; i < lines.size() && ok; ++i)
        if (!lines[i].isEmpty() && !lines[i].startsWith(';'))
            ok = reader.Line(lines[i]);
    ok = ok && reader.Complete();
    if (groups)
        *groups = reader.Groups();
    return ok ? 1 : 0;
}

QByteArray COpsFile::Compose(CPostilLists& lists, const CPostilFileInfo& file)
{
    QByteArray body;
    for (const CPostilOpinion* o : lists.OpinionsOf(file.m_nFileId)) {
        if (file.m_nMayMarkup) {
            o->TextWrite(body);
            continue;
        }
        // The boxes are put back on a copy, so the opinion in memory keeps its current one while
        // the file gets the one that was read.
        CPostilOpinion asRead = *o;
        asRead.m_fLeft = o->m_fBoxAsRead[0];
        asRead.m_fTop = o->m_fBoxAsRead[1];
        asRead.m_fRight = o->m_fBoxAsRead[2];
        asRead.m_fBottom = o->m_fBoxAsRead[3];
        asRead.TextWrite(body);
    }
    // Opinions end their lines with a bare LF, turned into CR LF here. The head already has CR LF
    // and is joined afterwards, or its CRs would be doubled.
    return Head() + body.replace('\n', "\r\n");
}

}  // namespace pellion
