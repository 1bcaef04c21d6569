#include "SplitButton.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QCoreApplication>
#include <QMenu>
#include <QTimer>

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
    button.setToolTip(QStringLiteral("Adds an account"));
    EXPECT_EQ(face->text(QAccessible::Description).toStdString(), "Adds an account");
    EXPECT_EQ(face->text(QAccessible::Accelerator).toStdString(), "Alt+A");
    button.setAccessibleName(QStringLiteral("Add an account"));
    EXPECT_EQ(face->text(QAccessible::Name).toStdString(), "Add an account");
}

// A reader may ask for any action by name: only the two offered do anything, the menu opening only by its own.
TEST(SplitButton, OnlyTheOfferedActionsAct)
{
    TSplitButton button;
    button.setText(QStringLiteral("&Add"));
    QMenu menu;
    menu.addAction(QStringLiteral("Another"));
    button.setMenu(&menu);
    int clicks = 0;
    QObject::connect(&button, &QAbstractButton::clicked, [&clicks] { ++clicks; });
    int menus = 0;
    QObject::connect(&menu, &QMenu::aboutToShow, [&] {
        ++menus;
        QTimer::singleShot(0, &menu, &QMenu::close);
    });
    QAccessibleActionInterface* actions = QAccessible::queryAccessibleInterface(&button)->actionInterface();
    ASSERT_NE(actions, nullptr);
    for (const QString& name :
         {QAccessibleActionInterface::toggleAction(), QAccessibleActionInterface::setFocusAction(),
          QAccessibleActionInterface::increaseAction(), QStringLiteral("Unknown")})
        actions->doAction(name);
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(menus, 0);
}
