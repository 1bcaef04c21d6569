#pragma once

#include <QTreeWidgetItem>

#include "DateTimeRecData.h"

class QTreeWidget;

// A row of a candidate list; it refers to its candidate without owning it.
class TRecognitionListItem : public QTreeWidgetItem
{
public:
    explicit TRecognitionListItem(const TDateTimeRecData* data) : FData(data) {}
    const TDateTimeRecData* Data() const { return FData; }

private:
    const TDateTimeRecData* FData;
};

// The candidate a row refers to, or null for a row of another kind.
const TDateTimeRecData* RowCandidate(const QTreeWidgetItem* item);

// The lists' compare rule: when both rows refer to a candidate, compare becomes the second candidate's
// Compare of the first one's date-time, so later candidates come first; otherwise compare is left as it is.
void CompareRecognitionRows(const QTreeWidgetItem* item1, const QTreeWidgetItem* item2, int& compare);

// The compare rule for two candidates: negative when first belongs above second (later first).
int CompareCandidates(const TDateTimeRecData& first, const TDateTimeRecData& second);

// The text of a date row: the short date and the abbreviated day name, marked "* " when it is today.
QString DateRowText(const TDateTimeRecData& data, TDateTime now);

// Rebuilds a list from the candidates of one kind, later ones first and each shown text once. With
// pastDateOnly, date candidates later than the start of today are left out.
void FillRecognitionList(QTreeWidget* list, const TDateTimeRecList& candidates, bool dates, bool pastDateOnly);

// Deletes every row whose second column repeats that of the row above it; the topmost of a run stays.
void RemoveAdjacentDuplicates(QTreeWidget* list);
