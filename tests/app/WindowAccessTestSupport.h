#pragma once

#include <QAccessible>
#include <QApplication>
#include <QMap>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// Walks a window as a keyboard user and as a screen reader meet it.

// Object names, written as plain literals in tables.
inline QStringList Names(std::initializer_list<const char*> names)
{
    QStringList list;
    for (const char* name : names)
        list.append(QString::fromUtf8(name));
    return list;
}

// A list as one line, for comparing and printing.
inline std::string Line(const QStringList& list)
{
    return list.join(QStringLiteral(" > ")).toStdString();
}

// The spoken names expected of controls: object name, then name, in UTF-8.
using TSpokenNames = std::vector<std::pair<const char*, const char*>>;

// The names of the widgets that real Tab (or Shift+Tab) presses on the focus widget reach, from the focus
// widget after the first press until the focus comes back to where it started (which ends the list). A
// walk that does not come back within the limit ends with "(no way back)".
inline QStringList FocusChain(QWidget* window, Qt::Key key, int limit = 40)
{
    QWidget* start = window->focusWidget();
    QStringList chain;
    for (int press = 0; press < limit; ++press) {
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : window, key);
        focused = QApplication::focusWidget();
        const QString name = focused ? focused->objectName() : QStringLiteral("(none)");
        chain.append(name.startsWith(QLatin1String("qt_tabwidget_tabbar")) ? QStringLiteral("(page tabs)") : name);
        if (focused == start)
            return chain;
    }
    chain.append(QStringLiteral("(no way back)"));
    return chain;
}

// The chain in the other direction: the same stops in reverse, ending at the same start.
inline QStringList Reversed(const QStringList& chain)
{
    QStringList reversed(chain.crbegin() + 1, chain.crend());
    reversed.append(chain.last());
    return reversed;
}

// Shows the window, makes it active and puts the focus on the named control ("(page tabs)": the tab bar).
inline void FocusOn(QWidget* window, QWidget* control)
{
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    control->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), control);
}

// A control that can take the focus itself, as the screen reader meets it.
struct TSpokenControl
{
    QString ObjectName;
    QAccessible::Role Role;
    QString Name;
};

inline void CollectSpokenControls(QAccessibleInterface* node, QList<TSpokenControl>& controls)
{
    if (!node)
        return;
    // Widgets that pass their focus on (a tab widget to its tabs) are met as the widget they pass it to.
    auto* widget = qobject_cast<QWidget*>(node->object());
    if (widget && !widget->isWindow() && node->state().focusable && !widget->focusProxy())
        controls.append({widget->objectName(), node->role(), node->text(QAccessible::Name)});
    for (int child = 0; child < node->childCount(); ++child)
        CollectSpokenControls(node->child(child), controls);
}

// The focusable controls of the window with their spoken names, found by walking its accessibility tree.
inline QList<TSpokenControl> SpokenControls(QWidget* window)
{
    QList<TSpokenControl> controls;
    CollectSpokenControls(QAccessible::queryAccessibleInterface(window), controls);
    return controls;
}

// Every focusable control of the window has a name, and no two have the same. A page tab list is spoken as
// its selected page's title, which is that page's own name; it is not held against the page's controls.
inline void ExpectEveryControlNamedOnce(QWidget* window)
{
    QMap<QString, QString> owners;
    for (const TSpokenControl& control : SpokenControls(window)) {
        SCOPED_TRACE(control.ObjectName.toStdString());
        EXPECT_FALSE(control.Name.trimmed().isEmpty());
        if (control.Role == QAccessible::PageTabList)
            continue;
        EXPECT_FALSE(owners.contains(control.Name))
            << control.Name.toStdString() << " is also " << owners.value(control.Name).toStdString();
        owners.insert(control.Name, control.ObjectName);
    }
}

// The spoken name of the named control.
inline QString SpokenName(QWidget* window, const QString& objectName)
{
    for (const TSpokenControl& control : SpokenControls(window)) {
        if (control.ObjectName == objectName)
            return control.Name;
    }
    return QStringLiteral("(not focusable)");
}

// Every control named once, and these with the names given.
inline void ExpectSpokenNames(QWidget* window, const TSpokenNames& expected)
{
    ExpectEveryControlNamedOnce(window);
    for (const auto& [objectName, name] : expected)
        EXPECT_EQ(SpokenName(window, QString::fromUtf8(objectName)).toStdString(), std::string(name)) << objectName;
}
