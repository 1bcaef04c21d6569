/*
 * Exercises the typed readers and writers of TXMLIniFileOstrel on stores built in memory. It
 * checks the text and Type attribute each writer leaves, the two layers of escaping on strings,
 * and where a write puts its element. It also checks which unconvertible texts give the default
 * and which raise EConvertError. Further tests cover hexadecimal binary text, string lists, fonts,
 * environment expansion and the generic TValue calls. The fixture installs fixed format settings
 * before each test and restores the saved ones after it, so every expected number and date below
 * is spelled with those separators.
 */
#include "Ostrel64.XmlFile.h"

#include "Errors.h"
#include "FormatSettings.h"
#include "TestHelpers.h"
#include "XmlElementText.h"
#include "XmlValueText.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
class XmlFileValuesTest : public testing::Test
{
protected:
    // The current settings are saved first, so TearDown puts back whatever was in force. With
    // these settings 1.5 is written "1,5" and 29 February 2024 "29.02.2024", the slash in the date
    // format standing for the date separator.
    void SetUp() override
    {
        saved = FormatSettings();
        TFormatSettings settings;
        settings.DecimalSeparator = QStringLiteral(",");
        settings.DateSeparator = QStringLiteral(".");
        settings.TimeSeparator = QStringLiteral(":");
        settings.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
        settings.LongTimeFormat = QStringLiteral("hh:nn:ss");
        SetFormatSettings(settings);
    }
    void TearDown() override { SetFormatSettings(saved); }

    // A store whose document element holds the given elements.
    static std::unique_ptr<TXMLIniFileOstrel> storeWith(const QByteArray& elements)
    {
        return TXMLIniFileOstrel::FromBytes("<root>" + elements + "</root>");
    }
    static QString textOf(TXMLIniFileOstrel& store, const char* tag)
    {
        // The element's text as parsed, with the store's own escaping still in it, unlike what
        // ReadString returns.
        return ElementText(store.ChildNodeByName(QLatin1String(tag)));
    }

    TFormatSettings saved;
};
} // namespace

TEST_F(XmlFileValuesTest, StringsAreEscapedOnceByTheStoreAndOnceByXml)
{
    TXMLIniFileOstrel store{QString()};
    const QString tricky = QStringLiteral("a&b <c> \"d\" &gt; &AMP;");
    store.WriteString(QStringLiteral("s"), tricky);
    // The store escapes &, <, > and " itself, including the & of an existing reference, so "&gt;"
    // becomes "&amp;gt;"; saving then escapes each & once more, as the saved bytes below show.
    EXPECT_EQ(textOf(store, "s"), QStringLiteral("a&amp;b &lt;c&gt; &quot;d&quot; &amp;gt; &amp;AMP;"));
    EXPECT_EQ(store.ReadString(QStringLiteral("s"), QString()), tricky);
    EXPECT_TRUE(store.SaveToBytes().contains("a&amp;amp;b &amp;lt;c&amp;gt;"));
    auto byHand = storeWith("<p>Tom &amp; Jerry</p><q>&amp;GT;</q><e/>");
    // A hand-written file has only one layer: "&amp;GT;" parses to "&GT;", which ReadString turns
    // into ">" regardless of case, while a bare & is kept.
    EXPECT_EQ(byHand->ReadString(QStringLiteral("p"), QString()), QStringLiteral("Tom & Jerry"));
    EXPECT_EQ(byHand->ReadString(QStringLiteral("q"), QString()), QStringLiteral(">"));
    // An empty element reads as an empty string; only a missing one gives the default.
    EXPECT_EQ(byHand->ReadString(QStringLiteral("e"), QStringLiteral("default")), QString());
    EXPECT_EQ(byHand->ReadString(QStringLiteral("missing"), QStringLiteral("default")), QStringLiteral("default"));
}

