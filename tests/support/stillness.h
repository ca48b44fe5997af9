#pragma once
// What a test waits for before it measures or pictures a screen: nothing shown as loading, nothing
// moving, the layouts made.
class QObject;
class QWidget;

namespace testing {

// Whether something shown under `root` says that it is loading: a skeleton, a list's loading
// view, a thin progress bar.
bool showsLoading(const QWidget *root);
// Whether a change is still moving under `root`: an animation that comes to an end runs on a
// shown widget (a cross-fade, a slide, a press), or a cover still waits to fade a row in.
bool isMoving(const QWidget *root);
// Makes the layouts that what just happened asked for.
void layOut();
// Waits until `root` neither loads nor moves and its layouts are made; false on time-out, with a
// warning that says which.
bool waitUntilStill(QWidget *root, int timeoutMs = 15000);

} // namespace testing
