#pragma once
// The pickers' filters in their Windows form ("name|*.a;*.b|name|*.c||") as Qt's file dialogs want them
// ("name (*.a *.b);;name (*.c)").
#include <QString>

namespace sys {

QString QtFileFilter(const QString& filter);

}  // namespace sys
