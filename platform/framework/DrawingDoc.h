#pragma once
// One drawing file read by a format reader: its view ports (one per recognised frame; none when the file
// holds no frame) and the information extracted from them.
#include "platform/framework/DrawingWindow.h"

#include <memory>

class CDiggerContex;
class CWholeDrawings;
class CInforDiggerConfig;

class CDrawingDoc : public CInforObject {
    HL_DECLARE_DYNAMIC(CDrawingDoc)
public:
    void Fields(FieldVisitor& v) override;

    QString GetFileName() const { return m_strFileName; }
    void SetFileName(const QString& path) { m_strFileName = path; }
    const QList<HlSmartPtr<CViewPort>>& GetViewPorts() const { return m_viewPorts; }
    void AddViewPort(HlSmartPtr<CViewPort> viewPort) { m_viewPorts.append(std::move(viewPort)); }

    // Reads every active table of the configuration out of every view port. Negative when the arguments
    // are unusable, when the context was cancelled (status -5) or when the configuration has active tables
    // and none of them found a value anywhere; else the number of tables that found values.
    int DigInformation(int flag, const CInforDiggerConfig* config, CDiggerContex* context);
    void ClearInforTables(CDiggerContex* context);
    // Lets go of what only output needs of the drawing once its information is read (CViewPort::ReleaseDrawing):
    // a task keeps its windows, their fields and the path, and output reads the file again. A drawing whose
    // file still fits in `whole` is kept whole instead, its view ports holding its share of the budget.
    void ReleaseDrawing(bool keepScreen, CWholeDrawings* whole = nullptr);
    // While read whole, the drawing holds its file's share of the reading budget (CReadingBudget::Hold);
    // it gives the share back when released or gone.
    void HoldReading(std::shared_ptr<const void> hold) { m_readingHold = std::move(hold); }
    // One new window per view port, sized to the view port's recommended size.
    void CreateDefaultDrawingWindow(QList<HlSmartPtr<CDrawingWindow>>& windows, int unit) const;

private:
    std::shared_ptr<const void> m_readingHold;  // declared first: given back after the view ports went
    QString m_strFileName;
    QList<HlSmartPtr<CViewPort>> m_viewPorts;
};
