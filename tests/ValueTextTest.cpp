/*
 * Checks the date and moment texts both ways, written and read back, first under the default
 * settings and then under changed ones. The patterns are shared state that a case edits in place
 * through formatSettings(), so the fixture puts the defaults back after each case.
 */
#include <gtest/gtest.h>

#include "db/ValueText.h"

using namespace pcp063;

namespace {

const QDate kDay(2026, 11, 3);
// Minute 5 and second 9 have one digit, so 14:05:09 also proves the zero padding.
const QDateTime kMoment(kDay, QTime(14, 5, 9));

// The settings as the module starts with them, whatever a case changed.
class DateTexts : public ::testing::Test {
protected:
    // Runs even after a failed expectation, so changed patterns can't leak into the next case.
    void TearDown() override { formatSettings() = FormatSettings(); }
};

TEST_F(DateTexts, AreWrittenAndReadTheBrazilianWayByDefault)
{
    struct Case {
        QString shown;
        QString expected;
    };
    // At midnight dayOrMomentText drops the time; invalid dates give an empty text.
    const Case cases[] = {
        {dayText(kDay), QStringLiteral("03/11/2026")},
        {dayMonthText(kDay), QStringLiteral("03/11")},
        {minuteText(kMoment), QStringLiteral("03/11/2026 14:05")},
        {momentText(kMoment), QStringLiteral("03/11/2026 14:05:09")},
        {dayOrMomentText(kMoment), QStringLiteral("03/11/2026 14:05:09")},
        {dayOrMomentText(kDay.startOfDay()), QStringLiteral("03/11/2026")},
        {dayText(QDate()), QString()},
        {momentText(QDateTime()), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.shown, c.expected);
    EXPECT_EQ(dayFromText(QStringLiteral("03/11/2026")), kDay);
    EXPECT_EQ(momentFromText(QStringLiteral("03/11/2026 14:05:09")), kMoment);
    EXPECT_FALSE(dayFromText(QStringLiteral("2026-11-03")).isValid());
    // Fits the pattern but names no real day: it must be refused, not rolled into March.
    EXPECT_FALSE(dayFromText(QStringLiteral("31/02/2026")).isValid());
}

// Every text follows the settings: none keeps a pattern of its own.
TEST_F(DateTexts, FollowTheFormatSettings)
{
    formatSettings().shortDateFormat = QStringLiteral("yyyy.MM.dd");
    // Its separator differs from the short date's, so a day-month text cut from that pattern would
    // fail.
    formatSettings().dayMonthFormat = QStringLiteral("MM-dd");
    EXPECT_EQ(dayText(kDay), QStringLiteral("2026.11.03"));
    EXPECT_EQ(dayMonthText(kDay), QStringLiteral("11-03"));
    EXPECT_EQ(minuteText(kMoment), QStringLiteral("2026.11.03 14:05"));
    EXPECT_EQ(momentText(kMoment), QStringLiteral("2026.11.03 14:05:09"));
    EXPECT_EQ(dayOrMomentText(kDay.startOfDay()), QStringLiteral("2026.11.03"));
    EXPECT_EQ(dayFromText(QStringLiteral("2026.11.03")), kDay);
    EXPECT_EQ(momentFromText(QStringLiteral("2026.11.03 14:05:09")), kMoment);
}

} // namespace
