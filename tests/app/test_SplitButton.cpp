#include "SplitButton.h"

#include <QAccessible>
#include <QAccessibleInterface>

#include <gtest/gtest.h>

// A split button is spoken by its caption, without the mnemonic's "&", even where no window has named it; a
// name given to it wins, and its other texts are left to Qt.
TEST(SplitButton, IsSpokenByItsCaptionUnlessNamed)
{
    TSplitButton button;
    button.setText(QStringLiteral("&Add"));
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&button);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->text(QAccessible::Name).toStdString(), "Add");
    EXPECT_EQ(face->text(QAccessible::Description).toStdString(), "");
    EXPECT_EQ(face->text(QAccessible::Accelerator).toStdString(), "Alt+A");
    button.setAccessibleName(QStringLiteral("Add an account"));
    EXPECT_EQ(face->text(QAccessible::Name).toStdString(), "Add an account");
}
