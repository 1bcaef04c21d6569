#pragma once

#include <QLabel>

// A label that shows one link: one stop for Tab, opened by a click, Enter or Space, drawn with a focus frame
// while it has the focus, and presented to screen readers as a link they can activate.
class TLinkLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TLinkLabel(QWidget* parent = nullptr);

    // Opens the link as a click on it does.
    void Activate();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool focusNextPrevChild(bool next) override;
};
