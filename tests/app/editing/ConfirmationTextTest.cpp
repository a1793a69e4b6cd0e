#include "app/editing/ConfirmationText.h"

#include <string>

#include <gtest/gtest.h>

namespace ordalux {
namespace {

TEST(ConfirmationTextTest, EachQuestionSaysWhatGoesAndThatNoWindowMoves) {
    struct Case {
        ConfirmationText text;
        std::string title, message, action;
    };
    const Case cases[] = {
        {deleteSceneQuestion, "Delete this scene?",
         "The scene is removed. Windows on your desk stay where they are.", "Delete scene"},
        {forgetDeskQuestion, "Forget this desk?",
         "Its layout is removed. Windows on your desk stay where they are.", "Forget desk"},
        {deleteTriggerQuestion, "Delete this trigger?", "", "Delete trigger"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(c.text.title, c.title);
        EXPECT_EQ(c.text.message, c.message);
        EXPECT_EQ(c.text.action, c.action);
    }
}

}  // namespace
}  // namespace ordalux
