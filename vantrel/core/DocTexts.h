#pragma once
// Small helpers the task document's files share.
#include "platform/framework/Progress.h"

#include <QString>

namespace doc {

// An information record into the context's report, flushed at once; nothing without a report.
inline void Inform(CDiggerContex* context, const QString& text)
{
    if (!context || !context->m_pReport)
        return;
    context->m_pReport->addRecord(-1, text);
    context->m_pReport->Flush();
}

// The part of a path after its last separator (either kind); the whole path when it has none.
inline QString FileNameOf(const QString& path)
{
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(slash + 1);
}

// A task's title without the task file's extension: a saved task's title is its file name.
inline QString TitleStem(const QString& title)
{
    return title.endsWith(QLatin1String(".vnt"), Qt::CaseInsensitive) ? title.chopped(4) : title;
}

}  // namespace doc
