#include "core/commentstream/commentfeedcontroller.h"

const state::NotifierProvider<CommentFeedController> commentFeedProvider{
    QStringLiteral("commentFeedProvider"),
    [](state::Container &c) { return std::make_unique<CommentFeedController>(c); },
};

void CommentFeedController::stop()
{
    // Nothing is ever opened by this controller, so there is nothing to close.
}
