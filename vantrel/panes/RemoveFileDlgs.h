#pragma once
// The two confirmations before drawings are taken out of the layout or the task. Their "不再提示" and
// "从任务中彻底移除" choices live in process-wide flags that are never stored; only the first button
// ("是" / "确定") changes them.
#include <QDialog>

class QCheckBox;

struct RemoveDrawingFlags {
    static int s_bNoAskRemoveFromLayout;  // box 1320 of the remove dialog
    static int s_bRemoveFromTask;         // box 1043 of the remove dialog; also its initial state
    static int s_bNoAskRemove;            // box 1045 of the no-printing dialog
};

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
