#pragma once
// A length field of the page settings dialog and its pages: a line edit named by its control id that shows
// a stored length (tenths of a millimetre) through CLengthField, shows it again when the unit changes, and
// gives back what the field holds. An unedited field gives its stored value; a typed value is converted by
// the field's own store rule (margins and gaps round to whole millimetres in inches, for example).
#include "vantrel/settings/LengthField.h"

#include <QLineEdit>

class CLengthEdit : public QLineEdit {
public:
    // Typed value (millimetres, or inches when mm is false) to tenths of a millimetre.
    using StoreRule = int (*)(double typed, bool mm);

    CLengthEdit(int id, LengthFormat format, StoreRule store = &TenthsFromTyped);

    void Show(int tenths, bool mm);
    // The same length in another unit; a typed value is taken as typed (x 25.4 in inches), not rounded.
    void SetUnit(bool mm);
    // What OK stores: the stored value while unedited, else the typed value by the store rule.
    int Stored() const;
    bool Millimetres() const { return m_field.Millimetres(); }

private:
    CLengthField m_field;
    StoreRule m_store;
};
