#pragma once

class QAbstractScrollArea;

// Draws the style's focus frame inside a list or a text box while it has the focus and shows no focus of its
// own: a list without a current row (one without rows, or whose rows came while it had the focus) has no row to
// mark, and read-only text has no cursor.
void ShowFocusFrameWhenNoneShows(QAbstractScrollArea* area);
