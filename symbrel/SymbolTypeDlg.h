#pragma once
// Dialog 129 "指定特殊符号类型": the twelve symbol categories; "设置参数" opens the parameter dialog of the
// selected one, turns its values into a template id and parameters, and ends with that dialog's verdict.
// In edit mode the stored symbol's dialog opens at once.
#include "symbrel/SymbolObject.h"

#include <QDialog>

class QLabel;
class QListWidget;

namespace symbrel {

class SYMBREL_EXPORT CSymbolTypeDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 129, IDC_LIST = 1000, IDC_SET_PARAMETERS = 1001, IDC_PICTURE = 1060 };
    static const QStringList& categoryTexts();

    // info in the library's form; newSymbol 1 for a new symbol, 0 to edit info.
    CSymbolTypeDlg(const SET_TEMPLATE_INFO& info, int newSymbol, QWidget* parent = nullptr);

    // The result after OK, in the library's form.
    const SET_TEMPLATE_INFO& info() const { return m_info; }
    int newSymbol() const { return m_newSymbol; }

    void OnSetParameters();

private:
    bool setParameters(int index);
    bool roughness();
    bool datum();
    bool tolerance();
    bool surfaceNumber();
    bool sectionSteel();
    bool toleranceSymbol();
    bool fraction();
    bool welding();
    bool weldNumber();
    bool weldBasic();
    bool car();
    bool other();
    void setResult(int id, const QStringList& params);
    QString param(int n) const { return m_info.params[size_t(n)]; }
    bool editing() const { return m_newSymbol == 0; }

    SET_TEMPLATE_INFO m_info;
    int m_newSymbol;
    QListWidget* m_list = nullptr;
    QLabel* m_picture = nullptr;
};

}  // namespace symbrel
