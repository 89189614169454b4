#include "platform/tween/Ease.h"

#include <array>
#include <cstddef>
#include <gtest/gtest.h>

namespace {

using tween::Ease;

constexpr std::array<float, 7> progress{0, 0.1f, 0.25f, 0.5f, 0.75f, 0.9f, 1};

struct Curve {
    Ease ease;
    float (*function)(float);
    std::array<float, 7> expected; // at each value of `progress`, worked out in double precision
};

// The out-expo curve is not special-cased at 1: it ends at 1 - 2^-10. Out-back overshoots the
// target and spring wobbles around it before both settle on exactly 1.
const Curve curves[] = {
    {Ease::Linear, tween::linear, {0, 0.1f, 0.25f, 0.5f, 0.75f, 0.9f, 1}},
    {Ease::OutQuad, tween::easeOutQuad, {0, 0.19f, 0.4375f, 0.75f, 0.9375f, 0.99f, 1}},
    {Ease::OutCirc, tween::easeOutCirc, {0, 0.4358899f, 0.6614378f, 0.8660254f, 0.9682458f, 0.9949874f, 1}},
    {Ease::OutExpo, tween::easeOutExpo, {0, 0.5f, 0.8232233f, 0.96875f, 0.9944757f, 0.9980469f, 0.9990234f}},
    {Ease::OutBounce, tween::easeOutBounce, {0, 0.075625f, 0.4726562f, 0.765625f, 0.9726562f, 0.988125f, 1}},
    {Ease::OutBack, tween::easeOutBack, {0, 0.408828f, 0.8174097f, 1.087697f, 1.064137f, 1.014314f, 1}},
    {Ease::Spring, tween::spring, {0, 0.3128766f, 0.6633367f, 1.051016f, 0.9863451f, 1.004218f, 1}},
};

TEST(Ease, EachCurveFollowsItsFormula) {
    for (const Curve& curve : curves) {
        for (std::size_t i = 0; i < progress.size(); ++i) {
            SCOPED_TRACE(testing::Message()
                         << "ease " << static_cast<int>(curve.ease) << " at " << progress[i]);
            EXPECT_NEAR(curve.function(progress[i]), curve.expected[i], 1e-5f);
            EXPECT_EQ(tween::evaluate(curve.ease, progress[i]), curve.function(progress[i]));
        }
    }
}

TEST(Ease, OutBackOvershootsByAboutATenth) {
    float highest = 0;
    float highestAt = 0;
    for (int step = 0; step <= 10000; ++step) {
        const float p = static_cast<float>(step) / 10000;
        if (tween::easeOutBack(p) > highest) {
            highest = tween::easeOutBack(p);
            highestAt = p;
        }
    }
    // The maximum, where the derivative vanishes at p = 1 - 2 c1 / (3 c3).
    EXPECT_NEAR(highest, 1.1f, 1e-3f);
    EXPECT_NEAR(highestAt, 0.5806f, 1e-3f);
}

TEST(Ease, SpringStartsAtZeroEndsAtOneAndClampsProgress) {
    EXPECT_EQ(tween::spring(0), 0);
    EXPECT_EQ(tween::spring(1), 1);
    EXPECT_EQ(tween::spring(-0.5f), 0);
    EXPECT_EQ(tween::spring(1.5f), 1);
}

} // namespace
