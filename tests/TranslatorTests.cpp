// The string table: gettext catalogues as the translator reads them, plural rules, placeholders,
// the fallback from a language to English to the key, and numbers and dates in each language's way.

#include "platform/i18n/Catalog.h"
#include "platform/i18n/PluralRule.h"
#include "platform/i18n/Translator.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using i18n::Catalog;
using i18n::PluralRule;
using i18n::tr;
using i18n::Translator;

// The gaps are deliberate: "menu.rate" is fuzzy, "menu.empty" has no text and "unlocked" is
// absent, which gives the fallback tests something to fall back from. In a raw string the \n and
// \" stay as two characters each, so it is the parser that has to decode them.
constexpr const char* germanCatalog = R"po(# A translator's comment
msgid ""
msgstr ""
"Language: de\n"
"Plural-Forms: nplurals=2; plural=(n != 1);\n"

#. Shown on the menu
msgid "menu.play"
msgstr "SPIELEN"

msgid "streak"
msgid_plural "streak"
msgstr[0] "Serie: {count} Tag"
msgstr[1] "Serie: {count} Tage"

msgid "long"
msgstr "Eine Zeile, "
"die weitergeht: \"zitiert\"\n"
"und umbricht"

#, fuzzy
msgid "menu.rate"
msgstr "BEWERTEN?"

msgid "menu.empty"
msgstr ""

msgctxt "button"
msgid "close"
msgstr "SCHLIESSEN"

msgid "locale.group"
msgstr "."

msgid "locale.decimal"
msgstr ","

msgid "locale.date"
msgstr "{day}.{month}.{year}"

msgid "locale.time"
msgstr "{hour2}:{minute2}"
)po";

// There is no Plural-Forms header and no "locale." entry here, so the English plurals, separators,
// dates and times expected below come from built-in defaults.
constexpr const char* englishCatalog = R"po(msgid ""
msgstr "Language: en\n"

msgid "menu.play"
msgstr "PLAY"

msgid "menu.rate"
msgstr "RATE"

msgid "menu.empty"
msgstr "Only in English"

msgid "streak"
msgid_plural "streak"
msgstr[0] "Streak: {count} day"
msgstr[1] "Streak: {count} days"

msgid "unlocked"
msgstr "Unlocked: {names} on day {day}"
)po";

TEST(Catalog, ReadsEntriesPluralsContinuationsAndEscapesAndLeavesOutFuzzyAndEmptyOnes) {
    std::vector<Catalog::Problem> problems;
    const Catalog catalog = Catalog::parse(germanCatalog, &problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(catalog.language(), "de");
    // Asserted first, because the next check dereferences the result and a null pointer would
    // crash the whole run.
    ASSERT_NE(catalog.find("menu.play"), nullptr);
    EXPECT_EQ(*catalog.find("menu.play"), "SPIELEN");
    // Continued strings are joined with nothing between them. The line break in the result comes
    // from the \n escape, not from the layout of the catalogue.
    EXPECT_EQ(*catalog.find("long"), "Eine Zeile, die weitergeht: \"zitiert\"\nund umbricht");
    EXPECT_EQ(*catalog.findPlural("streak", 1), "Serie: {count} Tag");
    // The header's rule is n != 1, which is 1 for a count of zero, so zero takes the second form.
    EXPECT_EQ(*catalog.findPlural("streak", 0), "Serie: {count} Tage");
    EXPECT_EQ(catalog.formCount("streak"), 2u);
    EXPECT_EQ(catalog.find("menu.rate"), nullptr) << "a fuzzy entry is not a translation yet";
    EXPECT_EQ(catalog.find("menu.empty"), nullptr);
    // An entry with a context is stored under the context, the byte 4 and the id. The pieces are
    // joined separately because in "\x04close" the c would be read as another hex digit.
    EXPECT_NE(catalog.find(std::string("button") + '\x04' + "close"), nullptr);
}

TEST(Catalog, ReportsBrokenLinesWithTheirNumberAndKeepsTheRest) {
    std::vector<Catalog::Problem> problems;
    const Catalog catalog = Catalog::parse("msgid \"a\"\nmsgstr \"A\"\n\nmsgid \"b\"\nmsgstr B\n\n"
                                           "msgid \"c\"\nmsgstr \"C\n\nmsgid \"d\"\nmsgstr \"D\"\n",
                                           &problems);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].line, 5);
    EXPECT_EQ(problems[1].line, 8);
    EXPECT_EQ(catalog.keys(), (std::vector<std::string>{"a", "d"}));
}

