#pragma once
// A task document that keeps the drawings its batches load, until the full task document takes its place:
// title, path, the loaded drawing files and their view ports as the task's drawings.
#include "platform/framework/DrawingDoc.h"
#include "vantrel/app/TaskDocument.h"

#include <vector>

class CInterimTask : public CTaskDocument {
public:
    CInterimTask(CTaskHost& host, QString title, QString path = {})
        : m_host(host), m_title(std::move(title)), m_path(std::move(path)) {}

    QString GetTitle() const override { return m_title; }
    QString GetPathName() const override { return m_path; }
    int GetDrawingFileCount() const override { return int(m_docs.size()); }
    int GetDrawingWindowCount() const override;
    void AddDrawing(const QString& path) override { m_host.PostDrawingFile(this, path); }
    void AddDrawingDoc(CDrawingDoc* document, int flag) override;
    void ReArrange(CReport*) override {}
    void UpdateAllViews() override {}
    void ActivateLayoutFrame() override {}
    void FillDrawingTree() override {}

private:
    CTaskHost& m_host;
    QString m_title;
    QString m_path;
    std::vector<HlSmartPtr<CDrawingDoc>> m_docs;
};
