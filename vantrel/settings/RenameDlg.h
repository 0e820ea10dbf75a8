#pragma once
// Dialog 1087 "重命名": asks for a name. The text is handed back as typed, empty or not; what an empty name
// means is the caller's decision.
#include <QDialog>
#include <QStringList>

class QLineEdit;

class CRenameDlg : public QDialog {
public:
    enum { IDD = 1087, IDC_PROMPT = 1088, IDC_TEXT = 1089 };

    // Empty prompt, text or caption keep the template's.
    CRenameDlg(QWidget* parent, const QString& prompt, const QString& text, const QString& caption = {});

    // After OK: what the user typed.
    const QString& Text() const { return m_text; }

    void accept() override;

private:
    QLineEdit* m_edit;
    QString m_text;
};

// Whether `name` may name row `row` of a list whose rows are named `names` (row -1: a new row): it is not
// empty and no other row has it, case ignored. Otherwise the user is told why ("名称不能为空",
// "%s  已经存在") and the answer is false.
bool AcceptListName(const QString& name, const QStringList& names, int row);
