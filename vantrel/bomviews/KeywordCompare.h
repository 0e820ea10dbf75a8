#pragma once
// The keyword order of a BOM definition's default sort column: texts that begin with a keyword form groups
// in the keyword list's order (a text joins the group of the longest keyword it begins with; texts that begin
// with none come last), and the groups keep that order in both directions; inside a group numbers go by
// value and other texts by the natural order with case-sensitive collation.
#include "vantrel/bomviews/TreeGridCtrl.h"

#include <QStringList>

// A text's group: the position of the longest keyword it begins with (the first of equally long ones), or
// the number of keywords.
int KeywordRank(const QString& text, const QStringList& keywords);
// The compare handed to the sort; ascending is the sort's direction, which the groups' order undoes.
UserCompare KeywordOrderCompare(QStringList keywords, bool ascending);
