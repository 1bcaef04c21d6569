/*
 * Checks how TStringList splits and writes delimited text, and how it reads and changes name=value
 * lines. Most tests build a list with Strict and compare Lines() with the expected items. The
 * parameterised suite runs a table of texts through '&' with strict delimiting. One test writes
 * lines with DelimitedText and reads them back in both modes. The Values tests look up, replace,
 * append and delete lines by name.
 */
#include <gtest/gtest.h>

#include "StringList.h"

namespace
{
// Parameterised cases are named by number; PrintTo shows their text.
struct CaseNumber
{
    template <class T> std::string operator()(const testing::TestParamInfo<T>& param) const
    {
        // Cases are named by their position in the Values list, as Case0, Case1 and so on, so
        // inserting a case renumbers every case after it.
        return "Case" + std::to_string(param.index);
    }
};

// Delimiter and StrictDelimiter are set before SetDelimitedText so that the split made by that
// call uses them.
TStringList Strict(QChar delimiter, const QString& text)
{
    TStringList list;
    list.Delimiter = delimiter;
    list.StrictDelimiter = true;
    list.SetDelimitedText(text);
    return list;
}

struct DelimitedCase
{
    const char* Text;
    QStringList Items;
};

void PrintTo(const DelimitedCase& value, std::ostream* out)
{
    *out << "\"" << value.Text << "\"";
}

class StrictDelimitedText : public testing::TestWithParam<DelimitedCase>
{
};

TEST_P(StrictDelimitedText, SplitsAsTheClassLibraryDoes)
{
    const TStringList list = Strict(QLatin1Char('&'), QString::fromUtf8(GetParam().Text));
    EXPECT_EQ(list.Lines(), GetParam().Items) << GetParam().Text;
}

// In strict mode blanks stay inside items, so " a = b \t" keeps its spaces and tab. Each '&' ends
// an item: "a&" gives two items and "&" gives two empty ones, while empty text gives none. A
// quoted item may hold '&', and a doubled quote inside it stands for one quote. Text after a
// closing quote starts a new item, so "ab" then cd gives two items. An unclosed quote runs to the
// end, and a quote inside an unquoted item is kept as it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, StrictDelimitedText,
    testing::Values(DelimitedCase{"", {}}, DelimitedCase{"a", {QStringLiteral("a")}},
                    DelimitedCase{"a&&b", {QStringLiteral("a"), QString(), QStringLiteral("b")}},
                    DelimitedCase{"a&", {QStringLiteral("a"), QString()}}, DelimitedCase{"&", {QString(), QString()}},
                    DelimitedCase{"&a", {QString(), QStringLiteral("a")}},
                    DelimitedCase{" a = b \t& c\n", {QStringLiteral(" a = b \t"), QStringLiteral(" c\n")}},
                    DelimitedCase{"\"x&y\"&z", {QStringLiteral("x&y"), QStringLiteral("z")}},
                    DelimitedCase{"\"say \"\"hi\"\"\"&z", {QStringLiteral("say \"hi\""), QStringLiteral("z")}},
                    DelimitedCase{"\"ab\"cd&e", {QStringLiteral("ab"), QStringLiteral("cd"), QStringLiteral("e")}},
                    DelimitedCase{"\"open&to end", {QStringLiteral("open&to end")}}, DelimitedCase{"\"", {QString()}},
                    DelimitedCase{"\"\"", {QString()}},
                    DelimitedCase{"a\"b&c", {QStringLiteral("a\"b"), QStringLiteral("c")}}),
    CaseNumber());

