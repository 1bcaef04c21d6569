// Date and time values written by the XML store under a locale's settings read back as the same value.
#include "Ostrel64.XmlFile.h"

#include "DateTime.h"
#include "FormatSettings.h"
#include "XmlElementText.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace
{
struct TLocaleCase
{
    const char* Name;     // as LANG or LC_ALL would name it
    const char* Resolved; // the name that QLocale must resolve it to; anything else would test another locale
};

void PrintTo(const TLocaleCase& locale, std::ostream* out)
{
    *out << locale.Name;
}

// The locales' settings come from Qt's own locale data (as FormatSettings() takes them from QLocale::system()),
// so they need no locale generated on the machine.
class XmlDateTimeLocalesTest : public testing::TestWithParam<TLocaleCase>
{
protected:
    void SetUp() override
    {
        saved = FormatSettings();
        const QLocale locale(QString::fromLatin1(GetParam().Name));
        ASSERT_EQ(locale.name(), QLatin1String(GetParam().Resolved)) << "Qt has no data for " << GetParam().Name;
        zeroDigit = locale.zeroDigit();
        SetFormatSettings(FormatSettingsFromLocale(locale));
    }
    void TearDown() override { SetFormatSettings(saved); }

    // Writes the value with the given writer, then reads the file's text back with the matching reader and also
    // in the locale's own digits, which a person editing the file may use.
    template <typename Write, typename Read> void expectReadBack(TDateTime value, Write write, Read read)
    {
        TXMLIniFileOstrel writer{QString()};
        (writer.*write)(QStringLiteral("v"), value, {});
        const auto reader = TXMLIniFileOstrel::FromBytes(writer.SaveToBytes());
        const QString text = ElementText(reader->ChildNodeByName(QStringLiteral("v")));
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(SameDateTime(((*reader).*read)(QStringLiteral("v"), -1, {}), value));
        TXMLIniFileOstrel native{QString()};
        native.WriteString(QStringLiteral("v"), inLocaleDigits(text));
        EXPECT_TRUE(SameDateTime((native.*read)(QStringLiteral("v"), -1, {}), value));
    }

    QString inLocaleDigits(QString text) const
    {
        for (QChar& c : text) {
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                c = QChar(zeroDigit.at(0).unicode() + (c.unicode() - '0'));
        }
        return text;
    }

    static const std::vector<TDateTime>& dates()
    {
        static const std::vector<TDateTime> values = {
            EncodeDate(1900, 1, 2), EncodeDate(1940, 3, 5),   EncodeDate(1999, 12, 31), EncodeDate(2000, 2, 29),
            EncodeDate(2049, 7, 4), EncodeDate(2050, 11, 30), EncodeDate(9999, 12, 31)};
        return values;
    }
    static const std::vector<TDateTime>& times()
    {
        static const std::vector<TDateTime> values = {EncodeTime(0, 0, 0, 0), EncodeTime(12, 0, 0, 0),
                                                      EncodeTime(23, 59, 59, 0), EncodeTime(1, 2, 3, 0)};
        return values;
    }

    TFormatSettings saved;
    QString zeroDigit;
};
} // namespace

TEST_P(XmlDateTimeLocalesTest, DatesReadBack)
{
    for (TDateTime date : dates())
        expectReadBack(date, &TXMLIniFileOstrel::WriteDate, &TXMLIniFileOstrel::ReadDate);
}

TEST_P(XmlDateTimeLocalesTest, DatesWithTimesReadBack)
{
    for (TDateTime date : dates()) {
        for (TDateTime time : times())
            expectReadBack(CombineDateTime(date, time), &TXMLIniFileOstrel::WriteDateTime,
                           &TXMLIniFileOstrel::ReadDateTime);
    }
}

TEST_P(XmlDateTimeLocalesTest, TimesReadBack)
{
    for (TDateTime time : times())
        expectReadBack(time, &TXMLIniFileOstrel::WriteTime, &TXMLIniFileOstrel::ReadTime);
}

INSTANTIATE_TEST_SUITE_P(Locales, XmlDateTimeLocalesTest,
                         testing::Values(TLocaleCase{"C.UTF-8", "C"}, TLocaleCase{"en_US.UTF-8", "en_US"},
                                         TLocaleCase{"en_GB.UTF-8", "en_GB"}, TLocaleCase{"de_DE.UTF-8", "de_DE"},
                                         TLocaleCase{"fr_FR.UTF-8", "fr_FR"}, TLocaleCase{"ja_JP.UTF-8", "ja_JP"},
                                         TLocaleCase{"zh_CN.UTF-8", "zh_CN"}, TLocaleCase{"ar_EG.UTF-8", "ar_EG"},
                                         TLocaleCase{"ko_KR.UTF-8", "ko_KR"}, TLocaleCase{"es_ES.UTF-8", "es_ES"},
                                         TLocaleCase{"bg_BG.UTF-8", "bg_BG"}, TLocaleCase{"th_TH.UTF-8", "th_TH"},
                                         TLocaleCase{"fa_IR.UTF-8", "fa_IR"}, TLocaleCase{"hu_HU.UTF-8", "hu_HU"}),
                         [](const testing::TestParamInfo<TLocaleCase>& param) {
                             return std::string(param.param.Resolved);
                         });