TEST_F(XmlFileValuesTest, WritersRecordTextAndType)
{
    TXMLIniFileOstrel store{QString()};
    store.WriteBool(QStringLiteral("b"), true);
    store.WriteCardinal(QStringLiteral("c"), 4294967295u);
    store.WriteInteger(QStringLiteral("i"), -12);
    store.WriteInt64(QStringLiteral("l"), std::numeric_limits<std::int64_t>::min());
    store.WriteFloat(QStringLiteral("f"), 1.5);
    store.WriteFloat(QStringLiteral("big"), 1e20);
    store.WriteCurrency(QStringLiteral("m"), TCurrency{-12345000});
    store.WriteDate(QStringLiteral("d"), EncodeDateTime(2024, 2, 29, 13, 5, 9, 0));
    store.WriteDateTime(QStringLiteral("dt"), EncodeDateTime(2024, 2, 29, 13, 5, 9, 0));
    store.WriteDateTime(QStringLiteral("midnight"), EncodeDate(2024, 2, 29));
    store.WriteTime(QStringLiteral("t"), EncodeTime(7, 0, 1, 0));
    store.WriteWindowState(QStringLiteral("w"), wsMaximized);
    store.WriteExpandString(QStringLiteral("x"), QStringLiteral("%HOME%/a"));
    // True is stored as "-1". A currency counts ten-thousandths, so -12345000 shows as "-1234,5".
    // WriteDate drops the time, and WriteDateTime at midnight also writes only the date but keeps
    // the DateTime type. A window state is stored by name as a string.
    const struct
    {
        const char* Tag;
        const char* Text;
        TXMLNodeType Type;
    } expected[] = {{"b", "-1", TXMLNodeType::xdtBool},
                    {"c", "4294967295", TXMLNodeType::xdtLongword},
                    {"i", "-12", TXMLNodeType::xdtInteger},
                    {"l", "-9223372036854775808", TXMLNodeType::xdtInt64},
                    {"f", "1,5", TXMLNodeType::xdtFloat},
                    {"big", "1E20", TXMLNodeType::xdtFloat},
                    {"m", "-1234,5", TXMLNodeType::xdtCurrency},
                    {"d", "29.02.2024", TXMLNodeType::xdtDate},
                    {"dt", "29.02.2024 13:05:09", TXMLNodeType::xdtDateTime},
                    {"midnight", "29.02.2024", TXMLNodeType::xdtDateTime},
                    {"t", "07:00:01", TXMLNodeType::xdtTime},
                    {"w", "wsMaximized", TXMLNodeType::xdtString},
                    {"x", "%HOME%/a", TXMLNodeType::xdtExpandString}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.Tag);
        EXPECT_EQ(textOf(store, e.Tag), QString::fromUtf8(e.Text));
        EXPECT_EQ(store.GetNodeType(QLatin1String(e.Tag)), e.Type);
    }
    EXPECT_EQ(store.ReadCardinal(QStringLiteral("c"), 0), 4294967295u);
    EXPECT_EQ(store.ReadInt64(QStringLiteral("l"), 0), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(store.ReadCurrency(QStringLiteral("m"), {}), TCurrency{-12345000});
    EXPECT_EQ(store.ReadFloat(QStringLiteral("big"), 0), 1e20);
    EXPECT_EQ(store.ReadDateTime(QStringLiteral("midnight"), 0), EncodeDate(2024, 2, 29));
    // ReadDate gives the stored time back along with the date.
    EXPECT_EQ(store.ReadDate(QStringLiteral("dt"), 0), EncodeDateTime(2024, 2, 29, 13, 5, 9, 0));
    EXPECT_TRUE(SameDateTime(store.ReadTime(QStringLiteral("t"), 0), EncodeTime(7, 0, 1, 0)));
    EXPECT_EQ(store.GetNodeType(QStringLiteral("missing")), TXMLNodeType::xdtUnknown);
}

TEST_F(XmlFileValuesTest, WritingReplacesInPlaceOrAppends)
{
    auto store = storeWith("<a Type=\"int\" keep=\"1\">1</a><b/>");
    // An existing element is rewritten in place: its text and Type change, its other attributes
    // stay, and it keeps its position. A new name is appended after the last element.
    store->WriteString(QStringLiteral("a"), QStringLiteral("x"));
    store->WriteString(QStringLiteral("c"), QStringLiteral("y"));
    EXPECT_EQ(store->SaveToBytes(), QByteArray("<root>\n\t<a Type=\"string\" keep=\"1\">x</a>\n\t<b />\n"
                                               "\t<c Type=\"string\">y</c>\n</root>\n"));
}

