#include "vantrel/app/RecentFileList.h"

#include "platform/framework/AppProfile.h"
#include "platform/system/Registry.h"
#include "vantrel/core/DrawingPath.h"

namespace {

constexpr qsizetype kMaxMenuPath = 60;  // longer paths lose their middle in the menu

QString SectionKey() { return AppProfileKey() + QStringLiteral("\\Recent File List"); }
QString ValueName(int index) { return QStringLiteral("File%1").arg(index + 1); }

}  // namespace

void CRecentFileList::ReadList()
{
    m_files.clear();
    for (int i = 0; i < kMaxFiles; ++i) {
        const std::optional<QString> path = sys::Registry::readString(sys::RegRoot::CurrentUser, SectionKey(), ValueName(i));
        if (!path || path->isEmpty())
            continue;
        if (std::none_of(m_files.cbegin(), m_files.cend(), [&](const QString& f) { return SameDrawingPath(f, *path); }))
            m_files.append(*path);
    }
}

void CRecentFileList::WriteList() const
{
    for (int i = 0; i < kMaxFiles; ++i) {
        if (i < m_files.size())
            sys::Registry::writeString(sys::RegRoot::CurrentUser, SectionKey(), ValueName(i), m_files[i]);
        else
            sys::Registry::deleteValue(sys::RegRoot::CurrentUser, SectionKey(), ValueName(i));
    }
}

void CRecentFileList::Add(const QString& path)
{
    Remove(path);
    m_files.prepend(path);
    if (m_files.size() > kMaxFiles)
        m_files.resize(kMaxFiles);
}

void CRecentFileList::Remove(const QString& path)
{
    m_files.removeIf([&](const QString& f) { return SameDrawingPath(f, path); });
}

QString CRecentFileList::MenuText(int index) const
{
    QString path = m_files.value(index);
    if (path.size() > kMaxMenuPath) {
        const qsizetype kept = kMaxMenuPath - 3;
        path = path.left(kept / 2) + QStringLiteral("...") + path.right(kept - kept / 2);
    }
    // A '&' in the path is shown, not taken as the entry's mnemonic.
    return QStringLiteral("&%1 ").arg(index + 1) + path.replace(QLatin1Char('&'), QStringLiteral("&&"));
}
