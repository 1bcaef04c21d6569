#pragma once

class QAbstractScrollArea;

// Draws the style's focus frame inside a list or a text box while it has the focus and shows no focus of its
// own: a list without rows has no current row to mark, and read-only text has no cursor.
void ShowFocusFrameWhenNoneShows(QAbstractScrollArea* area);
