#include "TimestampWindowTestSupport.h"

#include <limits>

namespace
{
using evernote::edam::Note;

// A note of the fake service whose created and updated times are both the given service time.
Note NoteAt(const std::string& guid, std::int64_t edamTime)
{
    Note note = FakeData::Note(guid, 0);
    note.__set_created(edamTime);
    note.__set_updated(edamTime);
    return note;
}

// What a pair of pickers shows the user: the date and time they hold, or the date picker's text while the
// pair is greyed out.
std::string Shown(const QDateEdit* date, const QTimeEdit* time)
{
    if (!date->isEnabled())
        return date->text().toStdString() + (time->isEnabled() ? " (time picker enabled)" : "");
    return (date->date().toString(Qt::ISODate) + QLatin1Char(' ') + time->time().toString(Qt::ISODate)).toStdString();
}

constexpr const char* OutOfRange = "Out of range";

// A service time, the zone it is read in, what the pickers show of it, and what an unchanged Save sends back.
struct SecondCase
{
    const char* Zone;
    std::int64_t EdamTime;
    const char* Shown;
    std::int64_t Written;
};

// 0100-01-01 00:00:00 and 9999-12-31 23:59:59 UTC, the first and last seconds the pickers hold in UTC.
constexpr std::int64_t FirstUtc = -59011459200000LL;
constexpr std::int64_t LastUtc = 253402300799000LL;
// 0100-01-01 00:00:00 in Berlin, whose offset then was 53 minutes 28 seconds.
constexpr std::int64_t FirstBerlin = FirstUtc - 3208000;
constexpr std::int64_t Lowest = std::numeric_limits<std::int64_t>::min();

const SecondCase SecondCases[] = {
    // Around 1970: a time before it is shown and saved as the second that began before it.
    {"UTC", -1001, "1969-12-31 23:59:58", -2000},
    {"UTC", -1000, "1969-12-31 23:59:59", -1000},
    {"UTC", -999, "1969-12-31 23:59:59", -1000},
    {"UTC", -1, "1969-12-31 23:59:59", -1000},
    {"UTC", 0, "1970-01-01 00:00:00", 0},
    {"UTC", 1, "1970-01-01 00:00:00", 0},
    {"UTC", 999, "1970-01-01 00:00:00", 0},
    {"UTC", 1000, "1970-01-01 00:00:01", 1000},
    {"Europe/Berlin", -1, "1970-01-01 00:59:59", -1000},
    {"America/New_York", -999, "1969-12-31 18:59:59", -1000},
    // The first day the pickers hold: the millisecond before it lies outside and goes back as fetched.
    {"UTC", FirstUtc - 1000, OutOfRange, FirstUtc - 1000},
    {"UTC", FirstUtc - 1, OutOfRange, FirstUtc - 1},
    {"UTC", FirstUtc, "0100-01-01 00:00:00", FirstUtc},
    {"UTC", FirstUtc + 999, "0100-01-01 00:00:00", FirstUtc},
    {"UTC", FirstUtc + 1000, "0100-01-01 00:00:01", FirstUtc + 1000},
    {"Europe/Berlin", FirstBerlin - 1, OutOfRange, FirstBerlin - 1},
    {"Europe/Berlin", FirstBerlin + 999, "0100-01-01 00:00:00", FirstBerlin},
    // The last day the pickers hold.
    {"UTC", LastUtc - 1, "9999-12-31 23:59:58", LastUtc - 1000},
    {"UTC", LastUtc, "9999-12-31 23:59:59", LastUtc},
    {"UTC", LastUtc + 999, "9999-12-31 23:59:59", LastUtc},
    {"UTC", LastUtc + 1000, OutOfRange, LastUtc + 1000},
    // The ends of the service's range.
    {"UTC", Lowest, OutOfRange, Lowest},
    {"UTC", std::numeric_limits<std::int64_t>::max(), OutOfRange, std::numeric_limits<std::int64_t>::max()},
};

class NoteTimeSeconds : public TimestampWindowTest
{
};
} // namespace

// A service time is shown as the second it falls in, and an unchanged Save sends that second back; a time
// whose second lies outside the pickers' dates is greyed out and goes back exactly as fetched.
TEST_F(NoteTimeSeconds, TimesAreShownAndSavedAsTheSecondTheyFallIn)
{
    for (std::size_t i = 0; i < std::size(SecondCases); ++i) {
        const SecondCase& c = SecondCases[i];
        const TScopedZone zone(c.Zone);
        const std::string guid = "seconds-" + std::to_string(i);
        const std::string name = guid + " " + c.Zone + " " + std::to_string(c.EdamTime);
        FService.AddNote(FSeeded.UserId, NoteAt(guid, c.EdamTime));
        QPointer<TSetTimestampForm> window = Open(QString::fromStdString(guid));
        ASSERT_NE(window, nullptr) << name;
        const TFormControls controls(window);
        EXPECT_EQ(Shown(controls.CreateDatePicker, controls.CreateTimePicker), c.Shown) << name;
        EXPECT_EQ(Shown(controls.UpdateDatePicker, controls.UpdateTimePicker), c.Shown) << name;
        controls.SaveButton->click();
        ProcessDeletes();
        EXPECT_TRUE(window.isNull()) << name << ' ' << MessageTexts().join(QLatin1Char('|')).toStdString();
        const std::optional<Note> sent = FService.LastUpdatedNote();
        ASSERT_TRUE(sent.has_value()) << name;
        EXPECT_EQ(sent->guid, guid);
        EXPECT_EQ(sent->created, c.Written) << name;
        EXPECT_EQ(sent->updated, c.Written) << name;
    }
    EXPECT_TRUE(FMessages.empty());
}
