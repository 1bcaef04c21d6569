/*
 * Builds a dialog with a fixed set of named controls, menus and actions, each with a designed
 * text, for tests that translate a form and compare the results. The constructor nests children as
 * a form would: the check box inside the group box, the button in a plain host widget on a tab
 * page, a File menu in a menu bar, and a separate popup menu owned by the dialog. Two private
 * helpers create each child under its parent and give it an object name. TRadioGroup keeps its
 * item list in a property that can be read and written by name.
 */
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

// A radio group as the language file knows it: a group box whose items are a string list property.
class TRadioGroup : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)

public:
    using QGroupBox::QGroupBox;
    // The list is also reachable through the Items property; the getter returns the list by value,
    // and the setter replaces it whole.
    QStringList Items() const { return FItems; }
    void SetItems(const QStringList& items) { FItems = items; }

private:
    QStringList FItems;
};

// A form with one control of every kind the language file treats, nested as forms nest them.
class TLanguageTestForm : public QDialog
{
public:
    TLanguageTestForm()
    {
        setObjectName(QStringLiteral("TestForm"));
        setWindowTitle(QStringLiteral("Designed"));
        auto* layout = new QVBoxLayout(this);
        Group = add<QGroupBox>(this, "Group");
        Group->setTitle(QStringLiteral("Group box"));
        Check = add<QCheckBox>(Group, "Check");
        Check->setText(QStringLiteral("Check"));
        Edit = add<QLineEdit>(this, "Edit");
        Edit->setToolTip(QStringLiteral("Tip"));
        List = add<QTreeWidget>(this, "List");
        List->setHeaderLabels({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        Combo = add<QComboBox>(this, "Combo");
        Combo->addItems({QStringLiteral("one"), QStringLiteral("two")});
        Pages = add<QTabWidget>(this, "Pages");
        // Created without a parent; addTab makes the tab widget its owner.
        Page = new QWidget;
        Page->setObjectName(QStringLiteral("Page"));
        Pages->addTab(Page, QStringLiteral("First"));
        // A plain container that only lays out: the button counts as placed on the page.
        auto* host = add<QWidget>(Page, "Host");
        Button = add<QPushButton>(host, "Button");
        Button->setText(QStringLiteral("Button"));
        Radio = add<TRadioGroup>(this, "Radio");
        Radio->setTitle(QStringLiteral("Radio"));
        Radio->SetItems({QStringLiteral("r1")});
        // Check and Button already sit in their containers and are not laid out here; the menu bar
        // goes in through setMenuBar, and the popup menu is never placed.
        for (QWidget* w : {static_cast<QWidget*>(Group), static_cast<QWidget*>(Edit), static_cast<QWidget*>(List),
                           static_cast<QWidget*>(Combo), static_cast<QWidget*>(Pages), static_cast<QWidget*>(Radio)})
            layout->addWidget(w);
        auto* bar = add<QMenuBar>(this, "Menu");
        layout->setMenuBar(bar);
        FileMenu = add<QMenu>(bar, "mn_File");
        FileMenu->setTitle(QStringLiteral("&File"));
        bar->addMenu(FileMenu);
        Open = addAction(FileMenu, "mn_Open", "&Open");
        FileMenu->addSeparator();
        // The separator added just before is an action with no object name, and Close starts with
        // empty text.
        Close = addAction(FileMenu, "mn_Close", "");
        Popup = add<QMenu>(this, "Popup");
        PopItem = addAction(Popup, "pop_A", "A");
    }

    QGroupBox* Group;
    QCheckBox* Check;
    QLineEdit* Edit;
    QTreeWidget* List;
    QComboBox* Combo;
    QTabWidget* Pages;
    QWidget* Page;
    QPushButton* Button;
    TRadioGroup* Radio;
    QMenu* FileMenu;
    QAction* Open;
    QAction* Close;
    QMenu* Popup;
    QAction* PopItem;

private:
    // T must be constructible from a QWidget parent, which owns the new widget; the name is read
    // as Latin-1.
    template <typename T> static T* add(QWidget* parent, const char* name)
    {
        auto* widget = new T(parent);
        widget->setObjectName(QLatin1String(name));
        return widget;
    }
    QAction* addAction(QMenu* menu, const char* name, const char* text)
    {
        // The dialog, not the menu, owns the action; the menu only lists it, in the order of these
        // calls.
        auto* action = new QAction(QLatin1String(text), this);
        action->setObjectName(QLatin1String(name));
        menu->addAction(action);
        return action;
    }
};