TEST_F(XmlFileValuesTest, TextsThatDoNotConvertGiveTheDefault)
{
    auto store = storeWith("<letters>12a</letters><empty/><big>2147483648</big><neg>-1</neg>"
                           "<point>1.5</point><huge>1E400</huge><word>maximized</word><hex>$7F</hex>"
                           "<over>18446744073709551616</over>");
    // ReadInteger gives the default for all of these. 2147483648 is one past the int range, "1.5"
    // uses a point while the separator is a comma, and the rest are no numbers. ReadFloat takes
    // only big, because 1E400 is beyond a double.
    for (const char* tag : {"letters", "empty", "big", "point", "huge", "word"}) {
        SCOPED_TRACE(tag);
        EXPECT_EQ(store->ReadInteger(QLatin1String(tag), -7), -7);
        EXPECT_EQ(store->ReadFloat(QLatin1String(tag), -7.5), std::string(tag) == "big" ? 2147483648.0 : -7.5);
        EXPECT_EQ(store->ReadWindowState(QLatin1String(tag), wsMinimized), wsMinimized);
    }
    // ReadInt64 takes what ReadInteger refused, but 18446744073709551616 is past both.
    // ReadCardinal refuses a negative, "$7F" reads as hexadecimal 127, and window state names
    // match regardless of case.
    EXPECT_EQ(store->ReadInt64(QStringLiteral("big"), 0), 2147483648LL);
    EXPECT_EQ(store->ReadInteger(QStringLiteral("over"), 3), 3);
    EXPECT_EQ(store->ReadInt64(QStringLiteral("over"), 3), 3);
    EXPECT_EQ(store->ReadCardinal(QStringLiteral("neg"), 9u), 9u);
    EXPECT_EQ(store->ReadInteger(QStringLiteral("hex"), 0), 127);
    auto capitals = storeWith("<w>WSMAXIMIZED</w>");
    EXPECT_EQ(capitals->ReadWindowState(QStringLiteral("w"), wsNormal), wsMaximized);
}

TEST_F(XmlFileValuesTest, TextsThatDoNotConvertRaiseForBooleansCurrencyAndDates)
{
    auto store = storeWith("<minus>-1</minus><two>2</two><zero>0</zero><t>tRUE</t><f>False</f><frac>0,5</frac>"
                           "<word>yes</word><empty/><point>1.5</point><c5>1,23456</c5><cbig>1000000000000000</cbig>"
                           "<d1>31.02.2024</d1><d2>2024-01-01</d2><d3>12:61</d3><serial>45000,5</serial>");
    // Any number converts to a boolean by being zero or not, so -1, 2 and 0,5 read true, and
    // "tRUE" and "False" match regardless of case. Unlike the integer readers, any other text
    // raises instead of giving the default.
    for (const auto& [tag, value] : {std::pair{"minus", true}, std::pair{"two", true}, std::pair{"zero", false},
                                     std::pair{"t", true}, std::pair{"f", false}, std::pair{"frac", true}}) {
        SCOPED_TRACE(tag);
        EXPECT_EQ(store->ReadBool(QLatin1String(tag), !value), value);
    }
    EXPECT_THROW(store->ReadBool(QStringLiteral("word"), false), EConvertError);
    EXPECT_THROW(store->ReadBool(QStringLiteral("empty"), false), EConvertError);
    // Currency refuses a point, an empty text and a too-large number, but rounds extra digits:
    // 1,23456 is 12345,6 ten-thousandths, read as 12346.
    EXPECT_THROW(store->ReadCurrency(QStringLiteral("point"), {}), EConvertError);
    EXPECT_THROW(store->ReadCurrency(QStringLiteral("empty"), {}), EConvertError);
    EXPECT_THROW(store->ReadCurrency(QStringLiteral("cbig"), {}), EConvertError);
    EXPECT_EQ(store->ReadCurrency(QStringLiteral("c5"), {}), TCurrency{12346});
    for (const char* tag : {"d1", "d2", "d3", "word", "empty", "point"}) {
        SCOPED_TRACE(tag);
        EXPECT_THROW(store->ReadDateTime(QLatin1String(tag), 0), EConvertError);
    }
    // A plain number is taken as the date's value itself.
    EXPECT_EQ(store->ReadDate(QStringLiteral("serial"), 0), 45000.5);
}