// Without StrictDelimiter both the comma and blanks split, leading and trailing blanks are
// dropped, and quotes still keep "d e" as one item.
TEST(StringListDelimited, LooseDelimitingSplitsAtBlanksAndSkipsThem)
{
    TStringList list;
    list.SetDelimitedText(QStringLiteral("  a b,  c ,\"d e\" "));
    EXPECT_EQ(list.Lines(),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d e")}));
}

TEST(StringListDelimited, WrittenTextReadsBackToTheSameLines)
{
    // The lines hold the delimiter, quotes, an empty line and one with outer blanks, which must
    // all come back unchanged after DelimitedText and SetDelimitedText in both modes.
    const QStringList lines{QStringLiteral("plain"), QStringLiteral("with&amp"), QStringLiteral("\"quoted\""),
                            QString(), QStringLiteral(" blank ")};
    for (const bool strict : {true, false}) {
        TStringList list;
        list.Delimiter = QLatin1Char('&');
        list.StrictDelimiter = strict;
        for (const QString& line : lines) {
            list.Add(line);
        }
        TStringList back;
        back.Delimiter = QLatin1Char('&');
        back.StrictDelimiter = strict;
        back.SetDelimitedText(list.DelimitedText());
        EXPECT_EQ(back.Lines(), lines) << list.DelimitedText().toStdString();
    }
    // A single empty line is written as a pair of quotes, because empty text reads back as no
    // lines at all, as in the first strict case.
    TStringList single;
    single.Add(QString());
    EXPECT_EQ(single.DelimitedText(), QStringLiteral("\"\""));
}

TEST(StringListValues, FirstLineWithTheNameWinsWithoutRegardToCase)
{
    // Values takes the first line whose name matches without regard to case, so "KEY" finds Key=1
    // rather than key=2. A name ends at the first '=', so a gives "b=c".
    const TStringList list = Strict(QLatin1Char('&'), QStringLiteral("Key=1&key=2&a=b=c&novalue&=empty name"));
    EXPECT_EQ(list.Values(QStringLiteral("KEY")), QStringLiteral("1"));
    EXPECT_EQ(list.Values(QStringLiteral("a")), QStringLiteral("b=c"));
    // "novalue" has no '=' and so no name: IndexOfName cannot find it, and Names and
    // ValueFromIndex of its index 3 give empty strings.
    EXPECT_EQ(list.IndexOfName(QStringLiteral("novalue")), -1);
    EXPECT_EQ(list.Names(3), QString());
    EXPECT_EQ(list.ValueFromIndex(3), QString());
    EXPECT_EQ(list.Names(2), QStringLiteral("a"));
    EXPECT_EQ(list.Values(QStringLiteral("missing")), QString());
}

TEST(StringListValues, CaseSensitiveListMatchesExactNamesOnly)
{
    TStringList list = Strict(QLatin1Char('&'), QStringLiteral("Key=1&key=2"));
    // CaseSensitive is set after parsing and still governs later lookups, so only the exact "key"
    // matches.
    list.CaseSensitive = true;
    EXPECT_EQ(list.Values(QStringLiteral("key")), QStringLiteral("2"));
    EXPECT_EQ(list.Values(QStringLiteral("KEY")), QString());
}

TEST(StringListValues, SetValueReplacesAppendsAndDeletesOnEmpty)
{
    TStringList list;
    // The stored value may itself hold '=' and '&'; it is kept as given.
    list.SetValue(QStringLiteral("Raw"), QStringLiteral("a=1&b=2"));
    list.SetValue(QStringLiteral("Other"), QStringLiteral("x"));
    // A name that matches without regard to case replaces that line in place, and the line then
    // carries the name as written in this call ("raw"). A new name is appended at the end.
    list.SetValue(QStringLiteral("raw"), QStringLiteral("c=3"));
    EXPECT_EQ(list.Lines(), (QStringList{QStringLiteral("raw=c=3"), QStringLiteral("Other=x")}));
    // An empty value removes the matching line.
    list.SetValue(QStringLiteral("RAW"), QString());
    EXPECT_EQ(list.Lines(), QStringList{QStringLiteral("Other=x")});
    // An empty value for a name that is not there changes nothing.
    list.SetValue(QStringLiteral("missing"), QString());
    EXPECT_EQ(list.Count(), 1);
}
} // namespace