TEST(PluralRule, PicksTheFormOfEachLanguagesRule) {
    struct Case {
        const char* header;
        std::vector<std::pair<std::int64_t, int>> forms;
    };
    // Each pair is a count and the index of the form it must pick; a bare comparison yields 0 or
    // 1. In the Polish rule 22 ends in 2 and 22 % 100 is at least 20, so it takes form 1, while 12
    // is neither below 10 nor at least 20 and falls through to form 2.
    const std::vector<Case> cases{
        {"nplurals=2; plural=(n != 1);", {{0, 1}, {1, 0}, {2, 1}, {101, 1}}},
        {"nplurals=2; plural=(n > 1);", {{0, 0}, {1, 0}, {2, 1}}},
        {"nplurals=1; plural=0;", {{0, 0}, {5, 0}}},
        // Polish: one, few (2-4 but not 12-14), many.
        {"nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);",
         {{1, 0}, {2, 1}, {4, 1}, {5, 2}, {12, 2}, {22, 1}, {25, 2}, {0, 2}}},
        // Russian: 1, 21, 101 take the first form.
        {"nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : "
         "2);",
         {{1, 0}, {11, 2}, {21, 0}, {3, 1}, {13, 2}, {111, 2}}},
        {"nplurals=2; plural=!(n == 1);", {{1, 0}, {7, 1}}},
    };
    for (const Case& test : cases) {
        const auto rule = PluralRule::parse(test.header);
        ASSERT_TRUE(rule) << test.header;
        for (const auto& [count, form] : test.forms)
            EXPECT_EQ(rule->formFor(count), form) << test.header << " n=" << count;
    }
    // Faults in the text are refused when parsing: a missing rule, a count that is no number, an
    // open parenthesis, a ?: without its second half, zero forms. Faults that depend on n show up
    // only in formFor, as with n+5 below, where 1 gives 6 but only 0 and 1 are allowed.
    for (const char* broken : {"nplurals=2;", "nplurals=x; plural=n;", "nplurals=2; plural=(n != 1;",
                               "nplurals=2; plural=n ? 1;", "nplurals=0; plural=0;"})
        EXPECT_FALSE(PluralRule::parse(broken)) << broken;
    // A form out of range, or a division by zero, picks the first form instead of failing.
    EXPECT_EQ(PluralRule::parse("nplurals=2; plural=n+5;")->formFor(1), 0);
    EXPECT_EQ(PluralRule::parse("nplurals=2; plural=n/0;")->formFor(3), 0);
}

class TranslatorTest : public ::testing::Test {
protected:
    TranslatorTest() {
        translator.addCatalog("en", Catalog::parse(englishCatalog));
        translator.addCatalog("de", Catalog::parse(germanCatalog));
    }
    Translator translator;
};

TEST_F(TranslatorTest, FallsBackFromTheLanguageToEnglishToTheKey) {
    EXPECT_TRUE(translator.setLanguage("de"));
    EXPECT_EQ(translator.text(tr("menu.play")), "SPIELEN");
    EXPECT_EQ(translator.text(tr("menu.rate")), "RATE") << "the fuzzy German entry falls back";
    EXPECT_EQ(translator.text(tr("menu.empty")), "Only in English");
    EXPECT_EQ(translator.text(tr("no.such.key")), "no.such.key");
    EXPECT_EQ(translator.text(i18n::verbatim("B 12")), "B 12");
    EXPECT_EQ(translator.text({}), "");
    // An unknown language does not leave German in place: the call reports false and the
    // translator goes back to English.
    EXPECT_FALSE(translator.setLanguage("xx"));
    EXPECT_EQ(translator.language(), "en");
    EXPECT_EQ(translator.languages(), (std::vector<std::string>{"en", "de"}));
}

TEST_F(TranslatorTest, FillsPlaceholdersAndPluralFormsWithNumbersInTheLanguagesWay) {
    EXPECT_EQ(translator.text(tr("streak").count(1)), "Streak: 1 day");
    EXPECT_EQ(translator.text(tr("streak").count(3)), "Streak: 3 days");
    EXPECT_EQ(translator.text(tr("unlocked").arg("names", "Mint").arg("day", 2)), "Unlocked: Mint on day 2");
    EXPECT_EQ(translator.text(tr("unlocked").arg("names", "Mint")), "Unlocked: Mint on day {day}");
    // An argument can be a message itself. It is looked up when the outer text is built, so the
    // same key gives PLAY here and SPIELEN once the language changes.
    EXPECT_EQ(translator.text(tr("unlocked").arg("names", tr("menu.play")).arg("day", 12345)),
              "Unlocked: PLAY on day 12,345");
    translator.setLanguage("de");
    EXPECT_EQ(translator.text(tr("streak").count(1)), "Serie: 1 Tag");
    EXPECT_EQ(translator.text(tr("streak").count(1234567)), "Serie: 1.234.567 Tage");
    // German has no "unlocked", so the sentence falls back to English, yet the message inside it
    // is looked up on its own and is found in German.
    EXPECT_EQ(translator.text(tr("unlocked").arg("names", tr("menu.play")).arg("day", 2)),
              "Unlocked: SPIELEN on day 2");
}

