#pragma once

class QWidget;

// Lets a window that has just been shown reach the screen before the UI thread blocks in a long call: waits
// briefly for the window system to expose it, then paints it at once. User input stays queued meanwhile.
void PaintNow(QWidget* window);
