#pragma once
// The Tab order of a view that makes parts of itself later: a picker that waits for its list, a
// block made anew on a reload, a menu button that appears once the session is known. Qt puts a
// control into the window's Tab chain where it is made, so one made later comes last; these put
// the controls of a view back in the order its layouts show them.
class QWidget;

namespace taborder {

// Chains the Tab stops inside `root` in the order of its layouts, now. A scroll area's content
// counts as inside it; a Tab stop's own insides (a combo box's, an editor's) are left as they are.
void followLayouts(QWidget *root);

// Marks `root` as a view whose Tab order follows its layouts.
void markRoot(QWidget *root);
// Puts the Tab order of the nearest marked view around `inside` (itself included) in layout
// order on the next turn of the event loop; several calls before then make one pass.
void refresh(QWidget *inside);

} // namespace taborder