TEST_F(TranslatorTest, WritesNumbersDecimalsDatesAndTimesByTheCataloguesConventions) {
    EXPECT_EQ(translator.number(999), "999");
    EXPECT_EQ(translator.number(1000), "1,000");
    EXPECT_EQ(translator.number(-1234567), "-1,234,567");
    // The positive counterpart of this number does not fit in 64 signed bits, so simply negating
    // it before grouping the digits would overflow.
    EXPECT_EQ(translator.number(INT64_MIN), "-9,223,372,036,854,775,808");
    EXPECT_EQ(translator.decimal({2.45, 1}), "2.5");
    // Rounded to one place this is zero, and a zero must not keep the minus sign.
    EXPECT_EQ(translator.decimal({-0.04, 1}), "0.0");
    EXPECT_EQ(translator.decimal({1234.5, 2}), "1,234.50");
    EXPECT_EQ(translator.date({2027, 1, 4}), "1/4/2027");
    // On the twelve-hour clock hour 0 is written as 12 AM, and 21 becomes 21 - 12 = 9 PM.
    EXPECT_EQ(translator.time({0, 5}), "12:05 AM");
    EXPECT_EQ(translator.time({21, 30}), "9:30 PM");
    translator.setLanguage("de");
    EXPECT_EQ(translator.number(1234), "1.234");
    EXPECT_EQ(translator.decimal({1234.5, 1}), "1.234,5");
    EXPECT_EQ(translator.date({2027, 1, 4}), "4.1.2027");
    // The German pattern asks for {hour2} and {minute2}, which pad to two digits, whereas {day}
    // and {month} above do not.
    EXPECT_EQ(translator.time({9, 5}), "09:05");
}

TEST_F(TranslatorTest, MatchesTheSystemsPreferencesByTheirLanguagePart) {
    // Preferences are tried in order. French has no catalogue and is passed over, then "de-AT"
    // matches through its "de" part before "en" gets a turn.
    EXPECT_EQ(translator.match({"fr_FR.UTF-8", "de-AT", "en"}), "de");
    EXPECT_EQ(translator.match({"DE"}), "de");
    EXPECT_EQ(translator.match({"pt-BR"}), std::nullopt);
    EXPECT_EQ(translator.match({}), std::nullopt);
}

TEST(SystemLanguages, FollowTheLanguageListThenTheLocaleOfMessages) {
    struct Environment {
        const char* language;
        const char* all;
        const char* messages;
        const char* lang;
        std::vector<std::string> expected;
    };
    // The columns are LANGUAGE, LC_ALL, LC_MESSAGES and LANG. Of the last three only the strongest
    // counts, LC_ALL before LC_MESSAGES before LANG, and it follows whatever LANGUAGE lists, split
    // at the colons. The C and POSIX locales name no language and add nothing.
    const std::vector<Environment> cases{
        {nullptr, nullptr, nullptr, "de_DE.UTF-8", {"de_DE.UTF-8"}},
        {nullptr, nullptr, "fr_FR.UTF-8", "de_DE.UTF-8", {"fr_FR.UTF-8"}},
        {nullptr, "es_ES.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8", {"es_ES.UTF-8"}},
        {"fr:de", nullptr, nullptr, "es_ES.UTF-8", {"fr", "de", "es_ES.UTF-8"}},
        {nullptr, nullptr, nullptr, "C.UTF-8", {}},
        {nullptr, nullptr, "", "POSIX", {}},
    };
    const auto set = [](const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    };
    // All four variables are set or unset for each row, so neither the row before nor the
    // machine's own settings can affect the result.
    for (const Environment& environment : cases) {
        set("LANGUAGE", environment.language);
        set("LC_ALL", environment.all);
        set("LC_MESSAGES", environment.messages);
        set("LANG", environment.lang);
        // The names come back as written, region and encoding included; cutting them down to the
        // language is the job of Translator::match.
        EXPECT_EQ(i18n::systemLanguages(), environment.expected)
            << (environment.lang ? environment.lang : "");
    }
    setenv("LANGUAGE", "en", 1);
}

} // namespace
