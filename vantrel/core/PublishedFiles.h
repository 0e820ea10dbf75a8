#pragma once
// The files a task's output runs wrote (PDF and plot files, the DWG output's drawings), in the order
// written, each once; project packaging packs them. The print run's and the DWG output's events pass
// through on their way to the task's automation object, when it has one.
#include "vantrel/print/PrintRun.h"

#include <QStringList>

class CPublishedFiles : public CPrintRunEvents {
public:
    void SetNext(CPrintRunEvents* next) { m_next = next; }
    const QStringList& Files() const { return m_files; }

    void FireBeginPrint(const QString& title) override;
    void FireEndPrint(const QString& title) override;
    void FireBeginExportOneFile(const QString& path) override;
    // A file's output ended: a file written there is kept (one the run could not write is not there).
    void FireEndExportOneFile(const QString& path) override;

private:
    CPrintRunEvents* m_next = nullptr;
    QStringList m_files;
};
