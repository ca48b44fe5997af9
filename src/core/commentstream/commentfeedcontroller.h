#pragma once
// The comment feed's controller. This client never starts the feed: its one operation is stop,
// which the application root calls at every sign-out and which has nothing to release.
#include "platform/state.h"

class CommentFeedController : public state::Notifier<int> {
public:
    explicit CommentFeedController(state::Container &container) : Notifier(container) {}
    ~CommentFeedController() override { stop(); }

    void stop();
};

extern const state::NotifierProvider<CommentFeedController> commentFeedProvider;
