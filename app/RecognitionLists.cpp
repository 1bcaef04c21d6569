#include "RecognitionLists.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

TRecognitionListItem* MakeRow(const TDateTimeRecData& data, const QString& text)
{
    auto* item = new TRecognitionListItem(&data);
    item->setText(PlaceColumn, data.Place());
    item->setText(ValueColumn, text);
    item->setText(ResourceColumn, data.SubData());
    item->setTextAlignment(ValueColumn, Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// A shown candidate with its compare key.
using TKeyedCandidate = std::pair<double, const TDateTimeRecData*>;

// The shown candidates in the order of the list: taken from the last candidate to the first, then sorted by
// the compare rule (greater keys first), those that compare equal keeping their order.
std::vector<TKeyedCandidate> SortedCandidates(const TDateTimeRecList& candidates, bool dates, bool pastDateOnly,
                                              TDateTime startOfToday)
{
    std::vector<TKeyedCandidate> shown;
    for (auto candidate = candidates.rbegin(); candidate != candidates.rend(); ++candidate) {
        if (Shown(**candidate, dates, pastDateOnly, startOfToday))
            shown.emplace_back((*candidate)->CompareKey(), candidate->get());
    }
    std::stable_sort(shown.begin(), shown.end(),
                     [](const TKeyedCandidate& a, const TKeyedCandidate& b) { return a.first > b.first; });
    return shown;
}

// One row for each run of sorted candidates that show the same text: the run's first. Rows that would only
// be removed again as adjacent duplicates are never made, which keeps large lists quick. Candidates that
// compare equal show the same text, so only a change of key needs its text made.
QList<QTreeWidgetItem*> MakeRows(const std::vector<TKeyedCandidate>& sorted, TDateTime now)
{
    QList<QTreeWidgetItem*> rows;
    QString previousText;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        if (i > 0 && sorted[i - 1].first == sorted[i].first)
            continue;
        const TDateTimeRecData& data = *sorted[i].second;
        QString text = data.IsDate() ? DateRowText(data, now) : data.TimeStr();
        if (!rows.isEmpty() && text == previousText)
            continue;
        rows.append(MakeRow(data, text));
        previousText = std::move(text);
    }
    return rows;
}
} // namespace

const TDateTimeRecData* RowCandidate(const QTreeWidgetItem* item)
{
    const auto* row = dynamic_cast<const TRecognitionListItem*>(item);
    return row ? row->Data() : nullptr;
}

int CompareCandidates(const TDateTimeRecData& first, const TDateTimeRecData& second)
{
    return second.Compare(first.DateTime());
}

void CompareRecognitionRows(const QTreeWidgetItem* item1, const QTreeWidgetItem* item2, int& compare)
{
    const TDateTimeRecData* first = RowCandidate(item1);
    const TDateTimeRecData* second = RowCandidate(item2);
    if (first && second)
        compare = CompareCandidates(*first, *second);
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
    list->addTopLevelItems(MakeRows(SortedCandidates(candidates, dates, pastDateOnly, std::trunc(now)), now));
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
