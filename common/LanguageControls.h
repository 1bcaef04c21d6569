#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

class QAction;
class QLabel;
class QTreeWidget;
class QWidget;

// How the language file sees a Qt form: its controls nested as they are placed on each other, its menus,
// and the texts that it may replace. Widgets that Qt adds only to lay a form out (a main window's central
// widget, plain container widgets, a tab widget's page stack) are looked through; what Qt's own controls hold
// inside them (a tab bar's scroll buttons, an edit's inner line edit) is no control of the form. A labeled
// edit's caption label belongs to its edit, and a widget that keeps a text as a dynamic property of the text's
// name ("Caption") has that text there.

// The controls placed directly on parent (the form or one of its controls), in creation order.
QList<QWidget*> LanguageControlsOf(QWidget* form, QWidget* parent);
// The form's menu bars and pop-up menus, sub-menus excluded.
QList<QWidget*> LanguageMenusOf(QWidget* form);

// One item of a menu bar or menu; separators are listed too.
struct TLanguageMenuItem
{
    QString Name;
    QAction* Action = nullptr;
    // The item's own menu, or null.
    QWidget* SubMenu = nullptr;
};
QList<TLanguageMenuItem> LanguageMenuItemsOf(QWidget* menu);

// The text behind "Caption", "Text" or "Hint", or nothing when the widget has no such text.
std::optional<QString> LanguageText(QWidget* widget, const QString& propertyName);
void SetLanguageText(QWidget* widget, const QString& propertyName, const QString& value);

// The caption label of a labeled edit, or null when the widget is none.
QLabel* LabeledEditLabel(QWidget* widget);
// Whether the widget is a radio group (a widget of a class named TRadioGroup with a QStringList "Items").
bool IsRadioGroup(QWidget* widget);
QStringList RadioGroupItems(QWidget* widget);
void SetRadioGroupItems(QWidget* widget, const QStringList& items);
// The column captions of a list view, first column first.
QStringList ColumnCaptions(QTreeWidget* listView);
