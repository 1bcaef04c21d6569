/*
 * Tests TEvernoteOAuthResultAnalysis, which reads the text that ends an OAuth authorisation, and
 * TEvernoteTokenAnalysis, which reads the colon-separated items of the token in it. RawData is the
 * text between the first and second '?', or the whole text when it has no '?'. Parameters are
 * split at '&' except inside quotes; their names match without regard to case and the first one
 * wins. Nothing is trimmed or decoded. The token's E and C items are hexadecimal millisecond
 * counts, turned into whole seconds as both a UTC and a local time. Malformed or missing input
 * yields empty strings and Epoch rather than an error.
 */
#include <gtest/gtest.h>

#include "EvernoteOAuthResultAnalysis.h"

namespace
{
// Parameterised cases are named by number; PrintTo shows their text.
struct CaseNumber
{
    // gtest needs valid identifiers as test names, so each case is named by its index: Case0,
    // Case1 and so on.
    template <class T> std::string operator()(const testing::TestParamInfo<T>& param) const
    {
        return "Case" + std::to_string(param.index);
    }
};

// The time these tests expect for a missing or unreadable moment, and the base that the other
// expected moments are built on.
const TDateTime Epoch = UnixDateDelta;

// An input text and the RawData expected from it.
struct RawDataCase
{
    const char* Result;
    const char* RawData;
};

// gtest finds this PrintTo by argument-dependent lookup and shows the input text quoted in failure
// messages.
void PrintTo(const RawDataCase& value, std::ostream* out)
{
    *out << "\"" << value.Result << "\"";
}

class OAuthRawData : public testing::TestWithParam<RawDataCase>
{
};

TEST_P(OAuthRawData, IsTheTextBetweenTheFirstAndSecondQuestionMark)
{
    const TEvernoteOAuthResultAnalysis analysis(QString::fromUtf8(GetParam().Result));
    EXPECT_EQ(analysis.RawData(), QString::fromUtf8(GetParam().RawData)) << GetParam().Result;
}

INSTANTIATE_TEST_SUITE_P(Cases, OAuthRawData,
                         testing::Values(RawDataCase{"", ""}, RawDataCase{"?", ""}, RawDataCase{"??a=1", ""},
                                         RawDataCase{"a=1&b=2", "a=1&b=2"},
                                         RawDataCase{"tempril:auth?a=1&b=2", "a=1&b=2"},
                                         RawDataCase{"x?a=1?b=2", "a=1"}, RawDataCase{"x?a=1?", "a=1"},
                                         RawDataCase{"x?", ""}),
                         CaseNumber());

TEST(OAuthResult, ReadsTheParametersTheSystemUses)
{
    const TEvernoteOAuthResultAnalysis analysis(QStringLiteral(
        "tempril:auth?oauth_token=S=s1:U=3039:E=17a61f0ade7:C=17705984040&oauth_verifier=v&sandbox_lnb=false"
        "&edam_shard=s1&edam_userId=12345&edam_expires=1&edam_noteStoreUrl=https://host/shard/s1/notestore"
        "&edam_webApiUrlPrefix=https://host/shard/s1/"));
    // The token runs from the first "=" of its parameter up to the next "&", keeping its own "="
    // and ":" characters.
    EXPECT_EQ(analysis.Token(), QStringLiteral("S=s1:U=3039:E=17a61f0ade7:C=17705984040"));
    EXPECT_EQ(analysis.StoreUrl(), QStringLiteral("https://host/shard/s1/notestore"));
    EXPECT_EQ(analysis.Shard(), QStringLiteral("s1"));
    EXPECT_EQ(analysis.Values(QStringLiteral("edam_userId")), QStringLiteral("12345"));
    EXPECT_EQ(analysis.TokenAnalysis().Token(), analysis.Token());
    // The item name "u" finds the "U" item, so item names also match without regard to case.
    EXPECT_EQ(analysis.TokenAnalysis().Item(QStringLiteral("u")), QStringLiteral("3039"));

    // What is stored is RawData; parsing it again yields the same parameters.
    const TEvernoteOAuthResultAnalysis again(analysis.RawData());
    EXPECT_EQ(again.RawData(), analysis.RawData());
    EXPECT_EQ(again.Token(), analysis.Token());
    EXPECT_EQ(again.StoreUrl(), analysis.StoreUrl());
}

TEST(OAuthResult, NamesMatchWithoutCaseFirstWinsAndNothingIsTrimmedOrDecoded)
{
    const TEvernoteOAuthResultAnalysis analysis(QStringLiteral(
        "?OAuth_Token=first&oauth_token=second& edam_userId=1&a=b=c&edam_shard=s%31&edam_noteStoreUrl=+x+"));
    // The first of two names that differ only in case wins.
    EXPECT_EQ(analysis.Token(), QStringLiteral("first"));
    // The leading space stays part of the name, so only " edam_userId" finds the value.
    EXPECT_EQ(analysis.Values(QStringLiteral("edam_userId")), QString());
    EXPECT_EQ(analysis.Values(QStringLiteral(" edam_userId")), QStringLiteral("1"));
    // A value runs from the first "=" of its item, so it keeps any later "=".
    EXPECT_EQ(analysis.Values(QStringLiteral("a")), QStringLiteral("b=c"));
    // "%31" is not percent-decoded, and below "+" is not turned into a space.
    EXPECT_EQ(analysis.Shard(), QStringLiteral("s%31"));
    EXPECT_EQ(analysis.StoreUrl(), QStringLiteral("+x+"));
}

TEST(OAuthResult, AQuotedItemKeepsItsAmpersand)
{
    const TEvernoteOAuthResultAnalysis analysis(QStringLiteral("?\"note=a&b\"&edam_shard=s2"));
    // The quotes are removed, and the "&" inside them does not split the item.
    EXPECT_EQ(analysis.Values(QStringLiteral("note")), QStringLiteral("a&b"));
    EXPECT_EQ(analysis.Shard(), QStringLiteral("s2"));
}

TEST(OAuthResult, EmptyOrMissingTokenGivesEmptyValuesAndEpochTimes)
{
    // The three inputs are a null text, a lone "?", and a text whose parameters lack oauth_token.
    for (const QString& text : {QString(), QStringLiteral("?"), QStringLiteral("edam_shard=s1")}) {
        const TEvernoteOAuthResultAnalysis analysis(text);
        EXPECT_EQ(analysis.Token(), QString());
        EXPECT_EQ(analysis.StoreUrl(), QString());
        // With no token, both moments fall back to Epoch.
        EXPECT_EQ(analysis.TokenAnalysis().CreateUTC(), Epoch);
        EXPECT_EQ(analysis.TokenAnalysis().ExpirationUTC(), Epoch);
        // 1970-01-01 00:00 UTC was 01:00 in Berlin.
        EXPECT_TRUE(SameDateTime(analysis.TokenAnalysis().CreateTime(), EncodeDateTime(1970, 1, 1, 1, 0, 0, 0)));
    }
}

TEST(OAuthResult, OneMegabyteOfTextParses)
{
    // Each chunk mixes quoted text, doubled quotes and an empty item. Repeating it past a million
    // characters checks that parsing stays correct over long input and still reaches the final
    // parameter.
    QString text = QStringLiteral("?oauth_token=t&");
    while (text.size() < 1024 * 1024) {
        text += QStringLiteral("\"q&\"\"x\"&&name=value&");
    }
    text += QStringLiteral("edam_shard=last");
    const TEvernoteOAuthResultAnalysis analysis(text);
    EXPECT_EQ(analysis.Token(), QStringLiteral("t"));
    EXPECT_EQ(analysis.Shard(), QStringLiteral("last"));
}

TEST(TokenAnalysis, TimesAreWholeSecondsInUtcAndByTheLocalRulesOfTheirDate)
{
    // C: 2021-01-15 10:30:00 UTC (winter), E: 2021-07-01 12:00:00.999 UTC (summer).
    const TEvernoteTokenAnalysis token(QStringLiteral("S=s1:U=3039:E=17A61F0ADE7:C=17705984040:P=1cd"));
    EXPECT_TRUE(SameDateTime(token.CreateUTC(), EncodeDateTime(2021, 1, 15, 10, 30, 0, 0)));
    // Local time is one hour ahead of UTC for the January moment and two hours ahead for the July
    // one, following the rules of each date.
    EXPECT_TRUE(SameDateTime(token.CreateTime(), EncodeDateTime(2021, 1, 15, 11, 30, 0, 0)));
    EXPECT_TRUE(SameDateTime(token.ExpirationUTC(), EncodeDateTime(2021, 7, 1, 12, 0, 0, 0)));
    EXPECT_TRUE(SameDateTime(token.ExpirationTime(), EncodeDateTime(2021, 7, 1, 14, 0, 0, 0)));
    EXPECT_EQ(token.Item(QStringLiteral("p")), QStringLiteral("1cd"));
    // A missing item gives an empty string, not an error.
    EXPECT_EQ(token.Item(QStringLiteral("missing")), QString());
}

struct MomentCase
{
    const char* Value;
    TDateTime Utc;
};

void PrintTo(const MomentCase& value, std::ostream* out)
{
    *out << "E=" << value.Value;
}

class TokenMoment : public testing::TestWithParam<MomentCase>
{
};

// The token holds only an E item, so only ExpirationUTC is checked.
TEST_P(TokenMoment, ReadsHexMillisecondsOrCountsAsZero)
{
    const TEvernoteTokenAnalysis token(QStringLiteral("E=") + QString::fromUtf8(GetParam().Value));
    EXPECT_TRUE(SameDateTime(token.ExpirationUTC(), GetParam().Utc)) << GetParam().Value;
}

// Leading zeros are allowed, but a "$" or "0x" prefix, a leading space or a minus sign makes the
// value count as zero, as with "" and "xyz".
INSTANTIATE_TEST_SUITE_P(Cases, TokenMoment,
                         testing::Values(MomentCase{"7cf", Epoch + 1 / SecsPerDay}, // 1999 ms: 1 s
                                         MomentCase{"0000000000000000007CF", Epoch + 1 / SecsPerDay},
                                         MomentCase{"", Epoch}, MomentCase{"xyz", Epoch}, MomentCase{"$7cf", Epoch},
                                         MomentCase{"0x7cf", Epoch}, MomentCase{" 7cf", Epoch},
                                         MomentCase{"-7cf", Epoch}, MomentCase{"10000000000000000", Epoch},
                                         // Seventeen digits do not fit, even when the low ones alone would.
                                         MomentCase{"100000000000007CF", Epoch},
                                         // Sixteen digits read as two's complement; a moment before
                                         // 1970 is the second it falls in: -1999 ms is -2 s.
                                         MomentCase{"FFFFFFFFFFFFF831", Epoch - 2 / SecsPerDay},
                                         MomentCase{"FFFFFFFFFFFFFC17", Epoch - 2 / SecsPerDay}, // -1001 ms
                                         MomentCase{"FFFFFFFFFFFFFC18", Epoch - 1 / SecsPerDay}, // -1000 ms
                                         MomentCase{"FFFFFFFFFFFFFFFF", Epoch - 1 / SecsPerDay}, // -1 ms
                                         MomentCase{"3e7", Epoch}),                              // 999 ms
                         CaseNumber());

// Whether the token carries each moment at all, so that a missing one is not taken for 1970.
TEST(TokenAnalysis, TellsWhetherItCarriesEachMoment)
{
    struct Case
    {
        const char* Token;
        bool Create;
        bool Expiration;
    };
    const Case cases[] = {
        {"S=s1:U=3039:E=17A61F0ADE7:C=17705984040:P=1cd", true, true},
        {"c=0:e=FFFFFFFFFFFFF831", true, true},
        {"E=17A61F0ADE7", false, true},
        {"C=17705984040", true, false},
        {"E=:C=xyz", false, false},
        {"E=-7cf:C=$7cf", false, false},
        {"E=10000000000000000:C= 1", false, false},
        {"", false, false},
        {"S=s1:U=3039:P=1cd", false, false},
    };
    // "c=0" still counts as carrying a create time: a valid zero differs from a missing or
    // unreadable item.
    for (const Case& c : cases) {
        const TEvernoteTokenAnalysis token(QString::fromUtf8(c.Token));
        EXPECT_EQ(token.HasCreateTime(), c.Create) << c.Token;
        EXPECT_EQ(token.HasExpirationTime(), c.Expiration) << c.Token;
    }
}

TEST(TokenAnalysis, MalformedTokenTextsDoNotFail)
{
    for (const char* text : {":::", "E", "E=", "\"E=1:C=2", "E=1:E=2", "C=\"7cf\"", "=:=:="}) {
        const TEvernoteTokenAnalysis token(QString::fromUtf8(text));
        EXPECT_NO_THROW(token.CreateTime()) << text;
        EXPECT_NO_THROW(token.ExpirationTime()) << text;
    }
    EXPECT_TRUE(
        SameDateTime(TEvernoteTokenAnalysis(QStringLiteral("E=7cf:e=0")).ExpirationUTC(), Epoch + 1 / SecsPerDay));
}

TEST(TokenAnalysis, ExtremeMomentsConvertWithoutFailing)
{
    // The largest and smallest 64-bit millisecond counts must convert without failing.
    const TEvernoteTokenAnalysis token(QStringLiteral("E=7FFFFFFFFFFFFFFF:C=8000000000000000"));
    EXPECT_GT(token.ExpirationTime(), EncodeDate(9999, 12, 31));
    // The smallest count gives a local time below zero in the TDateTime scale.
    EXPECT_LT(token.CreateTime(), 0.0);
    EXPECT_GT(token.ExpirationUTC(), EncodeDate(9999, 12, 31));
}
} // namespace
