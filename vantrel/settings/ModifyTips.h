#pragma once
// Dialog 360 "更改保存": whether changed settings go into the named configuration, with "不再提示". The
// caller saves and keeps the flag, which holds the box's state after OK and after Cancel alike.
#include <QDialog>

class QCheckBox;

class CModifyTips : public QDialog {
public:
    enum { IDD = 360, IDC_TEXT = 1037, IDC_NO_MORE = 1038 };

    CModifyTips(const QString& configName, int& noMorePrompts, QWidget* parent);

    void accept() override;
    void reject() override;

private:
    void StoreFlag();

    int& m_noMorePrompts;
    QCheckBox* m_noMore;
};
