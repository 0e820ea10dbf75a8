/*
 * Joins a line edit to a CLengthField: the field tells whether the text is still the one it
 * showed, and only a changed text goes through the store rule.
 */
#include "vantrel/settings/LengthEdit.h"

#include "vantrel/settings/DialogKit.h"

CLengthEdit::CLengthEdit(int id, LengthFormat format, StoreRule store) : m_field(format), m_store(store)
{
    dlgkit::Named(this, id);
}

void CLengthEdit::Show(int tenths, bool mm) { setText(m_field.Show(tenths, mm)); }

void CLengthEdit::SetUnit(bool mm) { Show(m_field.Take(text()), mm); }

int CLengthEdit::Stored() const
{
    return m_field.Edited(text()) ? m_store(LeadingNumber(text()), Millimetres()) : m_field.Stored();
}
