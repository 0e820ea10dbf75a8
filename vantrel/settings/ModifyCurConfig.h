#pragma once
// Dialog 438 "修改项目配置": the task's own configuration (entry "当前配置(X)") or a named one is edited in
// the all-settings dialog in memory, and on OK the kinds the selected entry's edits changed are applied to
// the task. Several edits of one entry build on each other; nothing is saved under a name but the frame
// sizes the all-settings dialog always saves.
#include "vantrel/settings/AllSettingsContext.h"

#include <QDialog>

class CVantrelDoc;
class QComboBox;

class CModifyCurConfig : public QDialog {
public:
    enum { IDD = 438, IDC_CONFIG = 439, IDC_MODIFY = 440 };

    CModifyCurConfig(CVantrelDoc& task, QWidget* parent);

    const QString& TaskEntry() const { return m_strTaskEntry; }
    void accept() override;

private:
    void FillEntries();
    void OnModify();
    bool TaskDiffersFromItsConfiguration() const;

    CVantrelDoc& m_task;
    QComboBox* m_combo = nullptr;
    QString m_strTaskConfig;
    QString m_strTaskEntry;
    QList<CConfigurationSet> m_initial;
    QList<CConfigurationSet> m_edited;
};
