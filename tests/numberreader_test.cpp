/*
 * Checks the text-to-number reading and the error messages around it. Accepted texts must give the
 * exact expected long double both from readNumber and from readNumberResult. Rejected texts must
 * throw a ConversionError that keeps the whole text, and the Result form must carry the same
 * message and kind. shortenedText is checked at its cut-off, counting characters rather than
 * bytes. A last test ties the two together: a long rejected text is kept whole in the error but
 * quoted cut in its message.
 */
#include "numberreader.h"

#include <gtest/gtest.h>

#include <string>

namespace welkor {
namespace {

// The name becomes the test's name through the lambda passed to INSTANTIATE_TEST_SUITE_P, and the
// separator is the only decimal separator the text may use.
struct ReadCase {
    const char* name;
    std::string text;
    char separator;
    long double expected;
};

class ReadsNumber : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadsNumber, ToTheNearestExtendedValue) {
    const ReadCase& c = GetParam();
    // Exact equality, not a tolerance: "3,8" has to round to the same value as the literal 3.8L.
    // The "many_digits_rounded_once" case catches a reading that rounds at each step and drifts by
    // one unit in the last place.
    EXPECT_EQ(readNumber(c.text, c.separator), c.expected) << "text: '" << c.text << "'";
    // Both entry points must read the same grammar to the same value, so each accepted case runs
    // through both.
    const Result<Extended> kept = readNumberResult(c.text, c.separator);
    ASSERT_TRUE(kept.ok()) << "text: '" << c.text << "'";
    EXPECT_EQ(kept.value(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Grammar, ReadsNumber,
    testing::Values(
        ReadCase{"whole", "80", ',', 80.0L}, ReadCase{"comma_decimal", "3,8", ',', 3.8L},
        ReadCase{"point_decimal", "3.8", '.', 3.8L},
        ReadCase{"separator_alone_is_zero", ",", ',', 0.0L},
        ReadCase{"leading_separator", ",5", ',', 0.5L},
        ReadCase{"trailing_separator", "5,", ',', 5.0L},
        ReadCase{"exponent_without_digits", "1e", ',', 1.0L},
        ReadCase{"exponent_sign_without_digits", "1E-", ',', 1.0L},
        ReadCase{"exponent", "2,5E3", ',', 2500.0L},
        ReadCase{"negative_exponent", "1e-5", ',', 1e-5L},
        ReadCase{"spaces_around", "  12,00  ", ',', 12.0L}, ReadCase{"plus_sign", "+4", ',', 4.0L},
        ReadCase{"minus_sign", "-80", ',', -80.0L}, ReadCase{"minus_zero", "-0", ',', -0.0L},
        ReadCase{"underflows_to_zero", "1e-99999", ',', 0.0L},
        ReadCase{"extended_range", "1e4000", ',', 1e4000L},
        ReadCase{"many_digits_rounded_once", "0,1000000000000000000000000000001", ',', 0.1L}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

struct RejectCase {
    const char* name;
    std::string text;
    char separator;
};

class RejectsText : public testing::TestWithParam<RejectCase> {};

TEST_P(RejectsText, WithTheConversionErrorCarryingTheText) {
    const RejectCase& c = GetParam();
    try {
        readNumber(c.text, c.separator);
        FAIL() << "accepted '" << c.text << "'";
    } catch (const ConversionError& e) {
        EXPECT_EQ(e.text(), c.text);
        // std::string(e.what()) stops at the first NUL, so for "1\0" the whole message cannot be
        // compared. Only e.text(), which keeps both bytes, is checked there.
        if (c.text.find('\0') == std::string::npos) {
            EXPECT_EQ(std::string(e.what()),
                      "'" + c.text + "' is not a valid floating point value");
        }
        // Read ahead, the text keeps the same error for the moment its
        // number is used.
        const Result<Extended> kept = readNumberResult(c.text, c.separator);
        // error() returns null when the reading succeeded, so this assert stops the test before
        // the pointer is used.
        ASSERT_NE(kept.error(), nullptr);
        EXPECT_STREQ(kept.error()->what(), e.what());
        EXPECT_EQ(kept.error()->kind(), e.kind());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Grammar, RejectsText,
    testing::Values(
        RejectCase{"empty", "", ','}, RejectCase{"lone_minus", "-", ','},
        RejectCase{"spaces_only", "   ", ','}, RejectCase{"point_under_comma", "2.5", ','},
        RejectCase{"comma_under_point", "2,5", '.'}, RejectCase{"inner_space", "1 000", ','},
        RejectCase{"tab_is_not_a_space", "\t5", ','}, RejectCase{"two_signs", "--5", ','},
        RejectCase{"sign_then_space", "- 5", ','}, RejectCase{"exponent_alone", "e5", ','},
        RejectCase{"two_separators", "1,2,3", ','}, RejectCase{"trailing_letter", "12x", ','},
        RejectCase{"inch_mark", "16\"", ','}, RejectCase{"hex", "0x10", ','},
        RejectCase{"inf_word", "INF", ','}, RejectCase{"nan_word", "nan", ','},
        RejectCase{"beyond_extended_range", "1e5000", ','},
        RejectCase{"embedded_nul", std::string("1\0", 2), ','},
        RejectCase{"polish_letter", "ą", ','}),
    [](const testing::TestParamInfo<RejectCase>& info) { return std::string(info.param.name); });

struct ShortenCase {
    const char* name;
    std::string text;
    MessageLanguage language;
    std::string shown;
    std::string lengthNote;
};

// Prints only the case's name in place of its fields, which include a text of a million two-byte
// characters.
void PrintTo(const ShortenCase& c, std::ostream* os) {
    *os << c.name;
}

// Appends the piece times times, so times 0 gives an empty string. Used for multi-byte letters,
// which a char-count std::string constructor cannot repeat.
std::string repeated(const std::string& piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

class ShortensText : public testing::TestWithParam<ShortenCase> {};

// A message quotes a long text by its first 40 characters, never splitting
// one, and says how many it has, in the message's language.
TEST_P(ShortensText, LongerThanSixtyCharactersToFortyAndItsLength) {
    const ShortenCase& c = GetParam();
    // Traced: 60 characters come back whole with an empty note, and 61 come back as 40 plus "…".
    // The Polish noun form follows the count: 61 gives "znaków", 62 gives "znaki". Sixty "ż" are
    // 120 bytes yet stay whole, so the limit counts characters.
    const ShortenedText text = shortenedText(c.text, c.language);
    EXPECT_EQ(text.shown, c.shown);
    EXPECT_EQ(text.lengthNote, c.lengthNote);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, ShortensText,
    testing::Values(ShortenCase{"sixty_whole", std::string(60, 'x'), MessageLanguage::Polish,
                                std::string(60, 'x'), ""},
                    ShortenCase{"sixty_one_cut", std::string(61, 'x'), MessageLanguage::Polish,
                                std::string(40, 'x') + "…", "tekst ma 61 znaków"},
                    ShortenCase{"sixty_two_znaki", std::string(62, 'x'), MessageLanguage::Polish,
                                std::string(40, 'x') + "…", "tekst ma 62 znaki"},
                    ShortenCase{"hundred_twelve_znakow", std::string(112, 'x'),
                                MessageLanguage::Polish, std::string(40, 'x') + "…",
                                "tekst ma 112 znaków"},
                    // Two bytes a character: counted and cut by characters.
                    ShortenCase{"a_million_polish_letters", repeated("ż", 1000000),
                                MessageLanguage::Polish, repeated("ż", 40) + "…",
                                "tekst ma 1\u00a0000\u00a0000 znaków"},
                    ShortenCase{"sixty_polish_letters_whole", repeated("ż", 60),
                                MessageLanguage::Polish, repeated("ż", 60), ""},
                    ShortenCase{"english", std::string(1234, 'x'), MessageLanguage::English,
                                std::string(40, 'x') + "…", "1234 characters"}),
    [](const testing::TestParamInfo<ShortenCase>& info) { return std::string(info.param.name); });

// The error keeps the whole text; its message quotes it cut.
TEST(ConversionMessage, QuotesALongTextCutWithItsLength) {
    // 99 digits and a final 'x' make 100 characters that are rejected only at the last one. The
    // message quotes 40 of them and the count in English, while text() returns all 100.
    const std::string text = std::string(99, '1') + "x";
    try {
        readNumber(text, ',');
        FAIL() << "accepted";
    } catch (const ConversionError& e) {
        EXPECT_EQ(e.text(), text);
        EXPECT_EQ(std::string(e.what()), "'" + std::string(40, '1') +
                                             "…' (100 characters) is not a valid floating "
                                             "point value");
    }
}

}  // namespace
}  // namespace welkor
