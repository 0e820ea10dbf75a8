/*
 * Keeps opinions in a vector used from slot 1 on, with slot 0 as scratch, and reads a file id as
 * an index into the file vector. Adding raises the count first and then asks GetOpinion for the
 * slot, which grows the store when needed. Updating and removing look the slot up through FindSlot
 * by display mode, page and serial. References and pointers into the store hold only until it next
 * grows or loses an opinion.
 */
#include "pellion/PostilLists.h"

#include <algorithm>
#include <cstdlib>

namespace pellion {

void CPostilLists::Clear()
{
    m_files.clear();
    m_opinions.clear();
    m_nCount = 0;
}

CPostilOpinion& CPostilLists::GetOpinion(int index)
{
    qint64 n = std::llabs(qint64(index));
    if (n > std::max(AccessorLimit, m_nCount))
        n = 0;
    // Growing can move the slots, so references taken earlier go stale. On an empty store index 1
    // gives 201 slots, enough up to index 200.
    if (size_t(n) >= m_opinions.size())
        m_opinions.resize(size_t(n) + 200);
    return m_opinions[size_t(n)];
}

int CPostilLists::AddOpinion(const CPostilOpinion& opinion, short displayMode, short page)
{
    // The copy comes first because opinion may itself refer to a slot, and GetOpinion below may
    // move the slots.
    CPostilOpinion copy = opinion;
    copy.m_nDisplayMode = displayMode;
    copy.m_nPage = page;
    copy.m_nSerial = ++m_nCount;
    GetOpinion(m_nCount) = copy;
    return 1;
}

void CPostilLists::AddReadOpinion(const CPostilOpinion& opinion, const CPostilFileInfo& file)
{
    CPostilOpinion& slot = GetOpinion(++m_nCount);
    slot = opinion;
    slot.m_nFileId = short(file.m_nFileId);
    slot.m_nSerial = m_nCount;
    slot.m_strAuthor = file.m_strUserName;
}

int CPostilLists::FindSlot(short displayMode, short page, int serial) const
{
    for (int n = 1; n <= m_nCount && size_t(n) < m_opinions.size(); ++n) {
        const CPostilOpinion& o = m_opinions[size_t(n)];
        if (o.m_nDisplayMode == displayMode && o.m_nPage == page && o.m_nSerial == serial)
            return n;
    }
    return -1;
}

int CPostilLists::UpdateOpinion(const CPostilOpinion& opinion)
{
    const int n = FindSlot(opinion.m_nDisplayMode, opinion.m_nPage, opinion.m_nSerial);
    if (n < 0)
        return -1;
    m_opinions[size_t(n)] = opinion;
    return 1;
}

int CPostilLists::RemoveOpinion(const CPostilOpinion& opinion)
{
    const int n = FindSlot(opinion.m_nDisplayMode, opinion.m_nPage, opinion.m_nSerial);
    if (n < 0)
        return -1;
    m_opinions.erase(m_opinions.begin() + n);
    --m_nCount;
    // Closes the gap in the serials: with 4 opinions and slot 2 removed, the old 3 and 4 become 2
    // and 3.
    for (int k = n; k <= m_nCount; ++k)
        m_opinions[size_t(k)].m_nSerial = k;
    return 1;
}

bool CPostilLists::IsShown(const CPostilOpinion& opinion) const
{
    const int id = opinion.m_nFileId;
    return id >= 0 && size_t(id) < m_files.size() && m_files[size_t(id)].m_nShown != 0;
}

CPostilFileInfo* CPostilLists::MainFile()
{
    const auto it = std::find_if(m_files.rbegin(), m_files.rend(), [](const auto& f) { return f.m_nMain != 0; });
    return it == m_files.rend() ? nullptr : &*it;
}

CPostilFileInfo* CPostilLists::FileById(int id)
{
    return id >= 0 && size_t(id) < m_files.size() ? &m_files[size_t(id)] : nullptr;
}

CPostilFileInfo* CPostilLists::FindFile(const QString& path)
{
    const auto it = std::find_if(m_files.begin(), m_files.end(), [&](const auto& f) { return f.m_strPath == path; });
    return it == m_files.end() ? nullptr : &*it;
}

void CPostilLists::MarkModified(int fileId)
{
    if (CPostilFileInfo* f = FileById(fileId))
        f->m_nState |= CPostilFileInfo::Modified;
}

std::vector<CPostilOpinion*> CPostilLists::OpinionsOf(int fileId)
{
    std::vector<CPostilOpinion*> found;
    for (int n = 1; n <= m_nCount; ++n)
        if (CPostilOpinion& o = GetOpinion(n); o.m_nFileId == fileId)
            found.push_back(&o);
    return found;
}

}  // namespace pellion
