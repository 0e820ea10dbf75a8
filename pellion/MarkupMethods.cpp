// The control's markup-file methods: new, load, save and the queries over the loaded OPS files.
#include "pellion/OpsFile.h"
#include "pellion/PellionCtrl.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/Prompt.h"

#include <QFile>

namespace pellion {

namespace {

QString NotLoadedText(const QString& path)
{
    return QStringLiteral("输入的OPS文件 %1 不在正在编辑的OPS信息范围内。\r\n").arg(path);
}

}  // namespace

// Gate for the methods here that work on loaded OPS files. It appends its message to the last
// error, so a caller clears that text before the call; clearing it afterwards would lose the
// reason for the refusal.
bool CPellionCtrl::MarkupEnabled()
{
    if (!m_docs.m_bOpenedByLoadOsd)
        m_docs.m_strLastError += QStringLiteral("没有从LoadOSDFile接口加载OSD文件。\r\n");
    return m_docs.m_bOpenedByLoadOsd;
}

// Works on the disk alone and without the MarkupEnabled test: the new file gets the head of a
// markup file and no opinions, and is not entered among the loaded files.
long CPellionCtrl::NewOPSFile(const QString& path, const QString&)
{
    QString& error = m_docs.m_strLastError;
    error.clear();
    if (path.isEmpty()) {
        error += QStringLiteral("文件名不能为空！\r\n");
        return 0;
    }
    const QString exists = QStringLiteral("指定的创建的文件 %1 已经存在！\r\n").arg(path);
    if (CControlDocuments::FileExists(path)) {
        error += exists;
        return 0;
    }
    // Created exclusively: a file made since the test above is never overwritten.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        error += CControlDocuments::FileExists(path) ? exists : QStringLiteral("创建文件 %1 失败。\r\n").arg(path);
        return 0;
    }
    const QByteArray head = COpsFile::Head();
    // The flush matters because QFile buffers: a full count from write does not yet mean the bytes
    // went out. A partly written file is removed, since left behind it would make the next call
    // with this path fail as already existing.
    if (file.write(head) != head.size() || !file.flush()) {
        file.remove();
        error += QStringLiteral("创建文件 %1 失败。\r\n").arg(path);
        return 0;
    }
    return 1;
}

long CPellionCtrl::LoadOPSFile(const QString& path, const QString& userId, const QString& userName,
                               const QString& colour, long mayMarkup, long mayReply, long mayReadReplies,
                               long isMain, long filterDefaultShow, const QString& extParameters)
{
    QString& error = m_docs.m_strLastError;
    error.clear();
    if (!MarkupEnabled())
        return 0;
    CPostilLists& lists = m_docs.ActivePostil();
    CPostilFileInfo file;
    file.m_nFileId = int(lists.m_files.size());
    file.m_strUserId = userId;
    file.m_strUserName = userName;
    file.SetColourText(colour);
    file.m_strPath = path;
    file.m_nMayMarkup = int(mayMarkup);
    file.m_nMayReply = int(mayReply);
    file.m_nMayReadReplies = int(mayReadReplies);
    file.m_nMain = int(isMain);
    file.m_nShown = file.m_nFilterDefault = int(filterDefaultShow);
    file.m_strExtParameters = extParameters;
    if (path.isEmpty() || !CControlDocuments::FileExists(path)) {
        error += QStringLiteral("指定的文件 %1 不存在或为空！\r\n").arg(path);
        return 0;
    }
    // One equal field is enough to refuse: a new path with a new user id still fails when the user
    // name is already loaded. Empty texts are compared like others, so two files without a user
    // name clash.
    for (const CPostilFileInfo& f : lists.m_files) {
        if (f.m_strUserId == userId || f.m_strUserName == userName || f.m_strPath == path) {
            error += QStringLiteral("用户ID、用户名或OPS文件名与已加载的OPS信息重复。\r\n");
            return 0;
        }
    }
    // Opinions read before a failing group stay in the lists, so the file entries and the opinion
    // count are noted here and put back when Load fails. With 10 opinions loaded, a file that
    // breaks after its third leaves 10 again.
    const std::vector<CPostilFileInfo> before = lists.m_files;
    const int count = lists.OpinionCount();
    lists.m_files.push_back(file);
    if (!COpsFile::Load(path, file, &lists)) {
        lists.m_files = before;
        lists.RestoreOpinionCount(count);
        error += QStringLiteral("读OPS文件 %1 出错。\r\n").arg(path);
        return 0;
    }
    ModifiedAndRepaint();
    return 1;
}

long CPellionCtrl::SetLoadOPSFileBeginEndFlag(long flag)
{
    m_docs.m_strLastError.clear();
    if (!MarkupEnabled())
        return 0;
    if (flag != 0 && flag != 1) {
        m_docs.m_strLastError += QStringLiteral("输入的nBEFlag值不合法。\r\n");
        return 0;
    }
    m_nOpsBeginEnd = flag;
    return 1;
}

// The two state queries answer from the active document's list, the one SaveOPSFile writes from.
long CPellionCtrl::OpsFileState(const QString& path, long* out, int bit, const QString& missingText)
{
    m_docs.m_strLastError.clear();
    if (!MarkupEnabled())
        return 0;
    if (path.isEmpty() || !CControlDocuments::FileExists(path)) {
        m_docs.m_strLastError = missingText;
        return 0;
    }
    // From here on the output is written even when the path is not loaded: it becomes 0 and the
    // call returns 0 with a message. The earlier refusals leave it untouched, so a caller may read
    // it only after a result of 1.
    const CPostilFileInfo* file = m_docs.ActivePostil().FindFile(path);
    *out = file && (file->m_nState & bit) ? 1 : 0;
    if (!file)
        m_docs.m_strLastError += NotLoadedText(path);
    return file ? 1 : 0;
}

