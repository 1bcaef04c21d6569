#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

// A line edit with a caption standing above it; the caption's accelerator focuses the edit.
class TLabeledEdit : public QLineEdit
{
    Q_OBJECT
    // The language file reaches the caption through this property.
    Q_PROPERTY(QLabel* EditLabel READ EditLabel)

public:
    explicit TLabeledEdit(QWidget* parent = nullptr);
    // Ties the caption label to this edit (the label stays owned by its parent).
    void SetEditLabel(QLabel* label);
    QLabel* EditLabel() const { return FEditLabel; }

private:
    QPointer<QLabel> FEditLabel;
};
