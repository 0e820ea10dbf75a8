/*
 * Builds both confirmations with the shared dialog builder and, only when one is accepted, copies
 * its check boxes into the process-wide removal flags.
 */
#include "vantrel/panes/RemoveFileDlgs.h"

#include "vantrel/panes/DialogBuilder.h"

#include <QCheckBox>
#include <QVBoxLayout>

CRemoveFileDlg::CRemoveFileDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("1319"));
    QVBoxLayout* layout = BuildDialog(this, QStringLiteral("是否移除图纸？"), QStringLiteral("是"),
                                      QStringLiteral("否"));
    m_noAsk = AddCheckBox(layout, QStringLiteral("不再提示"), 1320);
    m_fromTask = AddCheckBox(layout, QStringLiteral("从任务中彻底移除"), 1043);
    // The flag outlives the dialog, so the box opens with the value it holds now.
    m_fromTask->setChecked(RemoveDrawingFlags::s_bRemoveFromTask != 0);
}

void CRemoveFileDlg::accept()
{
    // The flags are written before the base class ends the dialog, so a caller waiting in exec()
    // finds them already updated.
    RemoveDrawingFlags::s_bNoAskRemoveFromLayout = m_noAsk->isChecked() ? 1 : 0;
    RemoveDrawingFlags::s_bRemoveFromTask = m_fromTask->isChecked() ? 1 : 0;
    QDialog::accept();
}

CRemoveFileNoPrinting::CRemoveFileNoPrinting(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("391"));
    QVBoxLayout* layout = BuildDialog(this, QStringLiteral("是否真的移除所选择的图纸？"), QStringLiteral("确定"),
                                      QStringLiteral("取消"));
    m_noAsk = AddCheckBox(layout, QStringLiteral("不再提示"), 1045);
}

void CRemoveFileNoPrinting::accept()
{
    RemoveDrawingFlags::s_bNoAskRemove = m_noAsk->isChecked() ? 1 : 0;
    QDialog::accept();
}