long CPellionCtrl::IsOPSFileModified(const QString& path, long* modified)
{
    return OpsFileState(path, modified, CPostilFileInfo::Modified, QStringLiteral("文件名为空 或该文件不存在"));
}

long CPellionCtrl::IsOPSFileSavedSinceLoad(const QString& path, long* saved)
{
    return OpsFileState(path, saved, CPostilFileInfo::SavedSinceLoad, QStringLiteral("文件名不存在或为空！\n"));
}

long CPellionCtrl::SaveOPSFile(const QString& path, long ask)
{
    QString& error = m_docs.m_strLastError;
    error.clear();
    if (!MarkupEnabled())
        return 0;
    if (path.isEmpty()) {
        error += QStringLiteral("输入的带路径的OPS文件名为空，不合法。\r\n");
        return 0;
    }
    CPostilLists& lists = m_docs.ActivePostil();
    CPostilFileInfo* file = lists.FindFile(path);
    if (!file) {
        error += NotLoadedText(path);
        return 0;
    }
    // An unmodified file counts as saved: no prompt, no write, no event, and its SavedSinceLoad
    // bit stays as it was.
    if (!(file->m_nState & CPostilFileInfo::Modified))
        return 1;
    // Only a value of 1 brings the prompt; with other values the file is written straight away. An
    // answer other than OK gives up the save and leaves the file marked as modified.
    if (ask == 1 && sys::prompts().messageBox(QStringLiteral("将保存文件： %1 \r\n你确定吗？").arg(path),
                                              QStringLiteral("保存圈阅文件提示"), sys::MB_OKCANCEL) != sys::IDOK) {
        error += QStringLiteral("用户放弃保存文件： %1 \r\n").arg(path);
        return 0;
    }
    // Written beside the file and renamed over it, so a failed save keeps the previous file.
    if (!sys::writeFileAtomically(path, COpsFile::Compose(lists, *file))) {
        error += QStringLiteral("以写方式打开文件：%1 失败。\r\n").arg(path);
        return 0;
    }
    for (CPostilOpinion* o : lists.OpinionsOf(file->m_nFileId))
        o->MarkRepliesStored();
    // Reached only after a successful write, so a failed save can be tried again. The bits change
    // before the signal, so a directly connected handler that calls IsOPSFileModified already gets
    // 0.
    file->m_nState = (file->m_nState & ~CPostilFileInfo::Modified) | CPostilFileInfo::SavedSinceLoad;
    emit EventAfterSaveOPSFile(path);
    return 1;
}

// Reads the file on disk and not the loaded lists, so unsaved edits do not count. The null lists
// make Load parse and count the opinions without storing them.
long CPellionCtrl::IsOPSFileEmpty(const QString& path, long* isEmpty)
{
    m_docs.m_strLastError.clear();
    CPostilFileInfo scratch;
    scratch.m_strUserId = scratch.m_strUserName = QStringLiteral("1");
    scratch.m_nMayMarkup = scratch.m_nMayReply = scratch.m_nMayReadReplies = scratch.m_nMain = 1;
    int groups = 0;
    sys::InputFileError refusal;
    const int read = COpsFile::Load(path, scratch, nullptr, &groups, &refusal);
    if (!refusal.reason.isEmpty()) {
        // A file that is there but no regular file (a FIFO, a device, a folder) or too large says so.
        m_docs.m_strLastError = refusal.missing
                                    ? QStringLiteral("IsOPSFileEmpty文件名不存在\n")
                                    : QStringLiteral("IsOPSFileEmpty") + refusal.text() + QLatin1Char('\n');
        *isEmpty = 0;
        return 0;
    }
    // 1 when the file holds opinions: the sense is the reverse of the name.
    *isEmpty = read && groups > 0 ? 1 : 0;
    // The result tells a file without opinions (1) from one with a wrong signature or a broken
    // group (0); the output is 0 in both cases, even if some groups were counted before the broken
    // one.
    return read;
}

long CPellionCtrl::GetOPSFileCount(long* count)
{
    m_docs.m_strLastError.clear();
    if (!MarkupEnabled())
        return 0;
    *count = long(m_docs.ActivePostil().m_files.size());
    return 1;
}

long CPellionCtrl::GetOPSFileName(long index, QString* path)
{
    m_docs.m_strLastError.clear();
    if (!MarkupEnabled())
        return 0;
    const std::vector<CPostilFileInfo>& files = m_docs.ActivePostil().m_files;
    if (index < 0 || index >= long(files.size())) {
        m_docs.m_strLastError +=
            QStringLiteral("输入的OPS文件索引号 %1 不合法。注意：索引号从0开始。\r\n").arg(index);
        return 0;
    }
    *path = files[size_t(index)].m_strPath;
    return 1;
}

// Renames the user of the main file and does not switch to another one. The id must equal the main
// file's and the name must differ, so an unchanged name also gives false, with no error text.
bool CPellionCtrl::SetCurrentUser(const QString& userId, const QString& userName)
{
    m_docs.m_strLastError.clear();
    if (!MarkupEnabled())
        return false;
    CPostilFileInfo* main = m_docs.ActivePostil().MainFile();
    if (!main || main->m_strUserId != userId || main->m_strUserName == userName)
        return false;
    main->m_strUserName = userName;
    return true;
}

}  // namespace pellion
