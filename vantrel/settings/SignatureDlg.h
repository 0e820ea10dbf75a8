#pragma once
// Page 1365, the signature settings: a text or picture signature and the signature and countersignature
// blocks with their field lists. It carries no settings: nothing it shows is read or stored, and the
// all-settings dialog makes it without a tab, so it stays hidden.
#include <QDialog>

class CEditListCtrl;

class CSignatureDlg : public QDialog {
public:
    enum { IDD = 1365, IDC_SIGNATURE_FIELDS = 1352, IDC_COUNTERSIGN_FIELDS = 1364 };
    static constexpr int kRowHeight = 19;

    explicit CSignatureDlg(QWidget* parent);

private:
    QWidget* BuildBlock(const QString& title, int firstId, CEditListCtrl*& list);
    void SetUpList(CEditListCtrl& list);

    CEditListCtrl* m_signatureFields = nullptr;
    CEditListCtrl* m_countersignFields = nullptr;
};
