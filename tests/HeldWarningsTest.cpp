#include <stdexcept>

#include <gtest/gtest.h>

#include "mapform/HeldWarnings.h"

using namespace pcp063;

namespace {

struct Shown {
    QStringList texts;
    AuditWarnings warnings{[this](const QString& text) { texts << text; }};
};

} // namespace

// Not held, a map's warning shows as it comes, once a run.
TEST(HeldWarnings, WithoutAHoldEachWarningShowsAtOnceAndOnceARun)
{
    Shown shown;
    shown.warnings.warn(QStringLiteral("a"));
    shown.warnings.warn(QStringLiteral("a"));
    EXPECT_EQ(shown.texts, QStringList{QStringLiteral("a")});
    shown.warnings.clear(); // the next run tells it again
    shown.warnings.warn(QStringLiteral("a"));
    EXPECT_EQ(shown.texts, (QStringList{QStringLiteral("a"), QStringLiteral("a")}));
}

// Held while the work runs, the run's warnings show once it has ended, in
// the order they came, each once; after the hold, a new warning shows at
// once.
TEST(HeldWarnings, HeldWarningsShowOnceTheWorkHasEnded)
{
    Shown shown;
    {
        const HeldWarnings held(shown.warnings);
        shown.warnings.warn(QStringLiteral("a"));
        shown.warnings.warn(QStringLiteral("b"));
        shown.warnings.warn(QStringLiteral("a"));
        EXPECT_TRUE(shown.texts.isEmpty());
    }
    EXPECT_EQ(shown.texts, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    shown.warnings.warn(QStringLiteral("c"));
    EXPECT_EQ(shown.texts, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
}

// Work that throws drops what was held and lets its exception go on; the
// hold is over all the same: the next warning shows at once.
TEST(HeldWarnings, WorkThatThrowsDropsTheHeldWarningsAndEndsTheHold)
{
    Shown shown;
    const auto work = [&shown] {
        const HeldWarnings held(shown.warnings);
        shown.warnings.warn(QStringLiteral("a"));
        throw std::runtime_error("the work failed");
    };
    EXPECT_THROW(work(), std::runtime_error);
    EXPECT_TRUE(shown.texts.isEmpty());
    shown.warnings.clear();
    shown.warnings.warn(QStringLiteral("b"));
    EXPECT_EQ(shown.texts, QStringList{QStringLiteral("b")});
}

// A warning shown before the hold (the day dialog reading its calendar, say)
// is not shown again when the hold ends; only those it held are, also after
// work that threw and was held again.
TEST(HeldWarnings, AWarningShownBeforeTheHoldIsNotShownAgainAfterIt)
{
    Shown shown;
    shown.warnings.warn(QStringLiteral("a"));
    {
        const HeldWarnings held(shown.warnings);
        shown.warnings.warn(QStringLiteral("a"));
        shown.warnings.warn(QStringLiteral("b"));
    }
    EXPECT_EQ(shown.texts, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));

    const auto work = [&shown] {
        const HeldWarnings held(shown.warnings);
        shown.warnings.warn(QStringLiteral("c"));
        throw std::runtime_error("the work failed");
    };
    EXPECT_THROW(work(), std::runtime_error);
    shown.warnings.warn(QStringLiteral("d"));
    EXPECT_EQ(shown.texts, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("d")}));
}
