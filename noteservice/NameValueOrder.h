#pragma once

#include "StringList.h"

// The order of the notebook and tag lists: lines compared by their value parts (the text after the first
// "="; a line without "=" has the empty value) with the user locale's comparison, without regard to case.
// Negative, 0 or positive as line index1 sorts before, with or after line index2.
int CompareValueText(const TStringList& list, int index1, int index2);

// Sorts the lines by CompareValueText; lines whose values compare equal end up in no defined order.
void SortByValueText(TStringList& list);