TEST_F(XmlFileValuesTest, ByteArrayText)
{
    QByteArray sixteen;
    for (int i = 0; i < 16; ++i)
        sixteen.append(static_cast<char>(i * 17));
    const QByteArray seventeen = sixteen + QByteArray("\x0A", 1);
    // Each byte becomes two capital hex digits, comma-separated; a seventeenth byte starts a new
    // line after ",\r\n".
    EXPECT_EQ(BinaryToText(sixteen), QStringLiteral("00,11,22,33,44,55,66,77,88,99,AA,BB,CC,DD,EE,FF"));
    EXPECT_EQ(BinaryToText(seventeen), BinaryToText(sixteen) + QStringLiteral(",\r\n0A"));
    EXPECT_EQ(BinaryToText({}), QString());
    TXMLIniFileOstrel store{QString()};
    for (const QByteArray& data : {sixteen, seventeen, QByteArray()}) {
        store.WriteBinaryData(QStringLiteral("bin"), data);
        auto reloaded = TXMLIniFileOstrel::FromBytes(store.SaveToBytes());
        // The array starts non-empty to show that reading replaces it, including with an empty
        // value.
        QByteArray read("stale");
        reloaded->ReadBinaryData(QStringLiteral("bin"), read);
        EXPECT_EQ(read, data);
    }
    // Parsing skips spaces, tabs, line breaks and empty fields. One digit makes a byte ("1" gives
    // 0x01), and "1FF" keeps only its low byte 0xFF.
    EXPECT_EQ(TextToBinary(QStringLiteral(" ff ,\n0a,,\t1 ,\r\n,1FF")), QByteArray("\xFF\x0A\x01\xFF", 4));
    for (const char* bad : {"0G", "1,x", "-1", "0x1"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(TextToBinary(QLatin1String(bad)), EConvertError);
    }
    QByteArray missing("stale");
    // A missing name clears the array.
    store.ReadBinaryData(QStringLiteral("missing"), missing);
    EXPECT_TRUE(missing.isEmpty());
}

TEST_F(XmlFileValuesTest, Lists)
{
    auto store = storeWith("<gaps><Count>3</Count><Item0>a</Item0><Item2>c&amp;amp;</Item2><Item3>x</Item3></gaps>"
                           "<bad><Count>many</Count><Item0>a</Item0></bad>"
                           "<planted><Count>2147483647</Count></planted>"
                           "<five><Count>5</Count><Item0>1</Item0></five><after/>");
    QStringList list{QStringLiteral("former")};
    // A missing name leaves the list as it was.
    store->ReadStrings(QStringLiteral("missing"), list);
    EXPECT_EQ(list, QStringList{QStringLiteral("former")});
    // The count decides the length: the absent Item1 reads empty, Item3 is ignored, and Item2
    // loses both escapings to give "c&". A count that is no number gives an empty list.
    store->ReadStrings(QStringLiteral("gaps"), list);
    EXPECT_EQ(list, (QStringList{QStringLiteral("a"), QString(), QStringLiteral("c&")}));
    store->ReadStrings(QStringLiteral("bad"), list);
    EXPECT_TRUE(list.isEmpty());
    // A planted count reads as a bounded number of lines instead of exhausting memory.
    store->ReadStrings(QStringLiteral("planted"), list);
    // The count 2147483647 yields 1 << 20, that is 1048576 lines.
    EXPECT_EQ(list.size(), 1 << 20);
    // Rewriting moves the list to the end of root. It sets Count to 2, leaves no item past it,
    // escapes items through the store and puts no Type on the list element.
    store->WriteStrings(QStringLiteral("five"), {QStringLiteral("x"), QStringLiteral("<y>")});
    const TXmlNode five = store->ChildNodeByName(QStringLiteral("five"));
    EXPECT_EQ(five, store->RootNode().last_child());
    EXPECT_EQ(ElementText(five.child("Count")), QStringLiteral("2"));
    EXPECT_EQ(ElementText(five.child("Item1")), QStringLiteral("&lt;y&gt;"));
    EXPECT_FALSE(five.child("Item2"));
    EXPECT_FALSE(five.attribute("Type"));
}

TEST_F(XmlFileValuesTest, FontsAddStylesButNeverTakeThemAway)
{
    TXMLIniFileOstrel store{QString()};
    TFontSettings written;
    written.Font = QFont(QStringLiteral("Tahoma"), 11);
    written.Font.setItalic(true);
    written.Color = -16777201;
    store.WriteFont(QStringLiteral("Font"), written);
    EXPECT_EQ(ElementText(store.ChildNodeByName(QStringLiteral("Font")).child("Bold")), QStringLiteral("0"));
    TFontSettings read;
    read.Font = QFont(QStringLiteral("Sans"), 8);
    read.Font.setBold(true);
    // Family, size and colour are taken, but styles only switch on: the stored Bold 0 leaves bold
    // set, italic is added, and underline stays off.
    store.ReadFont(QStringLiteral("Font"), read);
    EXPECT_EQ(read.Font.family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(read.Font.pointSize(), 11);
    EXPECT_EQ(read.Color, -16777201);
    EXPECT_TRUE(read.Font.bold());
    EXPECT_TRUE(read.Font.italic());
    EXPECT_FALSE(read.Font.underline());
}

TEST_F(XmlFileValuesTest, ExpandedStrings)
{
    const TScopedEnv env("TEMPRIL_XML_TEST", "value");
    // A set variable between percents is replaced, while an unset one, "%%" and a lone "%" stay as
    // written. A missing name's default is expanded too.
    auto store = storeWith("<x>%TEMPRIL_XML_TEST%/%TEMPRIL_UNSET_VAR%/%%/50%</x>");
    EXPECT_EQ(store->ReadExpandString(QStringLiteral("x"), QString()),
              QStringLiteral("value/%TEMPRIL_UNSET_VAR%/%%/50%"));
    EXPECT_EQ(store->ReadExpandString(QStringLiteral("missing"), QStringLiteral("<%TEMPRIL_XML_TEST%>")),
              QStringLiteral("<value>"));
}

TEST_F(XmlFileValuesTest, GenericValuesFollowTheStatedKind)
{
    TXMLIniFileOstrel store{QString()};
    // WriteValue reports whether it handled the kind. A class with an empty value returns true but
    // writes nothing, and a set returns false and writes nothing.
    EXPECT_TRUE(store.WriteValue(QStringLiteral("i"), TValue(5), TTypeKind::tkInteger));
    EXPECT_TRUE(store.WriteValue(QStringLiteral("s"), TValue(QStringLiteral("t")), TTypeKind::tkUString));
    EXPECT_TRUE(store.WriteValue(QStringLiteral("b"), TValue(true), TTypeKind::tkEnumeration));
    QStringList lines{QStringLiteral("l1")};
    EXPECT_TRUE(store.WriteValue(QStringLiteral("list"), TValue(&lines), TTypeKind::tkClass));
    EXPECT_TRUE(store.WriteValue(QStringLiteral("none"), TValue(), TTypeKind::tkClass));
    EXPECT_FALSE(store.WriteValue(QStringLiteral("set"), TValue(3), TTypeKind::tkSet));
    EXPECT_FALSE(store.ChildNodeByName(QStringLiteral("set")));
    EXPECT_FALSE(store.ChildNodeByName(QStringLiteral("none")));
    EXPECT_EQ(store.ReadValue(QStringLiteral("i"), TValue(0), TTypeKind::tkInteger), TValue(5));
    EXPECT_EQ(store.ReadValue(QStringLiteral("b"), TValue(false), TTypeKind::tkEnumeration), TValue(true));
    // The stated kind, not the stored Type, decides the conversion, so the int element read as a
    // string gives "5".
    EXPECT_EQ(store.ReadValue(QStringLiteral("i"), TValue(QStringLiteral("d")), TTypeKind::tkString),
              TValue(QStringLiteral("5")));
    TValue got;
    // For a set, the overload gives the default both as its result and in got.
    EXPECT_EQ(store.ReadValue(QStringLiteral("s"), TValue(9), got, TTypeKind::tkSet), TValue(9));
    EXPECT_EQ(got, TValue(9));
    QStringList readLines;
    store.ReadValue(QStringLiteral("list"), TValue(&readLines), TTypeKind::tkClass);
    EXPECT_EQ(readLines, lines);
    // A string default with an integer kind raises, even though the stored text is 5.
    EXPECT_THROW(store.ReadValue(QStringLiteral("i"), TValue(QStringLiteral("x")), TTypeKind::tkInteger),
                 EConvertError);
}
