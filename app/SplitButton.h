#pragma once

#include <QToolButton>

// A button with a drop-down menu beside its face: a press runs the button's own action, the arrow opens the
// menu. Screen readers are offered both, "Press" first and then "ShowMenu", each once.
class TSplitButton : public QToolButton
{
    Q_OBJECT

public:
    explicit TSplitButton(QWidget* parent = nullptr);
};
