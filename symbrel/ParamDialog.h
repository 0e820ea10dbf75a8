#pragma once
// What the symbol dialogs share: the explanatory picture, the disabled frame stretched over the client
// area, the OK and Cancel buttons, and the refusal of a text box's content with a message.
#include "symbrel/SymbrelExport.h"

#include <QDialog>

class QBoxLayout;
class QLabel;
class QLineEdit;

namespace symbrel {

class SYMBREL_EXPORT CSymbolParamDialog : public QDialog {
    Q_OBJECT
public:
    CSymbolParamDialog(int idd, const QString& caption, QWidget* parent = nullptr);

protected:
    // Pixels the frame leaves free below it unless a dialog says otherwise.
    static constexpr int kFrameBottom = 40;

    // The frame static with its id; `bottom` pixels stay free below it.
    void addFrame(int id, int bottom = kFrameBottom);
    // A picture static showing the numbered picture; id 0 for a static without an id.
    QLabel* makePicture(int id, int picture);
    QLineEdit* makeEdit(int id, int maxLength);
    // "确  定" (the default) and "取  消", wired to accept and reject.
    void addOkCancel(QBoxLayout& layout);
    QLineEdit* edit(int id) const;
    // Shows the message as an error, puts the focus on the box and selects its text; returns false.
    bool refuse(QWidget* box, const QString& text, const QString& caption);
    // The box's text into `value` when its first `bytes` GBK bytes are filled and hold no space, else
    // refused with the message.
    bool acceptText(QLineEdit& box, int bytes, const QString& text, const QString& caption, QString& value);
    // Whether every text box holds only characters the symbol texts can hold (GBK); the first box that does
    // not is refused with a message naming the character.
    bool textsFitGbk();

    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_frame = nullptr;
    int m_frameBottom = kFrameBottom;
};

// True when the text's first `count` GBK bytes are not empty and hold no space.
SYMBREL_EXPORT bool leadingBytesFilled(const QString& text, int count);

}  // namespace symbrel
