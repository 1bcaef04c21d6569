#include "RecognitionLists.h"

#include <algorithm>
#include <cmath>

#include <QTreeWidget>

#include "FormatSettings.h"

namespace
{
enum TColumn
{
    PlaceColumn,
    ValueColumn,
    ResourceColumn
};

bool Shown(const TDateTimeRecData& data, bool dates, bool pastDateOnly, TDateTime startOfToday)
{
    if (data.IsDate() != dates)
        return false;
    return !(dates && pastDateOnly && data.DateTime() > startOfToday);
}

TRecognitionListItem* MakeRow(const TDateTimeRecData& data, TDateTime now)
{
    auto* item = new TRecognitionListItem(&data);
    item->setText(PlaceColumn, data.Place());
    item->setText(ValueColumn, data.IsDate() ? DateRowText(data, now) : data.TimeStr());
    item->setText(ResourceColumn, data.SubData());
    item->setTextAlignment(ValueColumn, Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// Sorts by the compare rule; rows that compare equal keep their order.
void SortRows(QList<QTreeWidgetItem*>& rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        int compare = 0;
        CompareRecognitionRows(a, b, compare);
        return compare < 0;
    });
}
} // namespace

const TDateTimeRecData* RowCandidate(const QTreeWidgetItem* item)
{
    const auto* row = dynamic_cast<const TRecognitionListItem*>(item);
    return row ? row->Data() : nullptr;
}

void CompareRecognitionRows(const QTreeWidgetItem* item1, const QTreeWidgetItem* item2, int& compare)
{
    const TDateTimeRecData* first = RowCandidate(item1);
    const TDateTimeRecData* second = RowCandidate(item2);
    if (first && second)
        compare = second->Compare(first->DateTime());
}

QString DateRowText(const TDateTimeRecData& data, TDateTime now)
{
    const QString text = data.DateStrShort() + FormatDateTime(QStringLiteral(" (aaa)"), data.DateTime());
    const bool today = std::trunc(data.DateTime()) == std::trunc(now);
    return today ? QStringLiteral("* ") + text : text;
}

void FillRecognitionList(QTreeWidget* list, const TDateTimeRecList& candidates, bool dates, bool pastDateOnly)
{
    list->setUpdatesEnabled(false);
    list->setSortingEnabled(false);
    list->clear();
    const TDateTime now = Now();
    const TDateTime startOfToday = std::trunc(now);
    QList<QTreeWidgetItem*> rows;
    for (auto candidate = candidates.rbegin(); candidate != candidates.rend(); ++candidate) {
        if (Shown(**candidate, dates, pastDateOnly, startOfToday))
            rows.append(MakeRow(**candidate, now));
    }
    SortRows(rows);
    list->addTopLevelItems(rows);
    RemoveAdjacentDuplicates(list);
    list->setUpdatesEnabled(true);
}

void RemoveAdjacentDuplicates(QTreeWidget* list)
{
    for (int i = list->topLevelItemCount() - 1; i >= 1; --i) {
        if (list->topLevelItem(i)->text(ValueColumn) == list->topLevelItem(i - 1)->text(ValueColumn))
            delete list->takeTopLevelItem(i);
    }
}
