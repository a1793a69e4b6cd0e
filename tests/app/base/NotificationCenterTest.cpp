#include "app/base/NotificationCenter.h"

#include <gtest/gtest.h>

namespace ordalux {
namespace {

TEST(NotificationCenterTest, DeliversByNameUntilTheObserverLeaves) {
    NotificationCenter center;
    int sceneChanges = 0, others = 0;
    auto connection = center.addObserver(ordaluxSceneStateChanged, [&] { ++sceneChanges; });
    auto other = center.addObserver("other", [&] { ++others; });

    center.post(ordaluxSceneStateChanged);
    center.post("nobody listens");
    connection.disconnect();
    center.post(ordaluxSceneStateChanged);

    EXPECT_EQ(sceneChanges, 1);
    EXPECT_EQ(others, 0);
    EXPECT_EQ(center.observerCount(ordaluxSceneStateChanged), 0u);
}

}  // namespace
}  // namespace ordalux
