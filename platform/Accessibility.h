#pragma once

class QTextBrowser;
class QWidget;

// What the application tells screen readers beyond Qt's own interfaces. Installed with the
// application object.
// - A text field, a read-only list and a text browser give their whole text as one run of
//   attributes, so that a screen reader's line or field ends where the text does. A read-only
//   field or list is read-only to them too: its text can be read, selected and walked
//   through, never set, and it is not reported editable.
// - A field or list whose "accessibleSigns" property is true holds numbers: each '-' in it is
//   told as U+2212 MINUS SIGN, which speech says as "minus" where it drops a hyphen. The text
//   keeps its length, so that every offset is the widget's own.
// - A field whose "accessibleTextStart" property holds an offset is read from there: what
//   comes before it (a result's leading zeros) is not told.
// - A widget whose "accessibleRole" property holds a QAccessible::Role is reported in that
//   role, and a picture whose "accessibleClick" property is true can be pressed, which clicks
//   it.
// - A read-only text browser is a document whose links are its children, each of role link
//   and named by its text: a screen reader moves to one, clicks it, or presses it, which
//   follows it as Enter on it does.
void InstallAccessibleInterfaces();

// Makes screen readers see `widget` through the interfaces above, once its read-only setting,
// role or click has been given: an interface Qt made before that is dropped.
void RefreshAccessibleInterface(QWidget* widget);

// Tells screen readers that the focus is on the link that `browser`'s selection holds, when
// it holds one: the keyboard moves between links without moving the focus off the browser.
void TellFocusedLink(QTextBrowser* browser);
