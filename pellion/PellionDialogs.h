#pragma once
// The control's small dialogs: about box, go to page, default first page, background colour and image
// properties, and the dialogs service the control opens them through.
#include "pellion/ControlSites.h"
#include "pellion/PellionExport.h"

#include <QDialog>
#include <QPushButton>

class QButtonGroup;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace pellion {

// "6, 3, 4, 0" → "6.3.4.0": parts split at commas, trimmed, joined with dots.
PELLION_EXPORT QString VersionText(const QString& fileVersion);
// "Pellion控件 for Windows " + version + "版" for the module's own version.
PELLION_EXPORT QString AboutVersionLine();

class PELLION_EXPORT CAboutDialog : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 1, IDC_VERSION = 1031, IDC_LINK1 = 1040, IDC_LINK2 = 1041, IDOK_ABOUT = 488 };
    explicit CAboutDialog(QWidget* parent);
};

class PELLION_EXPORT CGoToPageDialog : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 1012, IDC_PAGE = 1032, IDC_SPIN = 1033, IDC_RANGE = 1034 };
    // Page mode 0 cover, 1 process cards, 2 operation cards or technical documents.
    CGoToPageDialog(QWidget* parent, const QString& rangeText, int maximum, int pageMode, int current);
    int PageNumber() const { return m_nPage; }
    QSpinBox* Spin() const { return m_spin; }

public slots:
    void accept() override;

private:
    QSpinBox* m_spin;
    int m_nPage;
};

class PELLION_EXPORT CFirstPageDialog : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 1014, IDC_COVER = 1036 };
    explicit CFirstPageDialog(QWidget* parent);
    int Choice() const;

public slots:
    void accept() override;

private:
    QButtonGroup* m_choices;
};

// The button that shows a colour.
class PELLION_EXPORT CColorSwatch : public QPushButton {
    Q_OBJECT
public:
    explicit CColorSwatch(QWidget* parent);
    void SetColor(quint32 colour);
    quint32 Color() const { return m_colour; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    quint32 m_colour = 0;
};

class PELLION_EXPORT CBackColorDialog : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 206, IDC_SYSTEM = 1042, IDC_USER = 1043, IDC_SET = 1044, IDC_TEXT = 1045, IDC_SWATCH = 1046 };
    CBackColorDialog(QWidget* parent, short type, const QString& colourText);
    short Type() const { return m_nType; }
    QString ColourText() const { return m_strColour; }
    CColorSwatch* Swatch() const { return m_swatch; }

public slots:
    void accept() override;

private:
    void ChooseColour();

    QRadioButton* m_user;
    QPushButton* m_set;
    QLineEdit* m_text;
    CColorSwatch* m_swatch;
    short m_nType;
    QString m_strColour;
};

class PELLION_EXPORT CImagePropertiesDialog : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 1010 };
    explicit CImagePropertiesDialog(const CImageProperties& properties, QWidget* parent = nullptr);
};

// The dialogs as the control opens them.
class PELLION_EXPORT CPellionDialogs : public CControlDialogs {
public:
    void About(QWidget* parent) override;
    bool GoToPage(QWidget* parent, const QString& rangeText, int maximum, int pageMode, int& number) override;
    void DefaultFirstPage(QWidget* parent) override;
    bool BackgroundColour(QWidget* parent, short& type, QString& colourText) override;
    void ImageProperties(QWidget* parent, const CImageProperties& properties) override;
};

}  // namespace pellion
