#include "LanguageControls.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>

namespace
{
const QString Caption = QStringLiteral("Caption");
const QString Text = QStringLiteral("Text");
const QString Hint = QStringLiteral("Hint");

// The tab widget that shows the widget as one of its pages, or null.
QTabWidget* tabWidgetOfPage(const QWidget* widget)
{
    const auto* stack = qobject_cast<const QStackedWidget*>(widget->parentWidget());
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    return tabs && tabs->indexOf(const_cast<QWidget*>(widget)) >= 0 ? tabs : nullptr;
}

bool isMenu(const QWidget* widget)
{
    return qobject_cast<const QMenuBar*>(widget) || qobject_cast<const QMenu*>(widget);
}

// A widget that stands for a designed control, rather than one that only helps Qt lay the form out.
bool isDesignControl(const QWidget* widget)
{
    const QString name = widget->objectName();
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
        return false;
    return widget->metaObject() != &QWidget::staticMetaObject || tabWidgetOfPage(widget);
}

// Whether designed controls may be placed on the widget. The children of every other control are Qt's own (a
// tab bar's scroll buttons, a date edit's line edit, a list's viewport and scroll bars).
bool holdsDesignedControls(const QWidget* widget)
{
    return widget->metaObject() == &QWidget::staticMetaObject || qobject_cast<const QGroupBox*>(widget) ||
           qobject_cast<const QTabWidget*>(widget) || qobject_cast<const QStackedWidget*>(widget);
}

QSet<const QWidget*> editLabelsOf(const QWidget* form)
{
    QSet<const QWidget*> labels;
    for (QLineEdit* edit : form->findChildren<QLineEdit*>()) {
        if (QLabel* label = LabeledEditLabel(edit))
            labels.insert(label);
    }
    return labels;
}

void collectControls(QWidget* parent, const QSet<const QWidget*>& labels, QList<QWidget*>& controls)
{
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // Other windows, menus and the captions of labeled edits have their own places in the file.
        if (!widget || widget->isWindow() || isMenu(widget) || labels.contains(widget))
            continue;
        if (isDesignControl(widget))
            controls.append(widget);
        else if (holdsDesignedControls(widget))
            collectControls(widget, labels, controls);
    }
}

// The Qt property that holds a generic text of the widget, or an empty name.
QByteArray qtPropertyOf(const QWidget* widget, const QString& propertyName)
{
    if (propertyName == Hint)
        return "toolTip";
    if (propertyName == Caption) {
        if (widget->isWindow())
            return "windowTitle";
        if (qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLabel*>(widget))
            return "text";
        if (qobject_cast<const QGroupBox*>(widget))
            return "title";
    }
    if (propertyName == Text) {
        if (qobject_cast<const QLineEdit*>(widget))
            return "text";
        if (qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QTextEdit*>(widget))
            return "plainText";
    }
    return {};
}

// A widget that shows a text made from a text of its own (a link label showing its caption as a link) holds
// that text as a dynamic property of the text's name; the language file reads and writes it there.
bool holdsOwnText(const QWidget* widget, const QString& propertyName)
{
    return widget->dynamicPropertyNames().contains(propertyName.toLatin1());
}
} // namespace

QList<QWidget*> LanguageControlsOf(QWidget* form, QWidget* parent)
{
    QList<QWidget*> controls;
    if (parent == form || holdsDesignedControls(parent))
        collectControls(parent, editLabelsOf(form), controls);
    return controls;
}

QList<QWidget*> LanguageMenusOf(QWidget* form)
{
    QList<QWidget*> candidates;
    QSet<const QWidget*> subMenus;
    for (QWidget* widget : form->findChildren<QWidget*>()) {
        if (!isMenu(widget))
            continue;
        candidates.append(widget);
        for (QAction* action : widget->actions()) {
            if (action->menu())
                subMenus.insert(action->menu());
        }
    }
    QList<QWidget*> menus;
    for (QWidget* menu : candidates) {
        if (!subMenus.contains(menu))
            menus.append(menu);
    }
    return menus;
}

QList<TLanguageMenuItem> LanguageMenuItemsOf(QWidget* menu)
{
    QList<TLanguageMenuItem> items;
    for (QAction* action : menu->actions()) {
        QWidget* subMenu = action->menu();
        items.append({subMenu ? subMenu->objectName() : action->objectName(), action, subMenu});
    }
    return items;
}

std::optional<QString> LanguageText(QWidget* widget, const QString& propertyName)
{
    if (holdsOwnText(widget, propertyName))
        return widget->property(propertyName.toLatin1().constData()).toString();
    if (QTabWidget* tabs = tabWidgetOfPage(widget)) {
        const int index = tabs->indexOf(widget);
        if (propertyName == Caption)
            return tabs->tabText(index);
        if (propertyName == Hint)
            return tabs->tabToolTip(index);
        return std::nullopt;
    }
    const QByteArray qtName = qtPropertyOf(widget, propertyName);
    if (qtName.isEmpty())
        return std::nullopt;
    return widget->property(qtName.constData()).toString();
}

void SetLanguageText(QWidget* widget, const QString& propertyName, const QString& value)
{
    if (holdsOwnText(widget, propertyName)) {
        widget->setProperty(propertyName.toLatin1().constData(), value);
        return;
    }
    if (QTabWidget* tabs = tabWidgetOfPage(widget)) {
        const int index = tabs->indexOf(widget);
        if (propertyName == Caption)
            tabs->setTabText(index, value);
        else if (propertyName == Hint)
            tabs->setTabToolTip(index, value);
        return;
    }
    const QByteArray qtName = qtPropertyOf(widget, propertyName);
    if (!qtName.isEmpty())
        widget->setProperty(qtName.constData(), value);
}

QLabel* LabeledEditLabel(QWidget* widget)
{
    if (!widget->inherits("TLabeledEdit"))
        return nullptr;
    return qobject_cast<QLabel*>(widget->property("EditLabel").value<QObject*>());
}

bool IsRadioGroup(QWidget* widget)
{
    return widget->inherits("TRadioGroup") && widget->property("Items").canConvert<QStringList>();
}

QStringList RadioGroupItems(QWidget* widget)
{
    return widget->property("Items").toStringList();
}

void SetRadioGroupItems(QWidget* widget, const QStringList& items)
{
    widget->setProperty("Items", items);
}

QStringList ColumnCaptions(QTreeWidget* listView)
{
    QStringList captions;
    for (int column = 0; column < listView->columnCount(); ++column)
        captions.append(listView->headerItem()->text(column));
    return captions;
}
