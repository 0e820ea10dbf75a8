#pragma once
// Compare of two objects of one class: the OR of the difference bits of every field that differs. A list
// whose length differs sets the list's bit only; records at the same position compare field by field.
#include "platform/framework/FieldVisitor.h"

class CInforObject;

unsigned CompareFields(const CInforObject& a, const CInforObject& b);
