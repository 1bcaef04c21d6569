/*
 * Checks how FillRecognitionList turns owned candidates into the window's date and time lists.
 * Rows are sorted later first and values that read the same are shown once, the candidate found
 * last keeping the row. The past-date filter applies to dates only. Each row shows place, value
 * and file and points back to its candidate. The fixture fixes the format settings and the clock
 * so that "this year", "today" and weekday names are stable, then fills both lists from the same
 * candidates; the helpers below it test the comparison and duplicate removal the lists use.
 */
#include "CandidateCollector.h"
#include "FormatSettings.h"
#include "RecognitionLists.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

namespace
{
// Both lists as the window shows them, the clock fixed at 2021-04-16 15:00 (a Friday).
class RecognitionLists : public testing::Test
{
protected:
    // Three columns hold place, value and resource. The fixed clock decides which dates count as
    // past and which carry the year.
    void SetUp() override
    {
        SetFormatSettings(TFormatSettings());
        SetNowProvider([] { return EncodeDateTime(2021, 4, 16, 15, 0, 0, 0); });
        for (QTreeWidget* list : {&FDates, &FTimes})
            list->setColumnCount(3);
    }
    // Undoes the clock set in SetUp by passing an empty provider.
    void TearDown() override { SetNowProvider({}); }

    // The order of calls is the order in which candidates count as found, which decides which of
    // several equal ones keeps its row.
    void Add(TDateTime value, const char* place, bool isDate, const char* file = "")
    {
        FCandidates.push_back(
            std::make_unique<TDateTimeRecData>(value, QString::fromLatin1(place), QString::fromLatin1(file), isDate));
    }
    // The same candidates go to both lists; the boolean picks dates or times from them.
    void Fill(bool pastDateOnly)
    {
        FillRecognitionList(&FDates, FCandidates, true, pastDateOnly);
        FillRecognitionList(&FTimes, FCandidates, false, pastDateOnly);
    }
    // Each row as "place|value|resource".
    static QStringList Rows(const QTreeWidget& list)
    {
        QStringList rows;
        for (int i = 0; i < list.topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = list.topLevelItem(i);
            rows.append(item->text(0) + u'|' + item->text(1) + u'|' + item->text(2));
        }
        return rows;
    }

    // Owns the candidates; rows point into them, so it must outlive both lists' rows.
    TDateTimeRecList FCandidates;
    QTreeWidget FDates;
    QTreeWidget FTimes;
};

QStringList Texts(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* text : texts)
        list.append(QString::fromUtf8(text));
    return list;
}
} // namespace

TEST_F(RecognitionLists, NoCandidatesGiveEmptyLists)
{
    Fill(false);
    EXPECT_EQ(FDates.topLevelItemCount(), 0);
    EXPECT_EQ(FTimes.topLevelItemCount(), 0);
}

TEST_F(RecognitionLists, LaterDaysFirstEachDayOnceWithYearOnlyOutsideThisYear)
{
    // Three candidates fall on 2021-03-01, one of them at 9:30, and all count as the same day.
    // Only 2020/12/31 shows its year, since the clock is in 2021.
    Add(EncodeDate(2020, 12, 31), "Recognition", true, "a.png");
    Add(EncodeDate(2021, 3, 1), "Name", true, "b.png");
    Add(EncodeDateTime(2021, 3, 1, 9, 30, 0, 0), "Timestamp", true, "c.png");
    Add(EncodeDate(2021, 3, 1), "Recognition", true, "d.png");
    Fill(false);
    // Of the equal days the candidate found last keeps its row.
    EXPECT_EQ(Rows(FDates), Texts({"Recognition|3/01 (Mon)|d.png", "Recognition|2020/12/31 (Thu)|a.png"}));
    EXPECT_EQ(FTimes.topLevelItemCount(), 0);
}

