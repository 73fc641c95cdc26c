// The step typed into Compare with History State's box, against a tree
// whose step 2 was dropped: 0 is the oldest state, numbers go by the tree.
#include "frames/HistoryStateChoice.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace plix {
namespace {

TEST(HistoryStateChoice, AStepIsTakenOnlyWhenTheTreeHoldsIt)
{
    // 1, then 3 and 4 on two branches after it; 2 is gone.
    const std::vector<StepLink> links = {{1, 0, 1}, {3, 1, 2}, {4, 1, 3}};
    const struct {
        const char* why;
        const char* typed;
        std::variant<std::uint64_t, std::string> taken;
    } cases[] = {
        {"zero is the oldest state", " 0 ", std::uint64_t{0}},
        {"leading zeros are harmless", "004", std::uint64_t{4}},
        {"a step on another branch", "3", std::uint64_t{3}},
        {"a dropped number", "2", std::string("The history has no step 2.")},
        {"past the last", "5", std::string("The history has no step 5.")},
        {"beyond any frame number", "99999999999", std::string("The history has no step 99999999999.")},
        {"not a number", "1a", std::string("\"1a\" is not the number of a step.")},
        {"nothing typed", "  ", std::string("Type the number of a step.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const HistoryStateCheck check = CheckHistoryState(c.typed, links);
        if (const auto* step = std::get_if<std::uint64_t>(&c.taken)) {
            ASSERT_TRUE(std::holds_alternative<std::uint64_t>(check));
            EXPECT_EQ(std::get<std::uint64_t>(check), *step);
        } else {
            ASSERT_TRUE(std::holds_alternative<HistoryStateRefusal>(check));
            EXPECT_EQ(std::get<HistoryStateRefusal>(check).text, std::get<std::string>(c.taken));
        }
    }
    EXPECT_EQ(LastStepNumber(links), 4u);
    EXPECT_EQ(LastStepNumber({}), 0u);
}

}  // namespace
}  // namespace plix
