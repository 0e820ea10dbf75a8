#pragma once
// The two confirmations before drawings are taken out of the layout or the task. Their "不再提示" and
// "从任务中彻底移除" choices live in process-wide flags that are never stored; only the first button
// ("是" / "确定") changes them.
#include "vantrel/core/RemoveDrawingFlags.h"

#include <QDialog>

class QCheckBox;

class CRemoveFileDlg : public QDialog {
public:
    explicit CRemoveFileDlg(QWidget* parent = nullptr);
    void accept() override;

private:
    QCheckBox* m_noAsk;
    QCheckBox* m_fromTask;
};

class CRemoveFileNoPrinting : public QDialog {
public:
    explicit CRemoveFileNoPrinting(QWidget* parent = nullptr);
    void accept() override;

private:
    QCheckBox* m_noAsk;
};