TEST_F(RecognitionLists, TimesSortByTimeOfDayAloneAndShowEachTextOnce)
{
    // 2021-04-02 00:00 sorts last, as only its time of day counts. 10:20:30.400 reads as 10:20:30,
    // so it and the Recognition row are one row, and the later Filename candidate keeps it.
    Add(EncodeDateTime(2021, 4, 2, 0, 0, 0, 0), "Timestamp", false, "a.png");
    Add(EncodeDateTime(2021, 4, 1, 23, 59, 59, 0), "Timestamp(UTC)", false, "a.png");
    Add(EncodeTime(10, 20, 30, 0), "Recognition", false);
    Add(EncodeTime(10, 20, 30, 400), "Filename", false, "b.png");
    Fill(false);
    EXPECT_EQ(Rows(FTimes),
              Texts({"Timestamp(UTC)|23:59:59|a.png", "Filename|10:20:30|b.png", "Timestamp|00:00:00|a.png"}));
}

TEST_F(RecognitionLists, PastDateOnlyHidesWhatLiesAfterTheStartOfToday)
{
    // With the filter the 18:00 timestamp is dropped before equal days are merged, so the 4/16
    // Recognition row stays. Without it the timestamp, found later, takes over the 4/16 row. "*"
    // marks today in both cases.
    Add(EncodeDate(2021, 4, 16), "Recognition", true);
    Add(EncodeDate(2021, 4, 17), "Recognition", true);
    Add(EncodeDateTime(2021, 4, 16, 18, 0, 0, 0), "Timestamp", true);
    Add(EncodeDateTime(2021, 4, 16, 18, 0, 0, 0), "Timestamp", false);
    Add(EncodeDate(2021, 4, 15), "Name", true);
    Fill(true);
    EXPECT_EQ(Rows(FDates), Texts({"Recognition|* 4/16 (Fri)|", "Name|4/15 (Thu)|"}));
    // Times are never filtered.
    EXPECT_EQ(Rows(FTimes), Texts({"Timestamp|18:00:00|"}));

    Fill(false);
    EXPECT_EQ(Rows(FDates), Texts({"Recognition|4/17 (Sat)|", "Timestamp|* 4/16 (Fri)|", "Name|4/15 (Thu)|"}));
}

TEST_F(RecognitionLists, RowsReferToTheirCandidates)
{
    // Later dates come first, so the second candidate added has the top row; the value column is
    // right-aligned.
    Add(EncodeDate(2021, 4, 1), "Recognition", true);
    Add(EncodeDate(2021, 4, 2), "Recognition", true);
    Fill(false);
    ASSERT_EQ(FDates.topLevelItemCount(), 2);
    EXPECT_EQ(RowCandidate(FDates.topLevelItem(0)), FCandidates[1].get());
    EXPECT_EQ(RowCandidate(FDates.topLevelItem(1)), FCandidates[0].get());
    EXPECT_EQ(FDates.topLevelItem(0)->textAlignment(1) & Qt::AlignRight, Qt::AlignRight);
}

TEST_F(RecognitionLists, EqualCandidatesKeptOnceShowTheSameRows)
{
    // Runs of equal candidates between others of the same day or time: the last finding decides which
    // candidate, with its place and file, keeps the row.
    Add(EncodeDate(2021, 4, 3), "Recognition", true, "a.png");
    // Twelve candidates, of which the collector keeps 8. The second Recognition/a.png and
    // Name/a.png of 4/3, the second Recognition of 4/16 and the second Filename time are exact
    // repeats. The lists must come out the same either way.
    Add(EncodeDate(2021, 4, 3), "Name", true, "a.png");
    Add(EncodeDate(2021, 4, 3), "Recognition", true, "a.png");
    Add(EncodeDate(2021, 4, 3), "Recognition", true, "b.png");
    Add(EncodeDate(2021, 4, 3), "Name", true, "a.png");
    Add(EncodeDate(2021, 4, 16), "Recognition", true);
    Add(EncodeDateTime(2021, 4, 16, 18, 0, 0, 0), "Timestamp", true);
    Add(EncodeDate(2021, 4, 16), "Recognition", true);
    Add(EncodeTime(10, 20, 30, 0), "Filename", false, "a.png");
    Add(EncodeTime(10, 20, 30, 0), "Recognition", false, "a.png");
    Add(EncodeTime(10, 20, 30, 0), "Filename", false, "a.png");
    Add(EncodeTime(8, 0, 0, 0), "Recognition", false, "b.png");
    for (const bool pastDateOnly : {false, true}) {
        Fill(pastDateOnly);
        const QStringList dates = Rows(FDates);
        const QStringList times = Rows(FTimes);

        // Clones, so that the collector's AddAll and TakeInto work on copies and FCandidates still
        // owns the originals.
        TDateTimeRecList all;
        for (const auto& candidate : FCandidates)
            all.push_back(candidate->Clone());
        TCandidateCollector collector;
        collector.AddAll(all);
        EXPECT_EQ(collector.Count(), 8u);
        collector.TakeInto(all);
        FillRecognitionList(&FDates, all, true, pastDateOnly);
        FillRecognitionList(&FTimes, all, false, pastDateOnly);
        EXPECT_EQ(Rows(FDates), dates) << pastDateOnly;
        EXPECT_EQ(Rows(FTimes), times) << pastDateOnly;
    }
}

TEST(RecognitionListRows, CompareLeavesTheResultForRowsWithoutCandidate)
{
    // A row without a candidate leaves the result as it was. With two candidates, the earlier one
    // first gives 1 and the later one first gives -1.
    TDateTimeRecData early(EncodeDate(2021, 1, 1), QString(), QString(), true);
    TDateTimeRecData late(EncodeDate(2021, 1, 2), QString(), QString(), true);
    TRecognitionListItem a(&early), b(&late);
    QTreeWidgetItem plain;
    int compare = 42;
    CompareRecognitionRows(&a, &plain, compare);
    EXPECT_EQ(compare, 42);
    CompareRecognitionRows(&a, &b, compare);
    EXPECT_EQ(compare, 1);
    CompareRecognitionRows(&b, &a, compare);
    EXPECT_EQ(compare, -1);
    CompareRecognitionRows(&a, &a, compare);
    EXPECT_EQ(compare, 0);
}

TEST(RecognitionListRows, RemoveAdjacentDuplicatesKeepsTheTopmostOfEachRun)
{
    QTreeWidget list;
    list.setColumnCount(2);
    // Column 0 numbers the rows from 1 as they are added, so the result shows that rows 2 and 6
    // went. The match is exact: "A" stays after "a", while two empty texts count as equal.
    for (const char* text : {"a", "a", "b", "a", "", "", "A"}) {
        auto* item = new QTreeWidgetItem(&list);
        item->setText(1, QString::fromLatin1(text));
        item->setText(0, QString::number(list.topLevelItemCount()));
    }
    RemoveAdjacentDuplicates(&list);
    QStringList rows;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        rows.append(list.topLevelItem(i)->text(0) + u'=' + list.topLevelItem(i)->text(1));
    EXPECT_EQ(rows, Texts({"1=a", "3=b", "4=a", "5=", "7=A"}));
}

TEST(DateTimeRecData, CompareByDayOrByTimeOfDay)
{
    // A date candidate compares by day only, so 23:00 on the 16th equals the bare 16th.
    const TDateTimeRecData date(EncodeDateTime(2021, 4, 16, 23, 0, 0, 0), QString(), QString(), true);
    EXPECT_EQ(date.Compare(EncodeDate(2021, 4, 16)), 0);
    EXPECT_EQ(date.Compare(EncodeDate(2021, 4, 17)), -1);
    EXPECT_EQ(date.Compare(EncodeDateTime(2021, 4, 15, 23, 59, 0, 0)), 1);
    // A time candidate compares by time of day alone, milliseconds included. The year 1999 does
    // not matter, while one millisecond more or less changes the result.
    const TDateTimeRecData time(EncodeDateTime(2021, 4, 16, 10, 0, 0, 0), QString(), QString(), false);
    EXPECT_EQ(time.Compare(EncodeDateTime(1999, 1, 1, 10, 0, 0, 0)), 0);
    EXPECT_EQ(time.Compare(EncodeTime(10, 0, 0, 1)), -1);
    EXPECT_EQ(time.Compare(EncodeTime(9, 59, 59, 999)), 1);
    EXPECT_TRUE(time.IsTime());
    const auto copy = time.Clone();
    EXPECT_EQ(copy->DateTime(), time.DateTime());
    EXPECT_FALSE(copy->IsDate());
}
